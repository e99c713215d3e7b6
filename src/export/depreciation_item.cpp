/*
 * Turns schedule rows into SISAN items of 26 text cells and writes them below a DATA element.
 * MakeAssetItem fills one asset's cells, adding the transition and guarantee cells for
 * declining-balance rows; the period's small assets are summed, each as its business share of
 * cost, into one closing item. MakeDepreciationItems with WriteDepreciationItems do this over
 * whole row lists, while DepreciationItemWriter does it row by row, writing main rows as they come
 * and adding up small-asset shares until finish. On both paths an asset without acquisition date
 * stops further items and raises an error at the end.
 */
#include "export/depreciation_item.h"

#include "export/export_error.h"
#include "export/export_text_format.h"
#include "export/japanese_era.h"
#include "platform/sjis.h"

#include <cmath>

namespace verda {
namespace {

using Item = DepreciationItem;

std::string RateText(double rate) {
    return FitToFiveBytes(FormatFixed(rate, 3));
}

// A rate or ratio of the schedule row (kept there as a number with four
// decimals) back in units of 1/10000, as the calculator held it.
std::int64_t MoneyDomainUnits(double value) {
    // 0.500 × 10000 gives 5000 units; rounding to nearest undoes the binary error a double
    // carries, so 0.1 gives 1000 and not 999.
    return std::llround(value * static_cast<double>(Money::kUnitsPerYen));
}

std::string PositiveNumber(std::int32_t value) {
    // A zero or negative life or month count leaves the cell blank instead of writing 0.
    return value > 0 ? std::to_string(value) : std::string();
}

void SetMethodCells(const ScheduleRow& row, Item& item) {
    // The file's method codes differ from the register's GSHOUHOU codes: straight-line is written
    // as 2 and declining balance as 1.
    switch (row.method) {
    case DepreciationMethod::StraightLine:
        item.SYOUKYAKUHOUHOU = "2";
        item.SYOUKYAKURITU = "9.999";
        return;
    case DepreciationMethod::DecliningBalance:
        item.SYOUKYAKUHOUHOU = "1";
        item.SYOUKYAKURITU = "9.999";
        item.KAITEISYOUKYAKURITU = "9.999";
        return;
    case DepreciationMethod::EqualInstalments:
    case DepreciationMethod::LeasePeriod:
        item.SYOUKYAKUHOUHOU = row.method == DepreciationMethod::EqualInstalments ? "4" : "6";
        item.SYOUKYAKUMEI = row.method == DepreciationMethod::EqualInstalments ? "" : "リース";
        // A rate of 100 or more is written as 100.0; a lower rate goes through RateText.
        item.SYOUKYAKURITU = row.rate < 100 ? RateText(row.rate) : "100.0";
        return;
    case DepreciationMethod::ThreeYearLumpSum:
        item.SYOUKYAKUHOUHOU = "3";
        item.SYOUKYAKURITU = "1/3";
        return;
    case DepreciationMethod::SmallAmount:
    // These rows get no method or rate cells; small assets reach the file only through the summed
    // item.
    case DepreciationMethod::None:
        return;
    }
}

} // namespace

const std::array<DepreciationItem::Field, 26>& DepreciationItem::fields() {
    // The table's order is the element order of every SISAN node, since WriteItemNode walks it
    // front to back; reordering it changes the file.
    static const std::array<Field, 26> kFields = {{
        {"SISANMEI", &Item::SISANMEI},
        {"SUURYO", &Item::SUURYO},
        {"SUURYOTANI", &Item::SUURYOTANI},
        {"SYUTOKUNENGETU_GENGO", &Item::SYUTOKUNENGETU_GENGO},
        {"SYUTOKUNENGETU_NEN", &Item::SYUTOKUNENGETU_NEN},
        {"SYUTOKUNENGETU_TUKI", &Item::SYUTOKUNENGETU_TUKI},
        {"SYUTOKUKINGAKU", &Item::SYUTOKUKINGAKU},
        {"SYOUKYAKUHOSYOUGAKU", &Item::SYOUKYAKUHOSYOUGAKU},
        {"KISYUTYOUBOKAKAKU", &Item::KISYUTYOUBOKAKAKU},
        {"SYOUKYAKUKISOKINGAKU", &Item::SYOUKYAKUKISOKINGAKU},
        {"SYOUKYAKUHOUHOU", &Item::SYOUKYAKUHOUHOU},
        {"SYOUKYAKUMEI", &Item::SYOUKYAKUMEI},
        {"KEIKASOTI", &Item::KEIKASOTI},
        {"TAIYOUNENSU", &Item::TAIYOUNENSU},
        {"SYOUKYAKURITU", &Item::SYOUKYAKURITU},
        {"KAITEISYOUKYAKURITU", &Item::KAITEISYOUKYAKURITU},
        {"KAITEISYUTOKUKAGAKU", &Item::KAITEISYUTOKUKAGAKU},
        {"SYOUKYAKUKIKAN", &Item::SYOUKYAKUKIKAN},
        {"CHOUSEIMAESYOUKYAKUGAKU", &Item::CHOUSEIMAESYOUKYAKUGAKU},
        {"FUTUUSYOUKYAKUHI", &Item::FUTUUSYOUKYAKUHI},
        {"WARIMASISYOUKYAKUHI", &Item::WARIMASISYOUKYAKUHI},
        {"JIGYOUSENYUWARIAI", &Item::JIGYOUSENYUWARIAI},
        {"HITUYOUKEIHISANNYUUGAKU", &Item::HITUYOUKEIHISANNYUUGAKU},
        {"MISYOUKYAKUZANDAKA", &Item::MISYOUKYAKUZANDAKA},
        {"TEKIYOU_JYOUDAN", &Item::TEKIYOU_JYOUDAN},
        {"TEKIYOU_GEDAN", &Item::TEKIYOU_GEDAN},
    }};
    return kFields;
}

DepreciationItem MakeAssetItem(const ScheduleRow& row, RoundingMode roundingMode) {
    Item item;
    item.SISANMEI = row.assetName;
    // A zero or negative quantity leaves SUURYO blank.
    if (row.quantity > 0) {
        item.SUURYO = FormatFixed(row.quantity, 2, 6);
    }
    // When ToJapaneseEra gives no era both era cells stay blank, while the month below is still
    // written for a non-null date.
    if (const auto era = ToJapaneseEra(row.acquisitionDate)) {
        item.SYUTOKUNENGETU_GENGO = era->eraName;
        item.SYUTOKUNENGETU_NEN = std::to_string(era->year);
    }
    if (!row.acquisitionDate.isNull()) {
        item.SYUTOKUNENGETU_TUKI = std::to_string(row.acquisitionDate.month());
    }
    item.SYUTOKUKINGAKU = MoneyZeroForm(row.acquisitionCost);
    item.KISYUTYOUBOKAKAKU = MoneyZeroForm(row.openingBookValue);
    item.SYOUKYAKUKISOKINGAKU = MoneyZeroForm(row.depreciationBase);
    SetMethodCells(row, item);
    item.TAIYOUNENSU = PositiveNumber(row.usefulLife);
    item.SYOUKYAKUKIKAN = PositiveNumber(row.months);
    item.FUTUUSYOUKYAKUHI = MoneyZeroForm(row.ordinaryDepreciation);
    item.WARIMASISYOUKYAKUHI = MoneyZeroForm(row.extraDepreciation);
    if (row.businessRatio > 0) {
        item.JIGYOUSENYUWARIAI = FormatFixed(row.businessRatio, 1, 3);
    }
    item.HITUYOUKEIHISANNYUUGAKU = MoneyZeroForm(row.expenseAmount);
    item.MISYOUKYAKUZANDAKA = MoneyZeroForm(row.closingBookValue);
    item.TEKIYOU_JYOUDAN = row.remarks;

    // Only declining-balance rows carry the transition and guarantee cells set below.
    if (row.method != DepreciationMethod::DecliningBalance) {
        return item;
    }
    // The 200% switch is checked first, so a row with both switches set is written as 200%; the
    // remarks move to the lower line because the upper one takes the method label.
    if (row.transitional200 == 1) {
        item.SYOUKYAKUHOUHOU = "6";
        item.SYOUKYAKUMEI = "定率";
        item.SYOUKYAKURITU = RateText(row.rate);
        // The revised rate goes through RateToFraction before formatting, while the ordinary rate
        // is formatted as it stands.
        item.KAITEISYOUKYAKURITU = RateText(RateToFraction(row.revisedRate));
        item.TEKIYOU_JYOUDAN = "200%定率法";
        item.TEKIYOU_GEDAN = row.remarks;
    } else if (row.transitional250 == 1) {
        item.KEIKASOTI = "1";
        item.TEKIYOU_JYOUDAN = "250%定率法";
        item.TEKIYOU_GEDAN = row.remarks;
    }
    // With no positive guarantee amount the three guarantee cells stay blank.
    if (row.guaranteeAmount > Money()) {
        // 調整前償却額: the base times the rate, before the guarantee amount
        // is compared with it. A tie of the money unit goes to the even
        // neighbour, as in the depreciation itself: 100.0001 yen × 0.500 is
        // 50.0000, so rounding mode 2 gives 50 and not 51.
        const Money unadjusted =
            RoundYen(roundingMode, ScaleMoney(row.depreciationBase, MoneyDomainUnits(row.rate),
                                              Money::kUnitsPerYen));
        item.SYOUKYAKUHOSYOUGAKU = MoneyHashForm(row.guaranteeAmount);
        item.KAITEISYUTOKUKAGAKU = MoneyZeroForm(row.revisedAcquisitionCost);
        item.CHOUSEIMAESYOUKYAKUGAKU = MoneyZeroForm(unadjusted);
        // When the guarantee exceeds base times rate the upper remark becomes 改定償却, replacing any
        // 250% or 200% label: base 1,000,000 at 0.100 gives 100,000, and a guarantee of 120,000
        // marks the row.
        if (row.guaranteeAmount > unadjusted) {
            item.TEKIYOU_JYOUDAN = "改定償却";
            item.TEKIYOU_GEDAN = row.remarks;
        }
    }
    return item;
}

Money SmallAssetShare(const ScheduleRow& row, RoundingMode roundingMode) {
    // The business ratio is in percent: cost × ratio / 100.
    const Money share = ScaleMoney(row.acquisitionCost, MoneyDomainUnits(row.businessRatio),
                                   100 * Money::kUnitsPerYen);
    // Each share is rounded to whole yen before summing: cost 300,000 at ratio 80.0000 (800,000
    // units) gives 300,000 × 800,000 / 1,000,000 = 240,000.
    return RoundYen(roundingMode, share);
}

DepreciationItem MakeSmallAssetItem(Money sum, Date periodStart) {
    Item item;
    item.SISANMEI = "少額減価償却資産";
    // The period start dates the item's era and year; the item has no month, base or closing
    // value.
    if (const auto era = ToJapaneseEra(periodStart)) {
        item.SYUTOKUNENGETU_GENGO = era->eraName;
        item.SYUTOKUNENGETU_NEN = std::to_string(era->year);
    }
    // The acquisition cost and the expense amount cells both get the same sum.
    item.SYUTOKUKINGAKU = MoneyHashForm(sum);
    item.HITUYOUKEIHISANNYUUGAKU = MoneyHashForm(sum);
    item.SYOUKYAKUHOUHOU = "6";
    item.SYOUKYAKUMEI = "少額";
    item.TEKIYOU_JYOUDAN = "措法28の2";
    item.TEKIYOU_GEDAN = "（明細は別途保管）";
    return item;
}

DepreciationItem MakeSmallAssetItem(const ScheduleRows& smallAssetRows, Date periodStart,
                                    RoundingMode roundingMode) {
    // Starts at zero, so an empty list would give a zero item; MakeDepreciationItems calls this
    // only for a non-empty list.
    Money sum;
    for (const ScheduleRow& row : smallAssetRows) {
        sum += SmallAssetShare(row, roundingMode);
    }
    return MakeSmallAssetItem(sum, periodStart);
}

namespace {

// A main row that gives no item: the loader's stand-in for a separately kept
// list of small assets.
// One SISAN element below DATA with its 26 texts in element order.
void WriteItemNode(XmlDocumentWriter& doc, XmlDocumentWriter::Node data, int count,
                   const DepreciationItem& item) {
    const XmlDocumentWriter::Node itemNode =
        doc.addNode(data, "SISAN", "Count", std::to_string(count));
    for (const auto& field : DepreciationItem::fields()) {
        doc.addTextNode(itemNode, field.element, item.*field.text);
    }
}

bool SkipsItem(const ScheduleRow& row) {
    // A small-amount row named kSeparateListRowName gives no SISAN item on either path.
    return row.method == DepreciationMethod::SmallAmount && row.assetName == kSeparateListRowName;
}

} // namespace

bool UndatedAssets::add(const ScheduleRow& row) {
    // A dated row is not counted and returns false, letting the caller write it.
    if (!row.acquisitionDate.isNull()) {
        return false;
    }
    // Every undated row is counted but only the first kNamed are named, separated by \r in the
    // error detail.
    if (++count_ <= kNamed) {
        names_ += (names_.empty() ? "" : "\r") + ("資産名:" + row.assetName);
    }
    return true;
}

void UndatedAssets::throwIfAny() const {
    if (count_ == 0) {
        return;
    }
    std::string detail = names_;
    if (count_ > kNamed) {
        // The rest appear as one count: three rows beyond kNamed add ほか3件 after the names.
        detail += "\rほか" + std::to_string(count_ - kNamed) + "件";
    }
    throw ExportError("取得年月が設定されていません。", ExportErrorCode::UndatedAssets, detail);
}

std::vector<DepreciationItem> MakeDepreciationItems(const ScheduleRows& mainRows,
                                                    const ScheduleRows& smallAssetRows,
                                                    Date periodStart, RoundingMode roundingMode) {
    std::vector<DepreciationItem> items;
    // One extra slot for the small-asset item.
    items.reserve(mainRows.size() + 1);
    UndatedAssets undated;
    for (const ScheduleRow& row : mainRows) {
        // After the first undated row no further item is made, but add still runs first so every
        // later undated row is counted for the error.
        if (SkipsItem(row) || undated.add(row) || undated.any()) {
            continue;
        }
        items.push_back(MakeAssetItem(row, roundingMode));
    }
    // Thrown only after every row was seen, so the error counts all undated rows; the small-asset
    // item is then never built.
    undated.throwIfAny();
    if (!smallAssetRows.empty()) {
        items.push_back(MakeSmallAssetItem(smallAssetRows, periodStart, roundingMode));
    }
    return items;
}

DepreciationItemWriter::DepreciationItemWriter(XmlDocumentWriter* doc, Date periodStart,
                                               RoundingMode roundingMode, Progress progress)
    : doc_(doc), data_(doc != nullptr ? doc->addNode({}, "DATA") : XmlDocumentWriter::Node{}),
      periodStart_(periodStart), roundingMode_(roundingMode), progress_(std::move(progress)) {}

void DepreciationItemWriter::writeItem(const DepreciationItem& item) {
    // The count goes up also without a document, so the Count attribute and the count returned in
    // Outcome stay in step.
    ++count_;
    if (doc_ != nullptr) {
        WriteItemNode(*doc_, data_, count_, item);
    }
}

void DepreciationItemWriter::addMainRow(const ScheduleRow& row) {
    writeMainRow(row);
}

DepreciationItemWriter::Outcome DepreciationItemWriter::writeMainRow(const ScheduleRow& row) {
    // The same three checks in the same order as MakeDepreciationItems, so both paths leave out
    // the same rows; a left-out row gets no count.
    Outcome outcome;
    if (SkipsItem(row)) {
        outcome.leftOut = ItemLeftOut::SeparateListRow;
    } else if (undated_.add(row)) {
        outcome.leftOut = ItemLeftOut::NoAcquisitionDate;
    } else if (undated_.any()) {
        outcome.leftOut = ItemLeftOut::AfterUndatedAsset;
    } else {
        outcome.item = MakeAssetItem(row, roundingMode_);
        writeItem(outcome.item);
        outcome.count = count_;
    }
    return outcome;
}

void DepreciationItemWriter::addSmallAssetRow(const ScheduleRow& row) {
    addSmallAsset(row);
}

Money DepreciationItemWriter::addSmallAsset(const ScheduleRow& row) {
    // Set even when the share rounds to zero, so any small asset added yields the closing item.
    hasSmallAssets_ = true;
    const Money share = SmallAssetShare(row, roundingMode_);
    smallAssetSum_ += share;
    return share;
}

void DepreciationItemWriter::assetsDone(std::int64_t count) {
    // An empty progress callback is skipped.
    if (progress_) {
        progress_(count);
    }
}

std::optional<DepreciationItem> DepreciationItemWriter::smallAssetItem() const {
    if (!hasSmallAssets_) {
        return std::nullopt;
    }
    return MakeSmallAssetItem(smallAssetSum_, periodStart_);
}

void DepreciationItemWriter::finish() {
    // Throws before the small-asset item is written, so with undated rows that item never reaches
    // the document.
    undated_.throwIfAny();
    if (const auto item = smallAssetItem()) {
        writeItem(*item);
    }
}

void WriteDepreciationItems(XmlDocumentWriter& doc, const std::vector<DepreciationItem>& items) {
    // Numbering starts at 1 for the first item, as in the writer.
    const XmlDocumentWriter::Node data = doc.addNode({}, "DATA");
    int count = 0;
    for (const DepreciationItem& item : items) {
        WriteItemNode(doc, data, ++count, item);
    }
}

} // namespace verda
