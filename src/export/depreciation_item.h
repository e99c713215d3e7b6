#pragma once

#include "common/date.h"
#include "common/money.h"
#include "export/xml_document_writer.h"
#include "statement/schedule_row.h"
#include "statement/statement_loader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// One SISAN item of the intermediate file: the 26 texts the tax-return
/// application reads, named after their elements and kept in element order.
struct DepreciationItem {
    std::string SISANMEI;
    std::string SUURYO;
    std::string SUURYOTANI;
    std::string SYUTOKUNENGETU_GENGO;
    std::string SYUTOKUNENGETU_NEN;
    std::string SYUTOKUNENGETU_TUKI;
    std::string SYUTOKUKINGAKU;
    std::string SYOUKYAKUHOSYOUGAKU;
    std::string KISYUTYOUBOKAKAKU;
    std::string SYOUKYAKUKISOKINGAKU;
    std::string SYOUKYAKUHOUHOU;
    std::string SYOUKYAKUMEI;
    std::string KEIKASOTI;
    std::string TAIYOUNENSU;
    std::string SYOUKYAKURITU;
    std::string KAITEISYOUKYAKURITU;
    std::string KAITEISYUTOKUKAGAKU;
    std::string SYOUKYAKUKIKAN;
    std::string CHOUSEIMAESYOUKYAKUGAKU;
    std::string FUTUUSYOUKYAKUHI;
    std::string WARIMASISYOUKYAKUHI;
    std::string JIGYOUSENYUWARIAI;
    std::string HITUYOUKEIHISANNYUUGAKU;
    std::string MISYOUKYAKUZANDAKA;
    std::string TEKIYOU_JYOUDAN;
    std::string TEKIYOU_GEDAN;

    struct Field {
        std::string_view element;
        std::string DepreciationItem::*text;
    };
    /// The 26 elements in the order the file carries them.
    static const std::array<Field, 26>& fields();

    friend bool operator==(const DepreciationItem&, const DepreciationItem&) = default;
};

/// Name of the loader's small-asset summary row that stands in for a
/// separately kept list; such a row gives no item.
inline constexpr std::string_view kSeparateListRowName = "(明細は別途保管)";

/// The item of one schedule row. `roundingMode` is the data set's
/// SDAI_HASUU1, used for the unadjusted amount of the revision rule.
DepreciationItem MakeAssetItem(const ScheduleRow& row, RoundingMode roundingMode);

/// The item that sums up the small assets of the period: each asset's
/// business share of its cost, rounded to the money unit and then to whole
/// yen by `roundingMode`, added up; dated with the era of `periodStart`.
DepreciationItem MakeSmallAssetItem(const ScheduleRows& smallAssetRows, Date periodStart,
                                    RoundingMode roundingMode);

/// One small asset's part of the small-asset item: its business share of the
/// cost, rounded to the money unit and then to whole yen by `roundingMode`.
Money SmallAssetShare(const ScheduleRow& smallAssetRow, RoundingMode roundingMode);

/// The small-asset item for the sum of the shares.
DepreciationItem MakeSmallAssetItem(Money shareSum, Date periodStart);

/// The assets without acquisition date among the rows of one export, so that
/// one refusal names them all and one correction pass in the register fixes
/// them: up to ten by name ("資産名:<name>" a line), then a count of the rest.
class UndatedAssets {
public:
    /// True when the row has no acquisition date; it is then counted.
    bool add(const ScheduleRow& row);
    bool any() const { return count_ > 0; }
    /// Throws ExportError (UndatedAssets) naming them, when there were any.
    void throwIfAny() const;

private:
    static constexpr std::size_t kNamed = 10;
    std::size_t count_ = 0;
    std::string names_;
};

/// All items of the DATA block: the main rows in order (without a summary
/// row named "(明細は別途保管)"), then the small-asset item when there are
/// small assets. Throws ExportError (UndatedAssets) when rows
/// lack an acquisition date.
std::vector<DepreciationItem> MakeDepreciationItems(const ScheduleRows& mainRows,
                                                    const ScheduleRows& smallAssetRows,
                                                    Date periodStart, RoundingMode roundingMode);

/// Why a schedule row gives no SISAN item of its own.
enum class ItemLeftOut : std::int32_t {
    /// It gives an item.
    No = 0,
    /// The loader's summary row named "(明細は別途保管)": the small-asset item
    /// stands for it.
    SeparateListRow = 1,
    /// The row has no acquisition date: no file is written.
    NoAcquisitionDate = 2,
    /// An earlier row has no acquisition date: no file is written.
    AfterUndatedAsset = 3,
};

/// Writes the DATA block item by item while the statement load computes the
/// schedule rows, with the same items and order as `MakeDepreciationItems` and
/// `WriteDepreciationItems`: DATA is opened when the writer is made, each main row
/// becomes its SISAN at once, the small assets are summed up and their item
/// closes the block in `Finish`. Made without a document, it decides the
/// items all the same and writes nothing (a look at the schedule before the
/// file is written).
class DepreciationItemWriter : public ScheduleRowSink {
public:
    /// Called with the number of register rows computed so far.
    using Progress = std::function<void(std::int64_t assetsDone)>;

    DepreciationItemWriter(XmlDocumentWriter* doc, Date periodStart, RoundingMode roundingMode,
                           Progress progress = {});
    DepreciationItemWriter(XmlDocumentWriter& doc, Date periodStart, RoundingMode roundingMode,
                           Progress progress = {})
        : DepreciationItemWriter(&doc, periodStart, roundingMode, std::move(progress)) {}

    void addMainRow(const ScheduleRow& row) override;
    void addSmallAssetRow(const ScheduleRow& row) override;
    void assetsDone(std::int64_t count) override;

    /// What became of a main row.
    struct Outcome {
        /// The item's Count in DATA; 0 when the row gives none.
        int count = 0;
        ItemLeftOut leftOut = ItemLeftOut::No;
        /// The item written (empty texts when none).
        DepreciationItem item;
    };
    /// `addMainRow`, telling what became of the row.
    Outcome writeMainRow(const ScheduleRow& row);
    /// `addSmallAssetRow`, giving the asset's share of the small-asset item.
    Money addSmallAsset(const ScheduleRow& row);

    /// Writes the small-asset item when there were small assets. Throws
    /// ExportError (UndatedAssets) when rows lacked an acquisition date (no item is
    /// written after the first of them; the file is not kept).
    void finish();

    /// Items written so far.
    int itemCount() const { return count_; }
    /// The small-asset item as `Finish` writes it; nothing without small assets.
    std::optional<DepreciationItem> smallAssetItem() const;

private:
    void writeItem(const DepreciationItem& item);

    XmlDocumentWriter* doc_;
    XmlDocumentWriter::Node data_;
    Date periodStart_;
    RoundingMode roundingMode_;
    Progress progress_;
    int count_ = 0;
    bool hasSmallAssets_ = false;
    /// The small assets' business shares, each rounded as MakeSmallAssetItem does.
    Money smallAssetSum_;
    UndatedAssets undated_;
};

/// Writes DATA below the root with one SISAN (attribute Count = 1, 2, …) per
/// item; an empty list gives an empty DATA element.
void WriteDepreciationItems(XmlDocumentWriter& doc, const std::vector<DepreciationItem>& items);

} // namespace verda
