/*
 * Has a data set chosen in the data selection module and opened with OpenChosenDataSet, going back
 * to the selection after every refusal. openDataSet first stores the current data folder in
 * previousFolder_, then either reopens it (flag 0) or launches the selection through the launcher
 * slot; the selection leaves its choice in the context's current data set. Each refusal puts back,
 * keeps or clears that folder and loops, asking the person through askAgain where the opening
 * supplied a question.
 */
#include "selection/data_set_opener.h"

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "datasets/open_data_set.h"
#include "platform/sjis.h"
#include "selection/selection_services.h"

#include <optional>

namespace verda {

DataSetOpener::DataSetOpener(const SelectionServices& services, UserInteraction& ui,
                             ModuleLauncher launcher, std::int32_t selectionGroup,
                             std::string minimumVersion, std::string majorVersion)
    : services_(services), ui_(ui), launcher_(std::move(launcher)), selectionGroup_(selectionGroup),
      minimumVersion_(std::move(minimumVersion)), majorVersion_(std::move(majorVersion)) {}

std::string DataSetOpener::selectionParameterText(std::int32_t processingType,
                                                  std::int32_t selectionGroup,
                                                  const std::string& majorVersion) {
    // Example: processing type 3, group 2, major "9" gives
    // "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9"; any group other than 1
    // or 2 adds no DataType or CodeType line.
    std::string text = "SyoriType=" + std::to_string(processingType) + "\rJyokenSet=1";
    if (selectionGroup == 2) {
        text += "\rDataType=2\rCodeType=0";
    } else if (selectionGroup == 1) {
        text += "\rDataType=-13\rCodeType=0";
    }
    return text + "\rDataVerMajor=" + majorVersion;
}

bool DataSetOpener::askAgain(const std::string& question) {
    // OK is the default button; any answer other than OK means giving up.
    return ui_.ask({MessageKind::Confirmation, question, Buttons::OkCancel, {}, Answer::Ok}) ==
           Answer::Ok;
}

bool DataSetOpener::openDataSet(std::int32_t processingType, std::uint8_t launchFlag) {
    CurrentDataSet& current = services_.context.currentDataSet;
    // With no data folder there is nothing to reopen, so the selection is launched even when flag
    // 0 was passed.
    if (TrimBlanks(current.dataFolder).empty()) {
        launchFlag = 1;
    }
    current.dataVersion.clear();
    previousFolder_ = current.dataFolder;
    bool chosenNow = false;
    for (int pass = 1;; ++pass) {
        bool gaveUp = false;
        if (launchFlag == 1) {
            const std::optional<std::int32_t> closeCode =
                launcher_ ? launcher_("QxDataSenkaku", 1,
                                      selectionParameterText(processingType, selectionGroup_,
                                                             majorVersion_))
                          : std::nullopt;
            chosenNow = closeCode == kModuleTaskDone;
            gaveUp = !chosenNow;
            // A cancel on a later pass puts back the folder that was current at the start, so the
            // loop tries to reopen it; on the first pass the folder is left as it is.
            if (!chosenNow && pass > 1) {
                current.dataFolder = previousFolder_;
            }
        } else {
            // Reopen the current data set first; every later pass launches.
            launchFlag = 1;
            chosenNow = true;
        }
        // Nothing to open: the result only tells whether the dialog reported a choice.
        if (TrimBlanks(current.dataFolder).empty()) {
            return chosenNow;
        }
        const OpenPassResult opened =
            OpenChosenDataSet(services_.context, services_.dataSets, services_.settingsReader,
                              services_.sharedData, ui_, minimumVersion_);
        switch (opened.step) {
        case OpenStep::Opened:
            return chosenNow;
        case OpenStep::SharedNotReady:
            if (gaveUp) {
                // The selection was cancelled and the data set to fall back
                // on waits on the shared server: offering the selection
                // again would leave the operator no way out.
                current.dataFolder.clear();
                return false;
            }
            // Put back the starting folder and loop; every pass after the first launches the
            // selection.
            current.dataFolder = previousFolder_;
            continue;
        case OpenStep::FatalDatabaseError:
            // Reported; the program ends.
            current.dataFolder.clear();
            return false;
        case OpenStep::PathNotConverted:
            if (!askAgain(opened.question)) {
                current.dataFolder.clear();
                return false;
            }
            // The starting folder is restored before the selection is launched again.
            current.dataFolder = previousFolder_;
            continue;
        default:
            if (!askAgain(opened.question)) {
                current.dataFolder.clear();
                return false;
            }
            // Other refusals keep the folder as it is and go back to the selection once the person
            // agrees.
            continue;
        }
    }
}

} // namespace verda
