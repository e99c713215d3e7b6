/*
 * Turns the open data set's settings into the wizard's key=value lines, formatting the period with
 * the given era table. The kind, fiscal-year and period lines always appear; the name line appears
 * only for corporations and individuals.
 */
#include "selection/data_info_lines.h"

#include "datalist/period_text.h"

namespace verda {

std::vector<std::string> DataInfoLines(const CurrentDataSet& dataSet, const EraTable& eras,
                                       bool japaneseEra) {
    const DataSetSettings& inf = dataSet.settings;
    std::vector<std::string> lines;
    lines.push_back("データ区分=" + inf.dataTypeName +
                    (inf.codeTypeName.empty() ? std::string() : "／" + inf.codeTypeName));
    if (inf.dataType == DataType::Corporation) {
        lines.push_back("会社名=" + inf.tradeName);
    } else if (inf.dataType == DataType::Individual) {
        lines.push_back("データ名=" + inf.tradeName);
    }
    lines.push_back("会計年度=" + std::to_string(inf.fiscalYear) + "期");
    lines.push_back("会計期間=" + FormatPeriod(inf.periodStart, inf.periodEnd, eras, japaneseEra));
    return lines;
}

} // namespace verda
