/*
 * Reads the depreciation schedule of the data set through the loader that matches the statement
 * form code. Load keeps the rows and builds items_ from them. Stream instead hands each row to a
 * sink as it is loaded. Both go through RunLoader, which sets status_, so callers read status()
 * after either call.
 */
#include "export/syotoku_zei_data_make.h"

#include "data/tdm.h"
#include "statement/fudosan_kessansyo_io.h"
#include "statement/ippan_kessansyo_io.h"
#include "statement/nougyou_kessansyo_io.h"

namespace verda {
namespace {

// An unknown form code gives no loader; RunLoader then reports done with no rows.
std::unique_ptr<TKojinKessansyoIO> MakeLoader(TDM& dm, std::int32_t statementForm) {
    const auto form = StatementFormOf(statementForm);
    if (!form) {
        return nullptr;
    }
    switch (*form) {
    case StatementForm::General:
        return std::make_unique<TIppanKessansyoIO>(dm);
    case StatementForm::RealEstate:
        return std::make_unique<TFudosanKessansyoIO>(dm);
    case StatementForm::Agriculture:
        return std::make_unique<TNougyouKessansyoIO>(dm);
    }
    return nullptr;
}

} // namespace

TSyotokuZeiDataMake::TSyotokuZeiDataMake(std::int32_t statementForm)
    : statementForm_(statementForm) {}

TSyotokuZeiDataMake::~TSyotokuZeiDataMake() = default;

bool TSyotokuZeiDataMake::RunLoader(TDM& dm, ScheduleRowSink* sink) {
    // Cleared first so that the items of an earlier run do not outlive a failed or form-less one.
    items_.clear();
    loader_ = MakeLoader(dm, statementForm_);
    if (!loader_) {
        status_ = kStatusDone;
        return false;
    }
    loader_->SetTransaction(dm.IBTransactionDAT());
    loader_->SetRowSink(sink);
    // Detaches the sink whenever RunLoader returns, by exception too, so the loader, which
    // outlives this call, never keeps a pointer to the caller's sink.
    struct SinkReset {
        TKojinKessansyoIO& loader;
        ~SinkReset() { loader.SetRowSink(nullptr); }
    } reset{*loader_};
    loader_->LoadStatement(0);
    if (loader_->loadFailed()) {
        // The loader has told the person why; an incomplete schedule must not
        // reach the file as if it were the whole register.
        status_ = kStatusLoadFailed;
        return false;
    }
    status_ = kStatusDone;
    return true;
}

void TSyotokuZeiDataMake::Load(TDM& dm) {
    // No sink here: the rows stay in the loader for MakeSt14GItems.
    if (!RunLoader(dm, nullptr)) {
        return;
    }
    const TACCINF& accInf = dm.context().currentDataSet.accInf;
    items_ = MakeSt14GItems(loader_->MainRows(), loader_->SmallAssetRows(), accInf.kishu,
                            accInf.roundingMode);
}

void TSyotokuZeiDataMake::Stream(TDM& dm, ScheduleRowSink& sink) {
    // The return value is dropped; the caller learns the outcome from status().
    RunLoader(dm, &sink);
}

} // namespace verda
