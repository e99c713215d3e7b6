/*
 * Sets up the general-form loader, sizing its schedule for the general form and selecting under
 * its own tag.
 */
#include "statement/ippan_kessansyo_io.h"

namespace verda {

TIppanKessansyoIO::TIppanKessansyoIO(TDM& dm) : TKojinKessansyoIO(dm, StatementForm::General) {
    statement_.GenkaSyokyaku.Clear(ScheduleDetailRows(StatementForm::General));
}

void TIppanKessansyoIO::SelectIppan() {
    SelectStatement("TKojinKessansyoIO.SelectIppan");
}

} // namespace verda
