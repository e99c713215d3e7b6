/*
 * Builds values handed between linkage steps: the program identity, from the application
 * information and the registry, and the export conditions of the open data set, plus the refusal
 * text for data that is not an individual's.
 */
#include "app/linkage_setup.h"

#include "data/app_context.h"
#include "data/data_set_settings.h"
#include "export/export_setup.h"
#include "export/installed_product.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"

namespace verda {

LinkageIdentity MakeLinkageIdentity(const AppContext& context, const std::string& programPath,
                                    std::int32_t hostParameter) {
    const ApplicationInfo& info = context.appInfo;
    // Product name and version are read from one registry store below the same pair of keys.
    const RegistryStore registry;
    ExportSetup setup;
    setup.programPath = programPath;
    setup.commonAppDataFolder = CommonAppDataFolder();
    setup.homeDir = info.zaimuHomeDir;
    setup.productName =
        ReadInstalledProductValue(registry, info.regKey, info.zaimuRegKey, "Product");
    setup.productVersion =
        ReadInstalledProductValue(registry, info.regKey, info.zaimuRegKey, "Version");
    return LinkageIdentity(setup, hostParameter);
}

namespace {

/// SYOTOKUSYURUI of an individual's statement form.
std::int32_t IncomeKind(StatementForm form) {
    // Any form outside the three cases falls through the switch to 1, general income.
    switch (form) {
    case StatementForm::General:
        return 1;
    case StatementForm::RealEstate:
        return 3;
    case StatementForm::Agriculture:
        return 4;
    }
    return 1;
}

} // namespace

ExportConditions MakeExportConditions(const CurrentDataSet& dataSet) {
    const DataSetSettings& settings = dataSet.settings;
    ExportConditions c;
    c.dataFolder = dataSet.dataFolder;
    c.clientName = settings.tradeName;
    c.fiscalYear = settings.fiscalYear;
    c.statementForm = settings.statementForm;
    // Only individual data reach the export, so the rounding modes are
    // always the data set's.
    c.period = PeriodFactsOf(settings);
    c.roundingCodeKnown = settings.depreciationRoundingCodeKnown;
    // Only individual data get a non-zero income kind; an individual RealEstate form gives 3, a
    // corporate data set 0.
    c.incomeKind =
        settings.dataType == DataType::Individual ? IncomeKind(settings.statementForm) : 0;
    return c;
}

std::string IndividualDataProblem(const ExportConditions& conditions) {
    // Tests the data type carried in the period facts; any type other than Individual returns the
    // fixed text.
    if (conditions.period.dataType == DataType::Individual) {
        return {};
    }
    return "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r";
}

} // namespace verda
