/*
 * Sets up the general loader, sizing its printed schedule for the general form and selecting under
 * its own tag.
 */
#include "statement/general_statement_loader.h"

namespace verda {

GeneralStatementLoader::GeneralStatementLoader(DataModule& dm)
    : StatementLoader(dm, StatementForm::General) {
    statement_.schedule.Clear(ScheduleDetailRows(StatementForm::General));
}

void GeneralStatementLoader::SelectGeneral() {
    SelectStatement("TKojinKessansyoIO.SelectIppan");
}

} // namespace verda
