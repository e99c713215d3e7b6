#pragma once

#include "data/data_set_state.h"
#include "datasets/data_folder_check.h"
#include "selection/module_launcher.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

class DataSelectionGrid;
class UserInteraction;
struct DataListRow;
struct DataSelectionGridRow;
struct SelectionServices;

/// Close results of the data selection.
enum class DataSelectionResult : std::int32_t {
    /// No result: as the answer of closeQuery the window stays open; as the
    /// code a window was closed with, a cancellation.
    None = 0,
    Chosen = 1,
    Cancelled = 2,
    ExitConfirmed = 3,
};

/// The choice of a data set in the data selection: the checks of a chosen
/// row or folder, a new data set made in an empty folder, and the fall-back
/// to the previous data set when the dialog closes without a choice.
class DataRowChoice {
public:
    /// services, grid and ui outlive the choice.
    DataRowChoice(const SelectionServices& services, DataSelectionGrid& grid, UserInteraction& ui)
        : services_(services), grid_(grid), ui_(ui) {}

    /// The processing type of the parameters (3: the wizard's choice of a
    /// data set; 2 and 4 choose an empty target place; 1 and 3 fall back to
    /// the previous folder).
    void setProcessingType(std::uint8_t type) { processingType_ = type; }
    /// The data folder that was current when the dialog was prepared.
    void setPreviousFolder(std::string folder) { previousFolder_ = std::move(folder); }
    const std::string& previousFolder() const { return previousFolder_; }
    /// The folder of the row being chosen (empty when refused).
    const std::string& candidateFolder() const { return candidateFolder_; }

    /// Selection of a grid row (F12, Enter, double click). Usable when the
    /// row was accepted: the current data folder is set and the dialog closes
    /// with a choice. Otherwise the dialog stays open (a damaged row is
    /// marked in memory); NoDataFile also stands for a new data set that was
    /// not made.
    FolderCheckResult select(const DataSelectionGridRow& row);
    /// Whether F12 chooses: not on a damaged row, not while the grid is
    /// disabled, and (standalone) not on a row kept on the shared server
    /// unless shared data are handled automatically.
    bool canSelect(const DataSelectionGridRow* focused, bool gridEnabled) const;
    /// Captions of ESC, F1..F8 and F12 in processing type 3.
    std::vector<std::string> functionCaptions(const DataSelectionGridRow* focused,
                                              bool gridEnabled) const;

    /// Checks a folder before it becomes the data set (the shared check of
    /// the start-up). An empty folder in the maintenance types throws
    /// SelectionError.
    FolderCheckResult checkDataFolder(const std::string& folder);
    /// The state of a folder's data set (0 when the data file is missing);
    /// with messages, a state that forbids choosing shows the state box.
    DataStatus checkDataState(const std::string& folder, bool messages);

    /// Closing with a result other than 1 falls back to the previous folder
    /// (processing type 3): a usable previous data set becomes current again;
    /// one whose data file has gone is reported ("前回、選択したデータは削除され
    /// ています。"). Returns the close result to use.
    DataSelectionResult closeQuery(DataSelectionResult result);

    /// The program's launcher slot, used by the new-data procedure.
    void setModuleLauncher(ModuleLauncher launcher) { launcher_ = std::move(launcher); }
    const ModuleLauncher& moduleLauncher() const { return launcher_; }

private:
    bool fileExists(const std::string& folder) const;
    void newData(const DataListRow& row);

    const SelectionServices& services_;
    DataSelectionGrid& grid_;
    UserInteraction& ui_;
    std::uint8_t processingType_ = 0;
    std::string previousFolder_;
    std::string candidateFolder_;
    std::string candidatePath_;
    ModuleLauncher launcher_;
};

} // namespace verda
