/*
 * Binds a TFudosanKessansyoRec to the shared base. The base's load clears and fills the header and
 * schedule through the mutable accessors, and SelectMain runs SelectFudosan. The const accessors
 * and StatementRecord() read the same statement_ member.
 */
#pragma once

#include "statement/fudosan_kessansyo_rec.h"
#include "statement/kojin_kessansyo_io.h"

namespace verda {

/// Loader of the real-estate (不動産所得用) statement.
class TFudosanKessansyoIO : public TKojinKessansyoIO {
public:
    explicit TFudosanKessansyoIO(TDM& dm);

    const TFudosanKessansyoRec& StatementRecord() const { return statement_; }
    const TKessansyoHeader& Header() const override { return statement_.Header; }
    const TGenkaSyokyakuPrintArea& PrintedSchedule() const override {
        return statement_.GenkaSyokyaku;
    }

protected:
    TKessansyoHeader& MutableHeader() override { return statement_.Header; }
    TGenkaSyokyakuPrintArea& MutablePrintedSchedule() override { return statement_.GenkaSyokyaku; }
    void SelectMain() override { SelectFudosan(); }

private:
    void SelectFudosan();

    TFudosanKessansyoRec statement_;
};

} // namespace verda
