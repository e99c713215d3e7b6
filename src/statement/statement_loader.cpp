#include "statement/statement_loader.h"

#include "data/data_module.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "depreciation/asset_depreciation_calculator.h"
#include "statement/depreciation_schedule.h"
#include "statement/schedule_listing.h"

#include <exception>

namespace verda {
namespace {

constexpr std::string_view kLoadFailedMessage = "青色申告決算書レコードの取得に失敗しました。";

PeriodFacts PeriodFactsOf(const DataSetSettings& accInf) {
    PeriodFacts period;
    period.periodStart = accInf.periodStart;
    period.periodEnd = accInf.periodEnd;
    period.closingDay = accInf.sime;
    period.dataType = DataTypeFromCode(accInf.dataType);
    period.depreciationRounding = RoundingModeFromCode(accInf.roundingMode);
    period.residualRounding = RoundingModeFromCode(accInf.residualRoundingMode);
    period.expenseRounding = RoundingModeFromCode(accInf.expenseRoundingMode);
    return period;
}

std::int64_t CountRows(Transaction& transaction, std::string_view sql,
                       const DataSetSettings* period) {
    Statement count(transaction, sql);
    if (period != nullptr) {
        count.setDate("KIKAN1", period->periodStart);
        count.setDate("KIKAN2", period->periodEnd);
    }
    count.open();
    const std::int64_t result = count.fetch() ? count.getInt64("RECCNT") : 0;
    count.close();
    return result;
}

/// The operation name of a form's load in the error log.
std::string_view LoadTag(StatementForm form) {
    switch (form) {
    case StatementForm::General:
        return "TKojinKessansyoIO.SelectIppan";
    case StatementForm::RealEstate:
        return "TKojinKessansyoIO.SelectFudosan";
    case StatementForm::Agriculture:
        return "TKojinKessansyoIO.SelectNougyou";
    }
    return "TKojinKessansyoIO.LoadStatement";
}

} // namespace

StatementLoader::StatementLoader(DataModule& dm, StatementForm form)
    : dm_(dm), form_(form), transaction_(&dm.dataSetTransaction()) {
    statement_.schedule.Clear(ScheduleDetailRows(form));
}

StatementLoader::~StatementLoader() = default;

void StatementLoader::InitStatement() {
    const DataSetSettings& accInf = dm_.context().currentDataSet.accInf;
    StatementHeader& header = statement_.header;
    header = StatementHeader{};
    header.periodStart = accInf.periodStart;
    header.periodEnd = accInf.periodEnd;
    header.tradeName = accInf.tradeName;
    statement_.schedule.Clear(ScheduleDetailRows(form_));
}

void StatementLoader::LoadStatement(std::int32_t /*option*/) {
    loadFailed_ = false;
    InitStatement();
    // The account balances of the other sections would be computed here;
    // this system builds none of those sections.
    SelectStatement();
    TotalDepreciationSchedule(statement_.schedule, mainRows_, smallAssetRows_);
}

void StatementLoader::SelectStatement() {
    Transaction& transaction = *transaction_;
    bool started = false;
    try {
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
            dm_.ReportDbError(e, LoadTag(form_), kLoadFailedMessage);
        }
    } catch (const std::exception& e) {
        loadFailed_ = true;
        if (started) {
            dm_.ShowErrorDetail(kLoadFailedMessage, e.what());
        }
    }
    if (started && transaction.active()) {
        try {
            transaction.commit();
        } catch (const DbError&) {
            transaction.rollbackQuietly();
        }
    }
}

void StatementLoader::BuildDepreciationSchedule() {
    Transaction& transaction = *transaction_;
    const DataSetSettings& accInf = dm_.context().currentDataSet.accInf;
    PrintedSchedule& area = statement_.schedule;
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
    if (assetCount + area.HasSmallAssets > static_cast<std::int64_t>(area.DetailRowCount())) {
        area.ScheduleOverflow = 1;
    }

    // One calculator for the whole build; it prepares its per-asset read once.
    AssetDepreciationCalculator calculator(transaction, PeriodFactsOf(accInf));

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

        AssetCalculationResult calc;
        calculator.LoadAsset(row.REC, calc);
        if (calc.Method != DepreciationMethod::SmallAmount) {
            mainRows_.push_back(MakeScheduleRow(calc, row, form_));
            continue;
        }
        if (calc.InPeriod) {
            smallAssetRows_.push_back(MakeSmallAssetRow(calc, row, form_));
        }
    }
    PlaceDepreciationSchedule(area, mainRows_, smallAssetRows_, accInf.periodEnd);
}

} // namespace verda
