#include "data/data_module.h"

#include "data/data_set_state_file.h"
#include "data/report_failures.h"
#include "db/engine_codes.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "platform/ini_file_error.h"
#include "platform/sjis.h"

#include <exception>

namespace verda {

namespace {

/// The report of a state file that cannot be written: names the folder.
std::string StateFileFailureMessage(const std::string& folder) {
    return "データの状態ファイルを書き込めませんでした。\r"
           "データが使用中のまま残るため、フォルダの書き込み権限を確認して下さい。\r"
           "フォルダ: " +
           folder + "\r";
}

} // namespace

DataModule::DataModule(AppContext& context, UserInteraction& ui)
    : context_(context), ui_(ui), reporter_(ui, context.fatalError,
                                            [this] {
                                                if (context_.requestTerminate) {
                                                    context_.requestTerminate();
                                                }
                                            }),
      connections_(context, reporter_), variables_(connections_, reporter_),
      session_(context, connections_, reporter_),
      maintenance_(context, connections_, session_, reporter_),
      settingsReader_(context, connections_, variables_, reporter_) {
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
    facts.databaseName = connections_.dataSetDatabase().databaseName();
    facts.dataVersion = context_.currentDataSet.dataVersion;
    facts.connectionKind = context_.connectionSettings.kind;
    return facts;
}

bool DataModule::connectDataSet(const std::string& host, const std::string& folder,
                                bool markInUse) {
    connections_.dataSetDatabase().detach();
    const std::string h = connections_.resolvedHost(host);
    const std::string f = connections_.resolvedFolder(folder);
    const char* message =
        "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または "
        "使用中の可能性がありますので接続パスを確認して下さい。";
    try {
        connections_.attachDataSet(h, f);
        if (markInUse) {
            DataSetStateFile info(*this);
            DataSetState rec = DataSetStateFile::Clear();
            // Facts that could not be read must not wipe those of the file.
            const bool factsRead = info.GetDataInfoRec(f, rec);
            // A working copy fetched from the shared server stays marked so.
            DataSetStateFile::KeepFileOnlyFacts(info.ReadFile(f), rec);
            rec.status = kDataStatusInUse;
            rec.opCode = context_.signedOnOperator.code;
            rec.operatorName = context_.signedOnOperator.name;
            if (context_.connectionSettings.kind == kLocalConnection) {
                info.WriteIniFile(f, rec,
                                  factsRead ? DataSetStateFile::Section::All
                                            : DataSetStateFile::Section::DataSts);
            }
        }
        return true;
    } catch (const IniFileError& e) {
        // The database is fine; its folder refuses the usage mark.
        connections_.dataSetDatabase().detach();
        reporter_.showErrorDetail(StateFileFailureMessage(f), e.what());
        return false;
    } catch (const DbError& e) {
        reporter_.reportDbError(e, "TDM.fnAccDatConnected", message);
        // A missing or locked file is no sign of damage, and a server that
        // cannot be reached or does not answer validates nothing.
        if (e.statusCode() != engine_code::kIoError && !e.connectionLost() &&
            e.statusCode() != engine_code::kConnectionRejected) {
            maintenance_.runDataCheck(h, f, 0, 1);
        }
    } catch (const std::exception& e) {
        reporter_.showErrorDetail(message, e.what());
    }
    return false;
}

bool DataModule::disconnectDataSet(const std::string& folder, bool writeStatus, bool listUpdate) {
    const std::string f = connections_.resolvedFolder(folder);
    bool statusWritten = true;
    if (writeStatus || listUpdate) {
        DataSetStateFile info(*this);
        DataSetState rec = DataSetStateFile::Clear();
        const bool factsRead = info.GetDataInfoRec(f, rec);
        DataSetStateFile::KeepFileOnlyFacts(info.ReadFile(f), rec);
        if (writeStatus) {
            rec.status = kDataStatusClosed;
            if (context_.connectionSettings.kind == kLocalConnection) {
                try {
                    info.WriteIniFile(f, rec,
                                      factsRead ? DataSetStateFile::Section::All
                                                : DataSetStateFile::Section::DataSts);
                } catch (const std::exception& e) {
                    // The folder would stay marked in use for every later run:
                    // the person is told, and closing goes on.
                    reporter_.showErrorDetail(StateFileFailureMessage(f), e.what());
                    statusWritten = false;
                }
            }
        }
        if (listUpdate && dataListUpdate_) {
            dataListUpdate_(f, rec);
        }
    }
    connections_.dataSetDatabase().detach();
    return statusWritten;
}

std::optional<std::string> DataModule::updateDataInfomation(const std::string& folder,
                                                            const std::string& name,
                                                            std::int32_t updateLock) {
    using Result = std::optional<std::string>;
    return ReportFailures(
        reporter_, "TDM.UpdateDataInfomation", "データ情報の更新に失敗しました。", Result(),
        [&]() -> Result {
            const ConnectionSettings& s = context_.connectionSettings;
            Attachment db;
            db.attach(DatabaseConnections::databaseName(s.kind, connections_.resolvedHost({}),
                                                        folder, connections_.dataSetFile()),
                      connections_.connectParams());
            Transaction tr(db, TransactionKind::ReadCommitted);
            TransactionGuard guard(tr);
            std::string text = TrimBlanks(name);
            if (text.empty()) {
                Statement st(tr, "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1");
                st.open();
                if (st.fetch()) {
                    text = st.getText("ENTTEXT");
                }
                st.close();
            }
            text = TrimBlanks(CutToSjisBytes(text, 40));
            Statement st(tr, "UPDATE ACCDEF1 SET ENTTEXT=:ENTTEXT,DATALOCK=:DATALOCK WHERE REC=1");
            st.setText("ENTTEXT", text);
            st.setInt("DATALOCK", updateLock);
            st.execute();
            guard.commit();
            return text;
        });
}

} // namespace verda
