/*
 * Binds a plain TKojinKessansyoRec to the shared base for the general form. The base's load clears
 * and fills the header and schedule through the mutable accessors, and SelectMain runs
 * SelectIppan. StatementRecord() and the const accessors read that same statement_ member.
 */
#pragma once

#include "statement/kojin_kessansyo_io.h"
#include "statement/kojin_kessansyo_rec.h"

namespace verda {

/// Loader of the general (一般用) statement.
class TIppanKessansyoIO : public TKojinKessansyoIO {
public:
    explicit TIppanKessansyoIO(TDM& dm);

    const TKojinKessansyoRec& StatementRecord() const { return statement_; }
    const TKessansyoHeader& Header() const override { return statement_.Header; }
    const TGenkaSyokyakuPrintArea& PrintedSchedule() const override {
        return statement_.GenkaSyokyaku;
    }

protected:
    TKessansyoHeader& MutableHeader() override { return statement_.Header; }
    TGenkaSyokyakuPrintArea& MutablePrintedSchedule() override { return statement_.GenkaSyokyaku; }
    void SelectMain() override { SelectIppan(); }

private:
    void SelectIppan();

    TKojinKessansyoRec statement_;
};

} // namespace verda
