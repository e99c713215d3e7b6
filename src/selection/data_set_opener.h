#pragma once

#include "selection/module_launcher.h"

#include <cstdint>
#include <string>

namespace verda {

struct SelectionServices;
class UserInteraction;

/// The wizard's loop that has a data set chosen in the data selection and
/// opens it, offering the selection again after every refusal until a data
/// set is open or the person gives up. Each opening pass is the start-up's
/// OpenChosenDataSet; the data-set-open flag is the program context's.
class DataSetOpener {
public:
    /// selectionGroup, minimumVersion and majorVersion come from the
    /// exporter (2, "9.0.0" and "9" for this linkage kind).
    DataSetOpener(const SelectionServices& services, UserInteraction& ui, ModuleLauncher launcher,
                  std::int32_t selectionGroup, std::string minimumVersion,
                  std::string majorVersion);

    /// The data selection's parameter text, lines joined by CR:
    /// "SyoriType=%d", "JyokenSet=1", for selection group 2 "DataType=2" and
    /// for group 1 "DataType=-13" (each with "CodeType=0"), "DataVerMajor=%s".
    static std::string selectionParameterText(std::int32_t processingType,
                                              std::int32_t selectionGroup,
                                              const std::string& majorVersion);

    /// Launches the data selection (launchFlag 1; 0 reopens the current data
    /// folder first) and opens the chosen data set. True when the data set
    /// that ended up open was chosen in the dialog; false when cancelled,
    /// given up with the data folder cleared, or the previous data set
    /// reopened.
    bool openDataSet(std::int32_t processingType, std::uint8_t launchFlag);

    /// The data folder that was current when openDataSet began.
    const std::string& previousFolder() const { return previousFolder_; }

private:
    bool askAgain(const std::string& question);

    const SelectionServices& services_;
    UserInteraction& ui_;
    ModuleLauncher launcher_;
    std::int32_t selectionGroup_;
    std::string minimumVersion_;
    std::string majorVersion_;
    std::string previousFolder_;
};

} // namespace verda
