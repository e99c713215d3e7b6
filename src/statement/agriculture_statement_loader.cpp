/*
 * Sets up the agricultural loader, sizing its printed schedule to the agricultural form's detail
 * rows and running the main selection under its own tag.
 */
#include "statement/agriculture_statement_loader.h"

namespace verda {

AgricultureStatementLoader::AgricultureStatementLoader(DataModule& dm)
    : StatementLoader(dm, StatementForm::Agriculture) {
    statement_.schedule.Clear(ScheduleDetailRows(StatementForm::Agriculture));
}

void AgricultureStatementLoader::SelectAgriculture() {
    SelectStatement("TKojinKessansyoIO.SelectNougyou");
}

} // namespace verda
