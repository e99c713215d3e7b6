/*
 * Builds the data module's services from the context around one shared error reporter, and gathers
 * the facts that reporter writes into error logs.
 */
#include "data/data_module.h"

namespace verda {

DataModule::DataModule(AppContext& context, UserInteraction& ui)
    : context_(context), reporter_(ui, context.fatalError, {}), connections_(context, reporter_),
      variables_(connections_, reporter_), session_(context, connections_, reporter_),
      maintenance_(context, connections_, session_, reporter_),
      settingsReader_(context, connections_, variables_, reporter_),
      stateFile_(context, connections_, variables_, reporter_) {
    // The reporter asks for its facts through this callback at report time, so each log records
    // the operator, host and data version current then, not at construction.
    reporter_.setFactsSource([this] { return errorReportFacts(); });
}

DataModule::~DataModule() = default;

ErrorReportFacts DataModule::errorReportFacts() const {
    ErrorReportFacts facts;
    facts.logFolder = context_.appFolders.logFolder;
    facts.installationFolder = context_.appFolders.installationFolder;
    facts.computerName = context_.appFolders.machineName;
    facts.operatorCode = context_.signedOnOperator.code;
    facts.serial = context_.installationSerial;
    facts.programVersion = context_.programVersion;
    facts.host = context_.connectionSettings.host;
    // The database name is read from the data-set connection as it stands when the report is made.
    facts.databaseName = connections_.dataSetDatabase().databaseName();
    facts.dataVersion = context_.currentDataSet.dataVersion;
    facts.connectionKind = context_.connectionSettings.kind;
    return facts;
}

} // namespace verda
