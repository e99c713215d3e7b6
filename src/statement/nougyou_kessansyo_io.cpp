/*
 * Sets up the agricultural loader with a schedule sized for the agricultural form, selecting under
 * its own error tag.
 */
#include "statement/nougyou_kessansyo_io.h"

namespace verda {

TNougyouKessansyoIO::TNougyouKessansyoIO(TDM& dm)
    : TKojinKessansyoIO(dm, StatementForm::Agriculture) {
    statement_.GenkaSyokyaku.Clear(ScheduleDetailRows(StatementForm::Agriculture));
}

void TNougyouKessansyoIO::SelectNougyou() {
    SelectStatement("TKojinKessansyoIO.SelectNougyou");
}

} // namespace verda
