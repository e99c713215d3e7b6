/*
 * Loads a blue-return statement, of which only the depreciation schedule is built here.
 * loadStatement resets the header and schedule from the facts and runs selectStatement.
 * selectStatement starts a transaction when none is active and runs buildDepreciationSchedule
 * inside it. The printed schedule is then totalled whether or not the load failed.
 * buildDepreciationSchedule reads the register listing once, computes each asset with one
 * calculator, and either keeps the rows in the loader's lists or streams them to a row sink,
 * placing the printed schedule from the same rows. An exception from the sink is stored in
 * sinkError_ and rethrown only after the transaction has been ended.
 */
#include "statement/statement_loader.h"

#include "data/data_set_settings.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "depreciation/asset_depreciation_calculator.h"
#include "depreciation/register_reader.h"
#include "statement/depreciation_schedule.h"
#include "statement/schedule_listing.h"

#include <exception>
#include <utility>

namespace verda {
namespace {

constexpr std::string_view kLoadFailedMessage = "青色申告決算書レコードの取得に失敗しました。";

/// The operation name of a form's load in the error log.
std::string_view LoadTag(StatementForm form) {
    switch (form) {
    case StatementForm::General:
        return error_log_tag::kStatementGeneral;
    case StatementForm::RealEstate:
        return error_log_tag::kStatementRealEstate;
    case StatementForm::Agriculture:
        return error_log_tag::kStatementAgriculture;
    }
    // Reached only for a value outside the three named forms, since the switch returns for each of
    // them.
    return error_log_tag::kStatementLoad;
}

} // namespace

// Copies the period and rounding settings as values, so the loader keeps no reference to the
// settings object.
PeriodFacts PeriodFactsOf(const DataSetSettings& settings) {
    PeriodFacts period;
    period.periodStart = settings.periodStart;
    period.periodEnd = settings.periodEnd;
    period.closingDay = settings.closingDay;
    period.dataType = settings.dataType;
    period.depreciationRounding = settings.depreciationRounding;
    period.residualRounding = settings.residualRounding;
    period.expenseRounding = settings.expenseRounding;
    return period;
}

StatementFacts StatementFactsOf(const DataSetSettings& settings) {
    return {settings.statementForm, PeriodFactsOf(settings), settings.tradeName};
}

StatementLoader::StatementLoader(Transaction& dataSetTransaction, DbErrorReporter& reporter,
                                 StatementFacts facts)
    : reporter_(reporter), facts_(std::move(facts)), transaction_(&dataSetTransaction) {
    // Sizes the schedule to the form before any load: 12 detail rows for real estate, 11 for the
    // other forms.
    statement_.schedule.clear(ScheduleDetailRows(facts_.form));
}

StatementLoader::~StatementLoader() = default;

void StatementLoader::initStatement() {
    StatementHeader& header = statement_.header;
    // Assigning a fresh header first drops any field an earlier load left that is not set below.
    header = StatementHeader{};
    header.periodStart = facts_.period.periodStart;
    header.periodEnd = facts_.period.periodEnd;
    header.tradeName = facts_.tradeName;
    statement_.schedule.clear(ScheduleDetailRows(facts_.form));
}

void StatementLoader::loadStatement() {
    // Reset so that an earlier failed load does not leave the flag set after a successful one.
    loadFailed_ = false;
    initStatement();
    // The account balances of the other sections would be computed here;
    // this system builds none of those sections.
    totals_ = ScheduleRow{};
    // Cleared before the select, so only an exception the sink throws during this load is
    // rethrown.
    sinkError_ = nullptr;
    selectStatement();
    // Runs after a failed select as well, so the totals cover the rows placed before the failure.
    SetScheduleTotals(statement_.schedule, totals_);
    if (sinkError_) {
        // std::exchange clears the stored exception as it is thrown, so the next load starts
        // without it.
        std::rethrow_exception(std::exchange(sinkError_, nullptr));
    }
}

void StatementLoader::selectStatement() {
    Transaction& transaction = *transaction_;
    // started marks that this load owns the transaction; it decides both whether failures are
    // reported and whether this load commits.
    bool started = false;
    try {
        if (!transaction.active()) {
            // A transaction that cannot be started (the connection to the
            // server is gone) is this load's failure to report.
            started = true;
            transaction.start();
        }
        buildDepreciationSchedule();
        if (started) {
            transaction.commit();
        }
        return;
    } catch (const DbError& e) {
        loadFailed_ = true;
        // An error of the row sink is not the load's: it goes to the caller.
        if (started && !sinkError_) {
            reporter_.reportDbError(e, LoadTag(facts_.form), kLoadFailedMessage);
        }
    } catch (const std::exception& e) {
        loadFailed_ = true;
        if (started && !sinkError_) {
            reporter_.showErrorDetail(kLoadFailedMessage, e.what());
        }
    }
    // After a failure, a transaction this load started is committed if it is still active. If that
    // commit fails, the transaction is rolled back quietly, so the first error stays the only one
    // reported.
    if (started && transaction.active()) {
        try {
            transaction.commit();
        } catch (const DbError&) {
            transaction.rollbackQuietly();
        }
    }
}

void StatementLoader::buildDepreciationSchedule() {
    Transaction& transaction = *transaction_;
    const PeriodFacts& period = facts_.period;
    PrintedSchedule& area = statement_.schedule;
    // Lists, findings and totals are cleared here as well, so the method can be called without
    // going through loadStatement.
    mainRows_.clear();
    smallAssetRows_.clear();
    findings_.clear();
    totals_ = ScheduleRow{};
    const std::size_t detailRows = area.detailRowCount();

    // Records whatever the sink throws before rethrowing it. This is how selectStatement tells a
    // sink failure from a load failure and stays silent about the sink's.
    const auto toSink = [&](auto&& hand) {
        try {
            hand();
        } catch (...) {
            sinkError_ = std::current_exception();
            throw;
        }
    };

    // One calculator for the whole build, fed from one query over the
    // register; the counts of the printed schedule are taken while reading.
    const AssetDepreciationCalculator calculator(transaction, period);
    RegisterListing listing(transaction, period.periodStart, period.periodEnd);
    const StatementForm form = facts_.form;
    const bool general = form == StatementForm::General;
    std::int64_t assetCount = 0;
    std::int64_t smallCount = 0;
    // Rows handed to assetsDone so far; the first call receives 1.
    std::int64_t done = 0;
    // With a sink, only the rows the printed area can take are kept.
    ScheduleRows printedRows;
    SmallAssetSums smallAssets;
    RegisterListingRow entry;
    while (listing.next(entry)) {
        // These flags from the listing, not the calculator's method, drive the small-asset marker
        // and the overflow test below.
        assetCount += entry.listedAsset ? 1 : 0;
        smallCount += entry.smallInPeriod ? 1 : 0;
        ScheduleListingRow row;
        row.REC = entry.row.REC;
        row.MEISYOU = std::move(entry.MEISYOU);
        row.SURYO = entry.SURYO;
        // The stored total is copied only for the general form, the only form whose schedule rows
        // print it.
        if (general) {
            row.SYOUKINKEI = entry.row.SYOUKINKEI;
        }
        row.TEKIYO = std::move(entry.TEKIYO);

        const AssetCalculationResult calc = calculator.calculateRow(entry.row);
        // Three cases: a non-small asset becomes a main row; a small asset in the period becomes a
        // small-asset row and adds to the small-asset sums; a small asset from before the period
        // reaches only the sink and no total.
        if (calc.method != DepreciationMethod::SmallAmount) {
            ScheduleRow scheduleRow = MakeScheduleRow(calc, row, form);
            AddToScheduleTotals(totals_, scheduleRow, false);
            if (sink_ == nullptr) {
                mainRows_.push_back(std::move(scheduleRow));
            } else {
                if (printedRows.size() < detailRows) {
                    // A copy, because the same row is still handed to the sink just after.
                    printedRows.push_back(scheduleRow);
                }
                toSink([&] { sink_->addMainRow(scheduleRow); });
            }
        } else if (calc.inPeriod) {
            ScheduleRow smallRow = MakeSmallAssetRow(calc, row, form);
            AddToScheduleTotals(totals_, smallRow, true);
            smallAssets.add(smallRow);
            if (sink_ == nullptr) {
                smallAssetRows_.push_back(std::move(smallRow));
            } else {
                toSink([&] { sink_->addSmallAssetRow(smallRow); });
            }
        } else if (sink_ != nullptr) {
            const ScheduleRow earlierRow = MakeSmallAssetRow(calc, row, form);
            toSink([&] { sink_->addEarlierSmallAsset(earlierRow); });
        }
        // The check sees what the row was made of; it leaves the row alone.
        for (StoredFigureFinding& finding :
             CheckStoredFigures(entry.row, calc, calculator.periodFacts(), row.MEISYOU)) {
            if (sink_ == nullptr) {
                findings_.push_back(std::move(finding));
            } else {
                toSink([&] { sink_->addFinding(finding); });
            }
        }
        if (sink_ != nullptr) {
            toSink([&] { sink_->assetsDone(++done); });
        }
    }

    if (smallCount > 0) {
        area.hasSmallAssets = 1;
    }
    // Overflow when the assets plus one summary line for the small assets exceed the detail rows.
    // For example, 11 assets with small assets present on an 11-row form give 12 > 11.
    if (assetCount + area.hasSmallAssets > static_cast<std::int64_t>(detailRows)) {
        area.scheduleOverflow = 1;
    }
    if (sink_ == nullptr) {
        // Without a sink the whole main list is placed, and any summary row that placement appends
        // lands in mainRows_ itself.
        PlaceDepreciationScheduleFromSums(area, mainRows_, smallAssets, period.periodEnd);
        return;
    }
    // The size before placing shows whether placing appended a summary row to printedRows, which
    // the sink must then also receive.
    const std::size_t placed = printedRows.size();
    PlaceDepreciationScheduleFromSums(area, printedRows, smallAssets, period.periodEnd);
    if (printedRows.size() > placed) {
        // The summary row an overflowing schedule appends to the main rows.
        toSink([&] { sink_->addMainRow(printedRows.back()); });
    }
}

} // namespace verda
