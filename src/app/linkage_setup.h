#pragma once

#include "export/export_conditions.h"
#include "export/linkage_identity.h"

#include <cstdint>
#include <string>

namespace verda {

struct AppContext;
struct CurrentDataSet;

/// The identity of the linkage program in this installation: the program
/// path, the all-users application data folder, the accounting system's
/// home folder and the installed accounting system's product name and
/// version from the registry store (below the key of "RegKey" in
/// [Application], the subkey of "RegKey" in [Zaimu] for major version 9).
/// hostParameter is the function number the host application passed (0
/// when started alone).
LinkageIdentity MakeLinkageIdentity(const AppContext& context, const std::string& programPath,
                                    std::int32_t hostParameter);

/// The linkage conditions of the open data set, as the data page hands them
/// to the exporter: folder, trade name, fiscal year, statement form, the
/// period facts (period, closing day, data type, rounding modes), the income
/// kind (1 general, 3 real estate, 4 agriculture for an individual, else 0).
ExportConditions MakeExportConditions(const CurrentDataSet& dataSet);

/// The text of the refusal of a data set that is not an individual's:
/// "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r".
/// Empty when the conditions name individual data (data type 2).
std::string IndividualDataProblem(const ExportConditions& conditions);

} // namespace verda
