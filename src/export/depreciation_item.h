#pragma once

#include "common/date.h"
#include "common/money.h"
#include "export/xml_document_writer.h"
#include "statement/schedule_row.h"

#include <array>
#include <cstdint>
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
    static const std::array<Field, 26>& Fields();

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

/// All items of the DATA block: the main rows in order (without a summary
/// row named "(明細は別途保管)"), then the small-asset item when there are
/// small assets. Throws ExportError (code 4, "資産名:<name>") for a row
/// without acquisition date.
std::vector<DepreciationItem> MakeDepreciationItems(const ScheduleRows& mainRows,
                                                    const ScheduleRows& smallAssetRows,
                                                    Date periodStart, RoundingMode roundingMode);

/// Writes DATA below the root with one SISAN (attribute Count = 1, 2, …) per
/// item; an empty list gives an empty DATA element.
void WriteDepreciationItems(XmlDocumentWriter& doc, const std::vector<DepreciationItem>& items);

} // namespace verda
