/*
 * Binds a TNougyouKessansyoRec to the shared base. The base's load clears and fills the header and
 * schedule through the mutable accessors, and SelectMain runs SelectNougyou. The const accessors
 * and StatementRecord() read that same statement_ member.
 */
#pragma once

#include "statement/kojin_kessansyo_io.h"
#include "statement/nougyou_kessansyo_rec.h"

namespace verda {

/// Loader of the agricultural (農業所得用) statement.
class TNougyouKessansyoIO : public TKojinKessansyoIO {
public:
    explicit TNougyouKessansyoIO(TDM& dm);

    const TNougyouKessansyoRec& StatementRecord() const { return statement_; }
    const TKessansyoHeader& Header() const override { return statement_.Header; }
    const TGenkaSyokyakuPrintArea& PrintedSchedule() const override {
        return statement_.GenkaSyokyaku;
    }

protected:
    TKessansyoHeader& MutableHeader() override { return statement_.Header; }
    TGenkaSyokyakuPrintArea& MutablePrintedSchedule() override { return statement_.GenkaSyokyaku; }
    void SelectMain() override { SelectNougyou(); }

private:
    void SelectNougyou();

    TNougyouKessansyoRec statement_;
};

} // namespace verda
