#pragma once

#include "data/data_set_settings.h"

#include <string>
#include <vector>

namespace verda {

class EraTable;

/// The facts of the open data set as the wizard's data page lists them,
/// "key=value" lines in this order: "データ区分=" with the data type name
/// (and "／" and the code type name when there is one); "会社名=" (data type
/// 1) or "データ名=" (data type 2) with the trade name, no line for other
/// types; "会計年度=%d期"; "会計期間=" with the period (era form when japaneseEra).
std::vector<std::string> DataInfoLines(const CurrentDataSet& dataSet, const EraTable& eras,
                                       bool japaneseEra);

} // namespace verda
