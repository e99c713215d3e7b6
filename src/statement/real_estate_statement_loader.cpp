/*
 * Builds the loader for the real-estate form, clears its schedule to that form's twelve detail
 * rows, and runs one named select as its main load.
 */
#include "statement/real_estate_statement_loader.h"

namespace verda {

RealEstateStatementLoader::RealEstateStatementLoader(DataModule& dm)
    : StatementLoader(dm, StatementForm::RealEstate) {
    statement_.schedule.Clear(ScheduleDetailRows(StatementForm::RealEstate));
}

void RealEstateStatementLoader::SelectRealEstate() {
    SelectStatement("TKojinKessansyoIO.SelectFudosan");
}

} // namespace verda
