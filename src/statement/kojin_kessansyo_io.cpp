/*
 * Loads the depreciation part of a proprietor's blue-return statement, shared by the per-form
 * loaders. LoadStatement resets the header and clears the printed area. It then lets the
 * subclass's SelectMain call SelectStatement, which wraps BuildDepreciationSchedule in a
 * transaction, and finally totals the schedule. The build counts assets to set the area's flags,
 * lists every asset through one calculator into mainRows_ and smallAssetRows_, and places them.
 */
#include "statement/kojin_kessansyo_io.h"

#include "data/tdm.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "depreciation/genka_syokyaku_sisan_calc.h"
#include "statement/depreciation_schedule.h"
#include "statement/schedule_row.h"

#include <ctime>
#include <exception>

namespace verda {
namespace {

constexpr std::string_view kLoadFailedMessage = "青色申告決算書レコードの取得に失敗しました。";

// Copies the period dates, closing, data type and the three rounding modes of the accounting info
// into the calculator's facts.
PeriodFacts PeriodFactsOf(const TACCINF& accInf) {
    PeriodFacts period;
    period.KISHU = accInf.kishu;
    period.KIMATU = accInf.kimatu;
    period.SIME = accInf.sime;
    period.DATATYPE = accInf.dataType;
    period.SDAI_HASUU1 = accInf.roundingMode;
    period.SDAI_HASUU2 = accInf.residualRoundingMode;
    period.SDAI_HASUU3 = accInf.expenseRoundingMode;
    return period;
}

// The period bounds are bound only when period is given; a query that returns no row counts as 0.
std::int64_t CountRows(Transaction& transaction, std::string_view sql, const TACCINF* period) {
    Statement count(transaction, sql);
    if (period != nullptr) {
        count.setDate("KIKAN1", period->kishu);
        count.setDate("KIKAN2", period->kimatu);
    }
    count.open();
    const std::int64_t result = count.fetch() ? count.getInt64("RECCNT") : 0;
    count.close();
    return result;
}

} // namespace

TKojinKessansyoIO::TKojinKessansyoIO(TDM& dm, StatementForm form)
    : dm_(dm), form_(form), transaction_(&dm.IBTransactionDAT()) {}

TKojinKessansyoIO::~TKojinKessansyoIO() = default;

void TKojinKessansyoIO::InitStatement() {
    const TACCINF& accInf = dm_.context().currentDataSet.accInf;
    TKessansyoHeader& header = MutableHeader();
    // Resetting to a default header first drops every field of a previous load before the current
    // data set's values are set.
    header = TKessansyoHeader{};
    header.periodStart = accInf.kishu;
    header.periodEnd = accInf.kimatu;
    header.tradeName = accInf.shougou;
    header.tradeNameKana = accInf.skana;
    header.createdAt = std::time(nullptr);
    MutablePrintedSchedule().Clear(ScheduleDetailRows(form_));
}

void TKojinKessansyoIO::LoadStatement(std::int32_t /*option*/) {
    loadFailed_ = false;
    InitStatement();
    // The account balances of the other sections would be computed here;
    // this system builds none of those sections.
    SelectMain();
    // Totals come from the full lists after placement, so they also cover rows that overflowed
    // onto the separate sheet; they run even when loadFailed_ is set.
    TotalDepreciationSchedule(MutablePrintedSchedule(), mainRows_, smallAssetRows_);
}

void TKojinKessansyoIO::SelectStatement(std::string_view tag) {
    Transaction& transaction = *transaction_;
    bool started = false;
    try {
        // An already open transaction is joined. Only a transaction started here is committed here
        // and has its failures reported, so an outer caller keeps control of both.
        if (!transaction.active()) {
            transaction.start();
            started = true;
        }
        BuildDepreciationSchedule();
        if (started) {
            transaction.commit();
        }
        return;
    } catch (const DbError& e) {
        loadFailed_ = true;
        if (started) {
            dm_.ReportDbError(e, tag, kLoadFailedMessage);
        }
    } catch (const std::exception& e) {
        loadFailed_ = true;
        if (started) {
            dm_.ShowErrorDetail(kLoadFailedMessage, e.what());
        }
    }
    // After a failure, a transaction this call started is still committed to close it; if that
    // commit also fails, it is rolled back without further report.
    if (started && transaction.active()) {
        try {
            transaction.commit();
        } catch (const DbError&) {
            transaction.rollbackQuietly();
        }
    }
}

void TKojinKessansyoIO::BuildDepreciationSchedule() {
    Transaction& transaction = *transaction_;
    const TACCINF& accInf = dm_.context().currentDataSet.accInf;
    TGenkaSyokyakuPrintArea& area = MutablePrintedSchedule();
    mainRows_.clear();
    smallAssetRows_.clear();

    const std::int64_t assetCount = CountRows(transaction,
                                              "SELECT COUNT(REC) AS RECCNT FROM KS_SISAN\n"
                                              "WHERE GSHOUHOU<>5",
                                              nullptr);
    const std::int64_t smallCount = CountRows(transaction,
                                              "SELECT COUNT(REC) AS RECCNT FROM KS_SISAN\n"
                                              "WHERE (GSHOUHOU=5)\n"
                                              "AND (SYUTODATE>=:KIKAN1 AND SYUTODATE<=:KIKAN2)",
                                              &accInf);
    if (smallCount > 0) {
        area.HasSmallAssets = 1;
    }
    // With 11 detail rows, 10 main assets plus the summary row make 11 and fit; 11 plus the
    // summary make 12 and set overflow. Main assets are counted over all periods, small ones only
    // when acquired in the period.
    if (assetCount + area.HasSmallAssets > static_cast<std::int64_t>(area.DetailRowCount())) {
        area.ScheduleOverflow = 1;
    }

    // One calculator for the whole build; it prepares its per-asset read once.
    TGenkaSyokyakuSisanCalc calculator(transaction, PeriodFactsOf(accInf));

    const bool general = form_ == StatementForm::General;
    Statement listing(transaction, general ? "SELECT REC,MEISYOU,SURYO,SYOUKINKEI,TEKIYO FROM "
                                             "KS_SISAN\nORDER BY KANRI,REC"
                                           : "SELECT REC,MEISYOU,SURYO,TEKIYO FROM KS_SISAN\n"
                                             "ORDER BY KANRI,REC");
    listing.open();
    while (listing.fetch()) {
        ScheduleListingRow row;
        row.REC = listing.getInt("REC");
        row.MEISYOU = listing.getText("MEISYOU");
        row.SURYO = listing.getMoney("SURYO");
        if (general) {
            row.SYOUKINKEI = listing.getMoney("SYOUKINKEI");
        }
        row.TEKIYO = listing.getText("TEKIYO");

        TSisanCalcRec calc;
        calculator.LoadAsset(row.REC, calc);
        // Main versus small is decided by the calculator's method, not by the counts above; a
        // small asset outside the period goes into neither list.
        if (calc.Method != 5) {
            mainRows_.push_back(MakeScheduleRow(calc, row, form_));
            continue;
        }
        if (calc.InPeriod) {
            smallAssetRows_.push_back(MakeSmallAssetRow(calc, row, form_));
        }
    }
    PlaceDepreciationSchedule(area, mainRows_, smallAssetRows_, accInf.kimatu);
}

} // namespace verda
