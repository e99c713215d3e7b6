#pragma once

#include "depreciation/period_facts.h"
#include "depreciation/stored_figure_check.h"
#include "statement/blue_return_statement.h"
#include "statement/schedule_row.h"
#include "statement/statement_form.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

class DbErrorReporter;
class Transaction;
struct DataSetSettings;

/// What a statement load takes from the data set, as values: the form, the
/// facts of the depreciation calculation and the trade name of the heading.
struct StatementFacts {
    StatementForm form = StatementForm::General;
    PeriodFacts period;
    std::string tradeName;
};

/// The facts of the calculation in a data set's settings.
PeriodFacts PeriodFactsOf(const DataSetSettings& settings);
/// The statement facts of a data set's settings.
StatementFacts StatementFactsOf(const DataSetSettings& settings);

/// Takes the schedule rows one at a time while a statement load computes
/// them, instead of the loader's lists, so that a register of any size is
/// handled in constant memory. An exception the sink throws ends the load,
/// unreported, and comes out of `loadStatement` once the transaction is
/// ended (`loadFailed()` is then true).
class ScheduleRowSink {
public:
    virtual ~ScheduleRowSink() = default;
    /// A row of `mainRows`, in its order; the small-asset summary row of an
    /// overflowing schedule comes last.
    virtual void addMainRow(const ScheduleRow& row) = 0;
    /// A row of `smallAssetRows`.
    virtual void addSmallAssetRow(const ScheduleRow& row) = 0;
    /// A small asset acquired before the period: it is in neither list and
    /// adds nothing to the totals; told so that it can be shown as left out.
    virtual void addEarlierSmallAsset(const ScheduleRow& /*row*/) {}
    /// A disagreement in the stored figures of the asset just handed over
    /// (`CheckStoredFigures`), in the order of the rows.
    virtual void addFinding(const StoredFigureFinding& /*finding*/) {}
    /// Called after each register row with the number of rows read so far.
    virtual void assetsDone(std::int64_t /*count*/) {}
};

/// Loader of the proprietor's blue-return statement in one of its three
/// forms. It builds the statement of the open data set from its books; in this system only the
/// depreciation schedule is built, from the fixed-asset register with the depreciation calculator.
/// The form decides the printed schedule's size, whether the stored total depreciation is listed,
/// and the error-log tag of the load.
///
/// After `loadStatement` the two lists hold the schedule: `mainRows` every
/// register asset that is not a small asset (method 5), in the order of
/// management number and record number, and on overflow the small-asset
/// summary row at the end; `smallAssetRows` the small assets acquired in the
/// period. Each asset of the two lists is checked against its stored figures
/// as it is computed (`CheckStoredFigures`); `Findings` holds what the check
/// found.
class StatementLoader {
public:
    /// Builds the statement described by facts, runs its statements in
    /// dataSetTransaction (see setTransaction) and reports failures through
    /// reporter.
    StatementLoader(Transaction& dataSetTransaction, DbErrorReporter& reporter,
                    StatementFacts facts);
    ~StatementLoader();
    StatementLoader(const StatementLoader&) = delete;
    StatementLoader& operator=(const StatementLoader&) = delete;

    StatementForm form() const { return facts_.form; }

    /// Runs the loader's reads in `transaction` (of the data-set connection)
    /// from now on. At creation it is the transaction given to the constructor.
    void setTransaction(Transaction& transaction) { transaction_ = &transaction; }

    /// Hands the rows of the following loads to `sink` (null: back to the
    /// lists). With a sink the lists stay empty; the printed schedule and its
    /// totals are built all the same.
    void setRowSink(ScheduleRowSink* sink) { sink_ = sink; }

    /// Builds the statement. Failures inside the form's load end the load: when the
    /// load started the transaction itself it reports them (a database error
    /// through the error reporter, any other error in an error box) and commits; when the
    /// transaction was already active it reports nothing. In both cases the lists keep the rows
    /// placed so far and `loadFailed()` is true. The schedule totals are computed in any case.
    void loadStatement();

    /// True when the last `loadStatement` ended early; its lists are then
    /// incomplete and must not be taken for the whole register.
    bool loadFailed() const { return loadFailed_; }

    /// Reads the register in one query, computes every asset, counts while
    /// reading and places the rows into the lists (or hands them to the row
    /// sink) and the printed schedule. Database and calculation errors
    /// propagate.
    void buildDepreciationSchedule();

    const ScheduleRows& mainRows() const { return mainRows_; }
    const ScheduleRows& smallAssetRows() const { return smallAssetRows_; }
    /// The findings of the check of the stored figures, in the order of the
    /// rows (empty with a row sink, which is told them instead).
    const std::vector<StoredFigureFinding>& findings() const { return findings_; }

    const BlueReturnStatement& statement() const { return statement_; }
    const StatementHeader& header() const { return statement_.header; }
    const PrintedSchedule& printedSchedule() const { return statement_.schedule; }

private:
    void initStatement();
    /// The form's main load: runs `buildDepreciationSchedule` inside the
    /// transaction handling and failure reports described at `loadStatement`.
    void selectStatement();

    DbErrorReporter& reporter_;
    StatementFacts facts_;
    BlueReturnStatement statement_;
    Transaction* transaction_;
    ScheduleRows mainRows_;
    ScheduleRows smallAssetRows_;
    std::vector<StoredFigureFinding> findings_;
    /// The schedule totals over the rows computed so far.
    ScheduleRow totals_;
    ScheduleRowSink* sink_ = nullptr;
    /// What the row sink threw, passed on once the load is wound up.
    std::exception_ptr sinkError_;
    bool loadFailed_ = false;
};

} // namespace verda
