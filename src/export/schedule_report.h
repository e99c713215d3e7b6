#pragma once

#include "common/money.h"
#include "depreciation/stored_figure_check.h"
#include "export/depreciation_item.h"
#include "statement/schedule_row.h"
#include "statement/statement_form.h"
#include "statement/statement_header.h"
#include "statement/statement_loader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

class DbErrorReporter;
class Transaction;

/// What a line of the schedule stands for.
enum class ScheduleLineKind : std::int32_t {
    /// An asset of `mainRows`.
    Asset = 0,
    /// The loader's small-asset summary row at the end of an overflowing
    /// schedule.
    SummaryRow = 1,
    /// The file's last item: the small assets of the period summed up.
    SmallAssetItem = 2,
    /// The totals row of the statement.
    Totals = 3,
};

/// One line of the depreciation schedule as the person checks it: the row
/// the statement load computed and the SISAN item the file carries for it.
struct ScheduleLine {
    ScheduleLineKind kind = ScheduleLineKind::Asset;
    /// The computed row; for the small-asset item a row that carries the
    /// item's amount as cost and expense amount, method 5.
    ScheduleRow row;
    /// The item's Count in the file; 0 when the line gives no item.
    int itemCount = 0;
    ItemLeftOut leftOut = ItemLeftOut::No;
    /// The item as written (empty texts when none).
    DepreciationItem item;
    /// For the small-asset item of a schedule whose form overflowed: the
    /// item the file also carries for the loader's summary row of the same
    /// small assets, named after the first of them (0 and empty when the
    /// file has none).
    int summaryItemCount = 0;
    std::string summaryItemName;
};

/// The amounts the statement adds up: ordinary, extra and total
/// depreciation and closing book value over the assets, the amount included
/// in necessary expenses over the assets and the small assets.
struct ScheduleSums {
    Money ordinaryDepreciation;
    Money extraDepreciation;
    Money totalDepreciation;
    Money expenseAmount;
    Money closingBookValue;

    /// Adds a line of the statement (an asset or the small-asset line; the
    /// small-asset line has only an expense amount).
    void add(const ScheduleLine& line);
    void add(const ScheduleSums& other);
    friend bool operator==(const ScheduleSums&, const ScheduleSums&) = default;
};

/// A small asset of the period: its row and its share of the small-asset item.
struct SmallAssetLine {
    ScheduleRow row;
    Money share;
};

/// A register asset that has no item of its own in the file.
struct LeftOutAsset {
    std::string name;
    /// Why, in Japanese.
    std::string reason;
};

/// The columns of the schedule, in the order of the statement's form.
enum class ScheduleColumn : std::int32_t {
    AssetName,
    Quantity,
    AcquisitionMonth,
    AcquisitionCost,
    DepreciationBase,
    Method,
    UsefulLife,
    Rate,
    Months,
    OrdinaryDepreciation,
    ExtraDepreciation,
    TotalDepreciation,
    BusinessRatio,
    ExpenseAmount,
    ClosingBookValue,
    Remarks,
};
inline constexpr int kScheduleColumnCount = 16;

/// The heading of a column as the form prints it.
std::string_view ScheduleColumnTitle(ScheduleColumn column);
/// The heading in two lines ("\n" between), broken where the form breaks it
/// and never inside a parenthesis: for the narrow columns of the view and
/// the printed pages.
std::string_view ScheduleColumnHeading(ScheduleColumn column);
/// True for the columns of amounts and numbers (right-aligned).
bool IsNumericColumn(ScheduleColumn column);

/// The depreciation schedule of one data set as the intermediate file is
/// made of it. It takes the rows of the statement load as a row sink and
/// passes each to a `DepreciationItemWriter`, so that every item it shows is
/// the one the writer made (and, during an export, wrote); nothing is
/// computed a second time. The findings of the check of the stored figures
/// come with the rows, so that the one load gives the file, the schedule
/// and the findings.
class ScheduleReport : public ScheduleRowSink {
public:
    ScheduleReport() = default;

    /// False: the lines and small assets are not kept, only what a summary
    /// shows (counts, totals, the assets without item and the findings), so
    /// that a run without a schedule to show needs no memory per asset.
    /// Kept by `Clear`.
    void setKeepsLines(bool keeps) { keepsLines_ = keeps; }
    bool keepsLines() const { return keepsLines_; }
    /// Empties the report for another run; `keepsLines` stays.
    void clear();

    /// Rows go to `writer` from now on (it must outlive the load).
    void attach(DepreciationItemWriter& writer) { writer_ = &writer; }
    /// Lets go of the writer once the load is over.
    void detach() { writer_ = nullptr; }

    void addMainRow(const ScheduleRow& row) override;
    void addSmallAssetRow(const ScheduleRow& row) override;
    void addEarlierSmallAsset(const ScheduleRow& row) override;
    void assetsDone(std::int64_t count) override;
    void addFinding(const StoredFigureFinding& finding) override;

    /// Ends the writer's block (`DepreciationItemWriter::Finish`, which
    /// throws ExportError for assets without acquisition date; the lines
    /// are complete all the same) and takes the heading, the form, the
    /// overflow flag and the totals row from the loader.
    void finish(const StatementLoader& loader);

    StatementForm form() const { return form_; }
    const StatementHeader& header() const { return header_; }
    bool overflow() const { return overflow_; }
    std::size_t detailRows() const { return detailRows_; }

    /// The file's items and the rows without one, in the file's order: the
    /// main rows (with the loader's summary row when the form overflowed),
    /// then the small-asset item.
    const std::vector<ScheduleLine>& lines() const { return lines_; }

    /// The schedule as a person reads it (view, print, CSV, HTML): the assets,
    /// then one line for the small assets of the period with the statement's
    /// figures (the sums of their acquisition costs and of their amounts
    /// included in necessary expenses). The loader's summary row is not a
    /// line of its own: it stands for the same small assets, and the
    /// small-asset line names its item (`summaryItemCount`). The lines add
    /// up to `totals()`.
    std::size_t statementLineCount() const { return statementLines_.size(); }
    const ScheduleLine& statementLine(std::size_t index) const {
        return lines_[statementLines_[index]];
    }
    const std::vector<SmallAssetLine>& smallAssets() const { return smallAssets_; }
    const std::vector<LeftOutAsset>& leftOut() const { return leftOut_; }
    /// Where the stored figures of the assets disagree with themselves or
    /// with the depreciation rules, in the order of the rows; the file is
    /// written all the same. Texts: `StoredFigureFindingText`.
    const std::vector<StoredFigureFinding>& findings() const { return findings_; }
    /// The statement's totals row: ordinary, extra and total depreciation
    /// and closing book value over the assets; the expense amount over the
    /// assets and all small assets of the period.
    const ScheduleRow& totals() const { return totals_; }

    /// Items in the file.
    int itemCount() const { return itemCount_; }
    /// Register rows computed.
    std::int64_t assetsDone() const { return assetsDone_; }
    /// Why no file can be written (an asset without acquisition date);
    /// empty when it can.
    const std::string& problem() const { return problem_; }
    void setProblem(std::string text) { problem_ = std::move(text); }

private:
    DepreciationItemWriter* writer_ = nullptr;
    StatementForm form_ = StatementForm::General;
    StatementHeader header_;
    bool overflow_ = false;
    std::size_t detailRows_ = 0;
    std::vector<ScheduleLine> lines_;
    /// Indexes into lines_ of the statement's lines.
    std::vector<std::size_t> statementLines_;
    std::vector<SmallAssetLine> smallAssets_;
    std::vector<LeftOutAsset> leftOut_;
    std::vector<StoredFigureFinding> findings_;
    bool keepsLines_ = true;
    int itemCount_ = 0;
    ScheduleRow totals_;
    std::int64_t assetsDone_ = 0;
    std::string problem_;
};

/// The reason shown for a row without an item.
std::string_view LeftOutReasonText(ItemLeftOut leftOut);

/// The item numbers of a line: "" without an item, "24", or "23・24" for
/// the small-asset line whose small assets the file carries twice.
std::string ScheduleItemNumberText(const ScheduleLine& line);

/// What a person is told about a line: the reason it has no item, or for
/// the small-asset line how the file carries it. Empty for the others.
std::string ScheduleLineNote(const ScheduleLine& line);

/// Whole yen as the file carries them ("0" form); `grouped` puts thousands
/// separators into them.
std::string ScheduleAmountText(Money amount, bool grouped);

/// A line of sums ("計", "小計", "次頁へ繰越", ...): kind Totals, the label
/// as its name.
ScheduleLine ScheduleSumsLine(const ScheduleSums& sums, std::string label);

/// The sentence that tells why the statement's own schedule reads "別紙参照"
/// and where the assets are; empty when the form holds them.
std::string ScheduleOverflowNote(const ScheduleReport& report);

/// The columns of the list of small assets of the period.
enum class SmallAssetColumn : std::int32_t {
    AssetName,
    AcquisitionMonth,
    AcquisitionCost,
    BusinessRatio,
    ExpenseAmount,
};
inline constexpr int kSmallAssetColumnCount = 5;
std::string_view SmallAssetColumnTitle(SmallAssetColumn column);
bool IsNumericColumn(SmallAssetColumn column);
/// The text of a small asset's cell; the amount is the asset's own amount
/// included in necessary expenses (its business share).
std::string SmallAssetCellText(const SmallAssetLine& small, SmallAssetColumn column, bool grouped);
/// The small assets summed up: the total of the list, which is the
/// statement's small-asset line.
SmallAssetLine SmallAssetTotals(const ScheduleReport& report);

/// The columns of the list of findings of the check of the stored figures
/// (確認事項): the asset, the rule, the stored figure, the figure the rule
/// makes of the others, and the sentence that says what disagrees.
enum class FindingColumn : std::int32_t {
    AssetName,
    Rule,
    StoredAmount,
    ExpectedAmount,
    Description,
};
inline constexpr int kFindingColumnCount = 5;
std::string_view FindingColumnTitle(FindingColumn column);
bool IsNumericColumn(FindingColumn column);
/// The text of a finding's cell; amounts are whole yen as the file carries
/// them, `grouped` with thousands separators.
std::string FindingCellText(const StoredFigureFinding& finding, FindingColumn column, bool grouped);
/// What the list of findings is, said once under it.
std::string_view FindingsNote();

/// The text of a cell. Amounts are whole yen as the file carries them;
/// `grouped` puts thousands separators into them (for the screen and print).
/// The totals line is `ScheduleTotalsLine()`.
std::string ScheduleCellText(const ScheduleLine& line, ScheduleColumn column, bool grouped);

/// The totals as a line of kind Totals (name "計"): the statement's.
ScheduleLine ScheduleTotalsLine(const ScheduleReport& report);

/// The name of a statement form ("一般用", "不動産所得用", "農業所得用").
std::string_view StatementFormName(StatementForm form);

/// Builds the schedule of the data set open in dataSetTransaction's
/// connection without writing a file: the statement of `facts` is loaded
/// with the same loader and item writer as the export. Throws ExportError
/// (StatementNotLoaded) when the load failed; an asset without acquisition date gives
/// the report's `problem()`. Database errors propagate. `progress` gets the
/// count of register rows done.
ScheduleReport BuildScheduleReport(Transaction& dataSetTransaction, DbErrorReporter& reporter,
                                   const StatementFacts& facts,
                                   DepreciationItemWriter::Progress progress = {});

} // namespace verda
