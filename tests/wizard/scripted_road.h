#pragma once

#include "common/user_interaction.h"
#include "data/local_settings_file.h"
#include "wizard/wizard_road.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace verda::test {

/// The program behind the wizard window as the window tests need it: the
/// data selection hands over a prepared data set, the export run gives a
/// chosen result, and every call the window makes is counted. The sign-on
/// uses a real local settings file.
class ScriptedRoad : public WizardRoad {
public:
    // `settingsFile` receives `connection` by reference, which works only because `connection` is
    // declared before `settingsFile` and so is constructed first.
    explicit ScriptedRoad(const std::string& settingsPath)
        : settingsFile(settingsPath, connection, DbAccount{"SYSDBA", "pw"}) {}

    std::string windowCaption() const override {
        return "所得税のヴェルダ from Korvan財務（減価償却）";
    }
    std::string sourceName() const override { return "Korvan財務"; }
    std::string targetName() const override { return "所得税のヴェルダ（減価償却）"; }
    std::string linkageKind() const override { return "ST_G"; }
    std::string defaultOutputFile() const override { return defaultOutput; }

    // The setup carries pointers to this object's `connection` and `settingsFile` and a lambda
    // capturing `this`, so this road must outlive any model built from it.
    SignOnSetup signOnSetup() override {
        return {"ヴェルダ連動コンポーネント", &connection, &settingsFile, "zaltozaimu/data",
                [this](const SignOnAttempt& attempt) {
                    // The attempt is stored before the check runs, so refused attempts are counted
                    // too.
                    attempts.push_back(attempt);
                    // Without a `logonCheck`, every attempt signs on.
                    return logonCheck ? logonCheck(attempt) : SignOnReaction::SignedOn;
                }};
    }
    bool afterSignOn() override {
        ++afterSignOnCalls;
        return operatorSettingsRead;
    }
    void signOnFailed() override { ++signOnFailedCalls; }

    bool selectDataSet() override {
        ++selections;
        // With no `nextChoice`, `current` keeps its previous value and false is returned.
        if (!nextChoice) {
            return false;
        }
        current = *nextChoice;
        return true;
    }
    const CurrentDataSet& currentDataSet() const override { return current; }
    bool showsJapaneseEra() const override { return japaneseEra; }
    const EraTable& eras() const override { return eraTable; }

    std::string handOverDataSet() override {
        ++handOvers;
        // A snapshot: later selections do not change `summaryFacts` until the next hand-over.
        handedOver = current;
        return handOverWarning;
    }
    // Before any hand-over, these fields come from a default-constructed `CurrentDataSet`.
    SummaryFacts summaryFacts() const override {
        SummaryFacts facts;
        facts.clientName = handedOver.settings.tradeName;
        facts.fiscalYear = handedOver.settings.fiscalYear;
        facts.periodStart = handedOver.settings.periodStart;
        facts.periodEnd = handedOver.settings.periodEnd;
        facts.showsJapaneseEra = japaneseEra;
        return facts;
    }
    void setOutputFile(const std::string& path) override { outputFile = path; }
    ExportResult runExport(UserInteraction& ui) override {
        ++exports;
        // Recorded so a test can compare the export's thread with its own.
        exportThread = std::this_thread::get_id();
        if (duringExport) {
            duringExport();
        }
        // The throw comes after `duringExport`, so the hook still runs, and it skips the notice.
        if (exportThrows) {
            throw std::runtime_error("ディスクの空き容量が足りません。");
        }
        if (!exportNotice.empty()) {
            ui.inform(exportNotice);
        }
        return exportResult;
    }
    std::optional<WrittenFileFigures> writtenFileFigures() const override {
        // Figures exist only for a successful, non-throwing export; the path is whatever
        // `setOutputFile` last set, empty if it was never called.
        if (exportResult != ExportResult::Success || exportThrows) {
            return std::nullopt;
        }
        return WrittenFileFigures{outputFile, 1234, 1233, Money::fromYen(1234567)};
    }
    ScheduleReport buildSchedule(UserInteraction& /*ui*/) override {
        // Counted before the throw, so a failing build is still counted.
        ++scheduleBuilds;
        if (scheduleThrows) {
            throw std::runtime_error("no schedule");
        }
        return {};
    }
    void releaseAtClose() override { ++releases; }

    /// An individual's data set of the general form.
    static CurrentDataSet individualDataSet() {
        CurrentDataSet data;
        data.dataFolder = "/var/lib/verda/zaltozaimu/data/1/0";
        data.settings.dataType = DataType::Individual;
        data.settings.dataTypeName = "個人";
        data.settings.statementForm = StatementForm::General;
        data.settings.codeTypeName = "一般";
        data.settings.tradeName = "山田商店";
        data.settings.fiscalYear = 6;
        data.settings.periodStart = Date::ymd(2024, 1, 1);
        data.settings.periodEnd = Date::ymd(2024, 12, 31);
        return data;
    }

    // Must stay declared before `settingsFile`; see the constructor.
    ConnectionSettings connection;
    LocalSettingsFile settingsFile;
    std::function<SignOnReaction(const SignOnAttempt&)> logonCheck;
    std::vector<SignOnAttempt> attempts;
    bool operatorSettingsRead = true;
    std::string defaultOutput = "/home/kei/Documents/Verda/st.xml";
    std::optional<CurrentDataSet> nextChoice;
    CurrentDataSet current;
    CurrentDataSet handedOver;
    bool japaneseEra = false;
    EraTable eraTable = EraTable::builtIn();
    std::string handOverWarning;
    std::string outputFile;
    ExportResult exportResult = ExportResult::Success;
    /// Runs inside the export, on the thread the export runs on.
    std::function<void()> duringExport;
    std::thread::id exportThread;
    std::string exportNotice;
    bool exportThrows = false;
    bool scheduleThrows = false;
    int scheduleBuilds = 0;

    // Call counters, each bumped on entry to its method, before any outcome is decided.
    int afterSignOnCalls = 0;
    int signOnFailedCalls = 0;
    int selections = 0;
    int handOvers = 0;
    int exports = 0;
    int releases = 0;
};

} // namespace verda::test
