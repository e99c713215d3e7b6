/*
 * Sets up the real-estate loader with a schedule sized for the real-estate form, selecting under
 * its own error tag.
 */
#include "statement/fudosan_kessansyo_io.h"

namespace verda {

TFudosanKessansyoIO::TFudosanKessansyoIO(TDM& dm)
    : TKojinKessansyoIO(dm, StatementForm::RealEstate) {
    statement_.GenkaSyokyaku.Clear(ScheduleDetailRows(StatementForm::RealEstate));
}

void TFudosanKessansyoIO::SelectFudosan() {
    SelectStatement("TKojinKessansyoIO.SelectFudosan");
}

} // namespace verda
