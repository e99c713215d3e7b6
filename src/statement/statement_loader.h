#pragma once

#include "statement/printed_schedule.h"
#include "statement/schedule_row.h"
#include "statement/statement_form.h"
#include "statement/statement_header.h"

#include <cstdint>
#include <string_view>

namespace verda {

class DataModule;
class Transaction;

/// Base of the three loaders of the proprietor's blue-return statement. A
/// loader builds the statement of the open data set (the data module's
/// current data set) from its books; in this system only the depreciation
/// schedule is built, from the fixed-asset register with the depreciation
/// calculator.
///
/// After `LoadStatement` the two lists hold the schedule: `MainRows` every
/// register asset that is not a small asset (method 5), in the order of
/// management number and record number, and on overflow the small-asset
/// summary row at the end; `SmallAssetRows` the small assets acquired in the
/// period.
class StatementLoader {
public:
    virtual ~StatementLoader();
    StatementLoader(const StatementLoader&) = delete;
    StatementLoader& operator=(const StatementLoader&) = delete;

    StatementForm form() const { return form_; }

    /// Runs the loader's reads in `transaction` (of the data-set connection)
    /// from now on. At creation it is the data module's data-set transaction.
    void SetTransaction(Transaction& transaction) { transaction_ = &transaction; }

    /// Builds the statement. `option` concerns only sections this system
    /// does not build. Failures inside the form's load end the load: when the
    /// load started the transaction itself it reports them (a database error
    /// through the data module's error report, any other error in an error
    /// box) and commits; when the transaction was already active it reports
    /// nothing. In both cases the lists keep the rows placed so far and
    /// `loadFailed()` is true. The schedule totals are computed in any case.
    void LoadStatement(std::int32_t option);

    /// True when the last `LoadStatement` ended early; its lists are then
    /// incomplete and must not be taken for the whole register.
    bool loadFailed() const { return loadFailed_; }

    /// Counts the register, lists it, computes every asset and places the
    /// rows into the lists and the printed schedule. Database and
    /// calculation errors propagate.
    void BuildDepreciationSchedule();

    const ScheduleRows& MainRows() const { return mainRows_; }
    const ScheduleRows& SmallAssetRows() const { return smallAssetRows_; }

    virtual const StatementHeader& Header() const = 0;
    virtual const PrintedSchedule& printedSchedule() const = 0;

protected:
    StatementLoader(DataModule& dm, StatementForm form);

    virtual StatementHeader& MutableHeader() = 0;
    virtual PrintedSchedule& mutablePrintedSchedule() = 0;

    /// The form's main load: runs `BuildDepreciationSchedule` inside the
    /// transaction handling and failure reports described at `LoadStatement`;
    /// `tag` names the operation in the error log.
    void SelectStatement(std::string_view tag);

    /// The form's main load (`SelectGeneral`, `SelectRealEstate`, `SelectAgriculture`).
    virtual void SelectMain() = 0;

private:
    void InitStatement();

    DataModule& dm_;
    StatementForm form_;
    Transaction* transaction_;
    ScheduleRows mainRows_;
    ScheduleRows smallAssetRows_;
    bool loadFailed_ = false;
};

} // namespace verda
