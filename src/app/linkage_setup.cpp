#include "app/linkage_setup.h"

#include "data/app_context.h"
#include "data/data_set_settings.h"
#include "export/export_setup.h"
#include "export/installed_product.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"

namespace verda {

std::unique_ptr<DepreciationExporter> CreateExporter(const AppContext& context,
                                                     const std::string& programPath,
                                                     std::int32_t hostParameter,
                                                     const std::string& hostOutputFile) {
    const ApplicationInfo& info = context.appInfo;
    const RegistryStore registry;
    ExportSetup setup;
    setup.programPath = programPath;
    setup.commonAppDataFolder = CommonAppDataFolder();
    setup.homeDir = info.zaimuHomeDir;
    setup.productName =
        ReadInstalledProductValue(registry, info.regKey, info.zaimuRegKey, "Product");
    setup.productVersion =
        ReadInstalledProductValue(registry, info.regKey, info.zaimuRegKey, "Version");
    return std::make_unique<DepreciationExporter>(setup, hostParameter, hostOutputFile);
}

ExportConditions MakeExportConditions(const CurrentDataSet& dataSet) {
    const DataSetSettings& a = dataSet.accInf;
    ExportConditions c;
    c.dataFolder = dataSet.dataFolder;
    c.clientName = a.tradeName;
    c.fiscalYear = a.fiscalYear;
    c.periodStart = a.periodStart;
    c.periodEnd = a.periodEnd;
    c.closingDay = a.sime;
    c.dataType = DataTypeFromCode(a.dataType);
    c.codeType = a.codeType;
    c.incomeKind = 0;
    if (c.dataType == DataType::Individual) {
        c.incomeKind = a.codeType == 2 ? 3 : a.codeType == 4 ? 4 : 1;
    }
    // Only individual data reach the export, so the rounding mode is always
    // the data set's.
    c.roundingMode = a.roundingMode;
    return c;
}

std::string IndividualDataProblem(const ExportConditions& conditions) {
    if (conditions.dataType == DataType::Individual) {
        return {};
    }
    return "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r";
}

} // namespace verda
