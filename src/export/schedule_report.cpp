/*
 * Gathers the depreciation schedule. ScheduleReport receives each asset row from
 * DepreciationItemMaker and forwards it to an attached DepreciationItemWriter, which writes the
 * file's items. When keepsLines_ is set, it also keeps a ScheduleLine with the item the writer
 * produced. finish then takes the form, header, overflow and totals from the statement loader, and
 * adds the small-asset line around the writer's own finish. The free functions turn lines, small
 * assets and findings into cell texts, with grouped numbers for display and ungrouped ones
 * otherwise. BuildScheduleReport runs the whole sequence: attach, stream, finish, detach.
 */
#include "export/schedule_report.h"

#include "common/text_number.h"
#include "export/depreciation_item_maker.h"
#include "export/export_error.h"
#include "export/export_text_format.h"
#include "export/japanese_era.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace verda {
namespace {

/// A whole number text of the file with thousands separators; a text that
/// is no whole number stays as it is.
std::string GroupedText(const std::string& digits) {
    // Example: "1234567" goes to GroupedNumber as a number; "12a", an empty text or a value beyond
    // int64 is returned unchanged, since from_chars fails or stops early.
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return digits;
    }
    return GroupedNumber(value);
}

std::string Amount(Money amount, bool grouped) {
    return ScheduleAmountText(amount, grouped);
}

std::string MethodName(const ScheduleRow& row) {
    switch (row.method) {
    case DepreciationMethod::StraightLine:
        // Straight line with the pre-2007 rates is 旧定額法, any other generation 定額法.
        return row.rateKind == RateGeneration::Before2007 ? "旧定額法" : "定額法";
    case DepreciationMethod::DecliningBalance:
        // Declining balance checks the pre-2007 rates first, then gives the 250% form for Rate250
        // or a transitional250 flag of 1, else the 200% form.
        if (row.rateKind == RateGeneration::Before2007) {
            return "旧定率法";
        }
        return row.rateKind == RateGeneration::Rate250 || row.transitional250 == 1 ? "250%定率法"
                                                                                   : "200%定率法";
    case DepreciationMethod::EqualInstalments:
        return "均等償却";
    case DepreciationMethod::ThreeYearLumpSum:
        return "一括償却";
    case DepreciationMethod::SmallAmount:
        return "少額";
    case DepreciationMethod::LeasePeriod:
        return "リース期間定額法";
    // Totals lines are built with None, so their method cell is empty.
    case DepreciationMethod::None:
        return "";
    }
    return "";
}

std::string MonthText(Date date) {
    const auto era = ToJapaneseEra(date);
    // ToJapaneseEra gives nothing for a null date and for one before 明治; the first shows empty,
    // the second as a western year and month.
    if (!era) {
        return date.isNull()
                   ? ""
                   : std::to_string(date.year()) + "年" + std::to_string(date.month()) + "月";
    }
    // The era year counts from 1 in the era's first calendar year, so a date in the calendar year
    // after 令和 began shows as 令和2年.
    return era->eraName + std::to_string(era->year) + "年" + std::to_string(date.month()) + "月";
}

std::string AcquisitionMonthText(const ScheduleLine& line) {
    // The small-asset line takes its month from the file item's era and year fields, not from a
    // date; an empty year leaves just the era.
    if (line.kind == ScheduleLineKind::SmallAssetItem) {
        return line.item.SYUTOKUNENGETU_GENGO +
               (line.item.SYUTOKUNENGETU_NEN.empty() ? "" : line.item.SYUTOKUNENGETU_NEN + "年");
    }
    return MonthText(line.row.acquisitionDate);
}

std::string RemarksText(const ScheduleLine& line) {
    // Lines without a file item show the row's own remarks; otherwise TEKIYOU_JYOUDAN and
    // TEKIYOU_GEDAN are joined by a space only when both are present.
    if (line.itemCount == 0) {
        return line.row.remarks;
    }
    const std::string& upper = line.item.TEKIYOU_JYOUDAN;
    const std::string& lower = line.item.TEKIYOU_GEDAN;
    if (upper.empty() || lower.empty()) {
        return upper + lower;
    }
    return upper + " " + lower;
}

std::string RateText(const ScheduleLine& line) {
    const ScheduleRow& row = line.row;
    if (line.kind == ScheduleLineKind::SmallAssetItem) {
        return "";
    }
    // Three-year lump-sum assets show the fixed fraction.
    if (row.method == DepreciationMethod::ThreeYearLumpSum) {
        return "1/3";
    }
    // The revised rate takes over once the guarantee amount exceeds the
    // unadjusted depreciation.
    if (line.item.TEKIYOU_JYOUDAN == "改定償却" && row.revisedRate > Money()) {
        return FormatFixed(RateToFraction(row.revisedRate), 3);
    }
    // A zero or negative rate shows nothing.
    return row.rate > 0 ? FormatFixed(row.rate, 3) : "";
}

} // namespace

std::string_view ScheduleColumnTitle(ScheduleColumn column) {
    switch (column) {
    case ScheduleColumn::AssetName:
        return "減価償却資産の名称等";
    case ScheduleColumn::Quantity:
        return "面積又は数量";
    case ScheduleColumn::AcquisitionMonth:
        return "取得年月";
    case ScheduleColumn::AcquisitionCost:
        return "取得価額";
    case ScheduleColumn::DepreciationBase:
        return "償却の基礎になる金額";
    case ScheduleColumn::Method:
        return "償却方法";
    case ScheduleColumn::UsefulLife:
        return "耐用年数";
    case ScheduleColumn::Rate:
        return "償却率又は改定償却率";
    case ScheduleColumn::Months:
        return "本年中の償却期間";
    case ScheduleColumn::OrdinaryDepreciation:
        return "本年分の普通償却費";
    case ScheduleColumn::ExtraDepreciation:
        return "特別償却費";
    case ScheduleColumn::TotalDepreciation:
        return "本年分の償却費合計";
    case ScheduleColumn::BusinessRatio:
        return "事業専用割合";
    case ScheduleColumn::ExpenseAmount:
        return "本年分の必要経費算入額";
    case ScheduleColumn::ClosingBookValue:
        return "未償却残高（期末残高）";
    case ScheduleColumn::Remarks:
        return "摘要";
    }
    return "";
}

// The same titles as ScheduleColumnTitle, with line breaks for the HTML header cells.
std::string_view ScheduleColumnHeading(ScheduleColumn column) {
    switch (column) {
    case ScheduleColumn::AssetName:
        return "減価償却資産\nの名称等";
    case ScheduleColumn::Quantity:
        return "面積又は\n数量";
    case ScheduleColumn::AcquisitionMonth:
        return "取得\n年月";
    case ScheduleColumn::AcquisitionCost:
        return "取得価額";
    case ScheduleColumn::DepreciationBase:
        return "償却の基礎\nになる金額";
    case ScheduleColumn::Method:
        return "償却\n方法";
    case ScheduleColumn::UsefulLife:
        return "耐用\n年数";
    case ScheduleColumn::Rate:
        return "償却率又は\n改定償却率";
    case ScheduleColumn::Months:
        return "本年中の\n償却期間";
    case ScheduleColumn::OrdinaryDepreciation:
        return "本年分の\n普通償却費";
    case ScheduleColumn::ExtraDepreciation:
        return "特別\n償却費";
    case ScheduleColumn::TotalDepreciation:
        return "本年分の\n償却費合計";
    case ScheduleColumn::BusinessRatio:
        return "事業専用\n割合";
    case ScheduleColumn::ExpenseAmount:
        return "本年分の必要\n経費算入額";
    case ScheduleColumn::ClosingBookValue:
        return "未償却残高\n（期末残高）";
    case ScheduleColumn::Remarks:
        return "摘要";
    }
    return "";
}

// Decides the right-aligned cells of the HTML page; text columns give false.
bool IsNumericColumn(ScheduleColumn column) {
    switch (column) {
    case ScheduleColumn::AssetName:
    case ScheduleColumn::AcquisitionMonth:
    case ScheduleColumn::Method:
    case ScheduleColumn::Remarks:
        return false;
    case ScheduleColumn::Quantity:
    case ScheduleColumn::AcquisitionCost:
    case ScheduleColumn::DepreciationBase:
    case ScheduleColumn::UsefulLife:
    case ScheduleColumn::Rate:
    case ScheduleColumn::Months:
    case ScheduleColumn::OrdinaryDepreciation:
    case ScheduleColumn::ExtraDepreciation:
    case ScheduleColumn::TotalDepreciation:
    case ScheduleColumn::BusinessRatio:
    case ScheduleColumn::ExpenseAmount:
    case ScheduleColumn::ClosingBookValue:
        return true;
    }
    return false;
}

std::string_view LeftOutReasonText(ItemLeftOut leftOut) {
    switch (leftOut) {
    case ItemLeftOut::No:
        return "";
    case ItemLeftOut::SeparateListRow:
        return "明細を別途保管する少額減価償却資産の行です（少額減価償却資産の項目に含まれます）";
    case ItemLeftOut::NoAcquisitionDate:
        return "取得年月が設定されていません";
    case ItemLeftOut::AfterUndatedAsset:
        return "取得年月のない資産があるため中間ファイルは作成されません";
    }
    return "";
}

std::string_view StatementFormName(StatementForm form) {
    switch (form) {
    case StatementForm::General:
        return "一般用";
    case StatementForm::RealEstate:
        return "不動産所得用";
    case StatementForm::Agriculture:
        return "農業所得用";
    }
    return "";
}

void ScheduleReport::clear() {
    // Assigning a fresh report would also reset keepsLines_, so the flag is saved and restored
    // while everything else returns to its default.
    const bool keepsLines = keepsLines_;
    *this = ScheduleReport();
    keepsLines_ = keepsLines;
}

void ScheduleSums::add(const ScheduleLine& line) {
    // Totals lines are never added, so summing a list that holds its own total does not count it
    // twice.
    if (line.kind == ScheduleLineKind::Totals) {
        return;
    }
    const ScheduleRow& row = line.row;
    expenseAmount += row.expenseAmount;
    // A small-asset line adds only its expense amount. Example: that line with expense 30000 plus
    // an asset with expense 100000 and ordinary depreciation 120000 give expense 130000 and
    // ordinary depreciation 120000.
    if (line.kind == ScheduleLineKind::SmallAssetItem) {
        return;
    }
    ordinaryDepreciation += row.ordinaryDepreciation;
    extraDepreciation += row.extraDepreciation;
    totalDepreciation += row.totalDepreciation;
    closingBookValue += row.closingBookValue;
}

void ScheduleSums::add(const ScheduleSums& other) {
    ordinaryDepreciation += other.ordinaryDepreciation;
    extraDepreciation += other.extraDepreciation;
    totalDepreciation += other.totalDepreciation;
    expenseAmount += other.expenseAmount;
    closingBookValue += other.closingBookValue;
}

std::string ScheduleAmountText(Money amount, bool grouped) {
    // Ungrouped text uses MoneyZeroForm without rounding; grouped text rounds half away from zero
    // to whole yen before adding separators.
    if (!grouped) {
        return MoneyZeroForm(amount);
    }
    return GroupedNumber(RoundYen(RoundingMode::HalfAwayFromZero, amount).truncatedYen());
}

std::string ScheduleItemNumberText(const ScheduleLine& line) {
    // No item, or a negative count, gives empty text. When the statement's summary row also has an
    // item, both numbers show: summary item 12 and small-asset item 13 give "12・13".
    if (line.itemCount <= 0) {
        return "";
    }
    if (line.summaryItemCount > 0) {
        return std::to_string(line.summaryItemCount) + "・" + std::to_string(line.itemCount);
    }
    return std::to_string(line.itemCount);
}

std::string ScheduleLineNote(const ScheduleLine& line) {
    // A left-out reason comes first and replaces any other note.
    if (line.leftOut != ItemLeftOut::No) {
        return std::string(LeftOutReasonText(line.leftOut));
    }
    if (line.kind != ScheduleLineKind::SmallAssetItem) {
        return "";
    }
    std::string note = "少額減価償却資産の合計（明細は少額減価償却資産の一覧）";
    if (line.summaryItemCount > 0) {
        // The statement's summary row of an overflowing form is named after
        // the first small asset, and the file layout keeps that name.
        note += "。中間ファイルでは、様式により最初の少額減価償却資産の名称「" +
                line.summaryItemName + "」の項目" + std::to_string(line.summaryItemCount) +
                "と少額減価償却資産の項目" + std::to_string(line.itemCount) +
                "の二つの項目で記載されます（合計に数えるのは一度です）";
    }
    // An empty file amount counts as "0" so that it compares with the zero form of the row amount.
    const std::string fileAmount = line.item.HITUYOUKEIHISANNYUUGAKU.empty()
                                       ? std::string("0")
                                       : line.item.HITUYOUKEIHISANNYUUGAKU;
    // The file amount is named only when the line has an item and its text differs from the row's
    // expense amount in the same zero form.
    if (line.itemCount > 0 && fileAmount != MoneyZeroForm(line.row.expenseAmount)) {
        note += "。中間ファイルの項目の金額は事業専用割合を掛けて端数を処理した " +
                GroupedText(fileAmount) + " 円です";
    }
    return note;
}

ScheduleLine ScheduleSumsLine(const ScheduleSums& sums, std::string label) {
    ScheduleLine line;
    // Marked Totals so that ScheduleSums::add skips it and the cost, base, rate and remarks cells
    // stay empty.
    line.kind = ScheduleLineKind::Totals;
    line.row.assetName = std::move(label);
    line.row.method = DepreciationMethod::None;
    line.row.ordinaryDepreciation = sums.ordinaryDepreciation;
    line.row.extraDepreciation = sums.extraDepreciation;
    line.row.totalDepreciation = sums.totalDepreciation;
    line.row.expenseAmount = sums.expenseAmount;
    line.row.closingBookValue = sums.closingBookValue;
    return line;
}

std::string ScheduleOverflowNote(const ScheduleReport& report) {
    // detailRows is the number of statement rows the form offers, quoted in the note.
    if (!report.overflow()) {
        return "";
    }
    return "資産が決算書の減価償却費の計算欄（" + std::to_string(report.detailRows()) +
           "行）に収まらないため、決算書の欄には「別紙参照」と合計を記載し、各資産は別紙に記載"
           "します。";
}

std::string_view SmallAssetColumnTitle(SmallAssetColumn column) {
    switch (column) {
    case SmallAssetColumn::AssetName:
        return "資産名";
    case SmallAssetColumn::AcquisitionMonth:
        return "取得年月";
    case SmallAssetColumn::AcquisitionCost:
        return "取得価額";
    case SmallAssetColumn::BusinessRatio:
        return "事業専用割合";
    case SmallAssetColumn::ExpenseAmount:
        return "本年分の必要経費算入額";
    }
    return "";
}

bool IsNumericColumn(SmallAssetColumn column) {
    switch (column) {
    case SmallAssetColumn::AssetName:
    case SmallAssetColumn::AcquisitionMonth:
        return false;
    case SmallAssetColumn::AcquisitionCost:
    case SmallAssetColumn::BusinessRatio:
    case SmallAssetColumn::ExpenseAmount:
        return true;
    }
    return false;
}

std::string_view FindingColumnTitle(FindingColumn column) {
    switch (column) {
    case FindingColumn::AssetName:
        return "資産名";
    case FindingColumn::Rule:
        return "確認項目";
    case FindingColumn::StoredAmount:
        return "会計データの金額";
    case FindingColumn::ExpectedAmount:
        return "照合した金額";
    case FindingColumn::Description:
        return "内容";
    }
    return "";
}

bool IsNumericColumn(FindingColumn column) {
    switch (column) {
    case FindingColumn::AssetName:
    case FindingColumn::Rule:
    case FindingColumn::Description:
        return false;
    case FindingColumn::StoredAmount:
    case FindingColumn::ExpectedAmount:
        return true;
    }
    return false;
}

std::string FindingCellText(const StoredFigureFinding& finding, FindingColumn column,
                            bool grouped) {
    switch (column) {
    case FindingColumn::AssetName:
        return finding.assetName;
    case FindingColumn::Rule:
        return std::string(StoredFigureRuleName(finding.rule));
    case FindingColumn::StoredAmount:
        return Amount(finding.stored, grouped);
    case FindingColumn::ExpectedAmount:
        return Amount(finding.expected, grouped);
    case FindingColumn::Description:
        return StoredFigureFindingSentence(finding);
    }
    return "";
}

std::string_view FindingsNote() {
    return "会計データに記録された金額が、互いに、または償却の規則と一致しない資産です。"
           "中間ファイルの金額はこの確認によって変わりません。会計データを確かめてください。";
}

std::string SmallAssetCellText(const SmallAssetLine& small, SmallAssetColumn column, bool grouped) {
    const ScheduleRow& row = small.row;
    switch (column) {
    case SmallAssetColumn::AssetName:
        return row.assetName;
    case SmallAssetColumn::AcquisitionMonth:
        return MonthText(row.acquisitionDate);
    case SmallAssetColumn::AcquisitionCost:
        return Amount(row.acquisitionCost, grouped);
    case SmallAssetColumn::BusinessRatio:
        // A ratio of 0 or less shows nothing; others show with one decimal and "%".
        return row.businessRatio > 0 ? FormatFixed(row.businessRatio, 1) + "%" : "";
    case SmallAssetColumn::ExpenseAmount:
        return Amount(row.expenseAmount, grouped);
    }
    return "";
}

// Sums cost, expense and share over every small asset under the name "計".
SmallAssetLine SmallAssetTotals(const ScheduleReport& report) {
    SmallAssetLine totals;
    totals.row.assetName = "計";
    for (const SmallAssetLine& small : report.smallAssets()) {
        totals.row.acquisitionCost += small.row.acquisitionCost;
        totals.row.expenseAmount += small.row.expenseAmount;
        totals.share += small.share;
    }
    return totals;
}

void ScheduleReport::addMainRow(const ScheduleRow& row) {
    // A report without an attached writer cannot take rows; BuildScheduleReport attaches one
    // before streaming.
    if (writer_ == nullptr) {
        throw std::logic_error("schedule report: no item writer attached");
    }
    DepreciationItemWriter::Outcome outcome = writer_->writeMainRow(row);
    // itemCount_ counts rows that produced at least one item, not the items themselves.
    if (outcome.count > 0) {
        ++itemCount_;
    }
    // The left-out list is kept even when lines are not, so the reason for a missing item always
    // reaches the report.
    if (outcome.leftOut != ItemLeftOut::No) {
        leftOut_.push_back({row.assetName, std::string(LeftOutReasonText(outcome.leftOut))});
    }
    if (!keepsLines_) {
        return;
    }
    ScheduleLine line;
    line.kind = row.isSummaryRow != 0 ? ScheduleLineKind::SummaryRow : ScheduleLineKind::Asset;
    line.row = row;
    line.itemCount = outcome.count;
    line.leftOut = outcome.leftOut;
    line.item = std::move(outcome.item);
    // Summary rows stay in lines_ so that finish can find their item, but only asset rows are
    // listed as statement lines.
    if (line.kind == ScheduleLineKind::Asset) {
        statementLines_.push_back(lines_.size());
    }
    lines_.push_back(std::move(line));
}

void ScheduleReport::addSmallAssetRow(const ScheduleRow& row) {
    if (writer_ == nullptr) {
        throw std::logic_error("schedule report: no item writer attached");
    }
    // The writer's share is kept with the row only when lines are kept; SmallAssetTotals sums
    // these shares.
    const Money share = writer_->addSmallAsset(row);
    if (keepsLines_) {
        smallAssets_.push_back({row, share});
    }
}

void ScheduleReport::addEarlierSmallAsset(const ScheduleRow& row) {
    // Earlier small assets never reach the writer; they are only listed as left out.
    leftOut_.push_back({row.assetName,
                        "前年以前に取得した少額減価償却資産です（本年分の必要経費算入額"
                        "はありません）"});
}

void ScheduleReport::addFinding(const StoredFigureFinding& finding) {
    findings_.push_back(finding);
}

void ScheduleReport::assetsDone(std::int64_t count) {
    assetsDone_ = count;
    // The count is stored for the outcome figures and passed on to the writer.
    if (writer_ != nullptr) {
        writer_->assetsDone(count);
    }
}

void ScheduleReport::finish(const StatementLoader& loader) {
    form_ = loader.form();
    header_ = loader.header();
    const PrintedSchedule& printed = loader.printedSchedule();
    overflow_ = printed.scheduleOverflow != 0;
    detailRows_ = printed.detailRowCount();
    // With no printed rows, the totals keep their previous value.
    if (!printed.rows.empty()) {
        totals_ = printed.totals();
    }
    // Without a writer there is no small-asset item to add and no writer to finish.
    if (writer_ == nullptr) {
        return;
    }
    const auto item = writer_->smallAssetItem();
    if (item && keepsLines_) {
        ScheduleLine line;
        line.kind = ScheduleLineKind::SmallAssetItem;
        line.item = *item;
        // The statement's small-asset line: the sums the totals count.
        const SmallAssetLine sums = SmallAssetTotals(*this);
        line.row.assetName = item->SISANMEI;
        line.row.method = DepreciationMethod::SmallAmount;
        line.row.acquisitionCost = sums.row.acquisitionCost;
        line.row.expenseAmount = sums.row.expenseAmount;
        line.row.remarks = item->TEKIYOU_JYOUDAN;
        // The last summary row that has an item wins, giving its item number and name to the note.
        for (const ScheduleLine& main : lines_) {
            if (main.kind == ScheduleLineKind::SummaryRow && main.itemCount > 0) {
                line.summaryItemCount = main.itemCount;
                line.summaryItemName = main.row.assetName;
            }
        }
        // The small-asset line becomes the last statement line, after every asset line.
        statementLines_.push_back(lines_.size());
        lines_.push_back(std::move(line));
    }
    // The line's item number is taken from the writer only after it finishes.
    writer_->finish();
    if (item) {
        // Written last, once no asset lacked its acquisition date.
        ++itemCount_;
        if (keepsLines_) {
            // lines_.back() is the small-asset line pushed above, since nothing is added in
            // between.
            lines_.back().itemCount = writer_->itemCount();
        }
    }
}

ScheduleLine ScheduleTotalsLine(const ScheduleReport& report) {
    ScheduleLine line;
    line.kind = ScheduleLineKind::Totals;
    // Totals come from the printed statement, not from summing lines_; name, method and date are
    // then overwritten so that only the amounts show.
    line.row = report.totals();
    line.row.assetName = "計";
    line.row.method = DepreciationMethod::None;
    line.row.acquisitionDate = Date();
    return line;
}

std::string ScheduleCellText(const ScheduleLine& line, ScheduleColumn column, bool grouped) {
    const ScheduleRow& row = line.row;
    // Totals lines blank cost, base, rate and remarks; the small-asset line blanks the base, the
    // depreciation columns and the closing balance.
    const bool smallItem = line.kind == ScheduleLineKind::SmallAssetItem;
    const bool totals = line.kind == ScheduleLineKind::Totals;
    switch (column) {
    case ScheduleColumn::AssetName:
        return row.assetName;
    case ScheduleColumn::Quantity:
        return row.quantity > 0 ? FormatFixed(row.quantity, 2) : "";
    case ScheduleColumn::AcquisitionMonth:
        return AcquisitionMonthText(line);
    case ScheduleColumn::AcquisitionCost:
        return totals ? "" : Amount(row.acquisitionCost, grouped);
    case ScheduleColumn::DepreciationBase:
        return totals || smallItem ? "" : Amount(row.depreciationBase, grouped);
    case ScheduleColumn::Method:
        return MethodName(row);
    case ScheduleColumn::UsefulLife:
        return row.usefulLife > 0 ? std::to_string(row.usefulLife) : "";
    case ScheduleColumn::Rate:
        return totals ? "" : RateText(line);
    case ScheduleColumn::Months:
        return row.months > 0 ? std::to_string(row.months) : "";
    case ScheduleColumn::OrdinaryDepreciation:
        return smallItem ? "" : Amount(row.ordinaryDepreciation, grouped);
    case ScheduleColumn::ExtraDepreciation:
        return smallItem ? "" : Amount(row.extraDepreciation, grouped);
    case ScheduleColumn::TotalDepreciation:
        return smallItem ? "" : Amount(row.totalDepreciation, grouped);
    case ScheduleColumn::BusinessRatio:
        return row.businessRatio > 0 ? FormatFixed(row.businessRatio, 1) + "%" : "";
    case ScheduleColumn::ExpenseAmount:
        return Amount(row.expenseAmount, grouped);
    case ScheduleColumn::ClosingBookValue:
        return smallItem ? "" : Amount(row.closingBookValue, grouped);
    case ScheduleColumn::Remarks:
        return totals ? "" : RemarksText(line);
    }
    return "";
}

ScheduleReport BuildScheduleReport(Transaction& dataSetTransaction, DbErrorReporter& reporter,
                                   const StatementFacts& facts,
                                   DepreciationItemWriter::Progress progress) {
    // The writer is local to this call; the report refers to it only between attach and detach.
    DepreciationItemWriter writer(nullptr, facts.period.periodStart,
                                  facts.period.depreciationRounding, std::move(progress));
    ScheduleReport report;
    report.attach(writer);
    DepreciationItemMaker maker(dataSetTransaction, reporter, facts);
    maker.stream(report);
    // A failed load ends the export; any other status goes on to finish when a loader exists.
    if (maker.status() == DepreciationItemMaker::Status::LoadFailed) {
        throw ExportError("科目の集計処理に失敗しました。", ExportErrorCode::StatementNotLoaded);
    }
    if (const StatementLoader* loader = maker.loader()) {
        // An ExportError while finishing does not end the build: its text becomes the report's
        // problem, shown on the HTML page, and the lines already gathered are kept.
        try {
            report.finish(*loader);
        } catch (const ExportError& e) {
            report.setProblem(e.what());
        }
    }
    // Detaching before the return leaves the returned report with no link to the writer destroyed
    // here.
    report.detach();
    return report;
}

} // namespace verda
