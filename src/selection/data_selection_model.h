#pragma once

#include "datalist/search_condition.h"
#include "datalist/search_condition_table.h"
#include "selection/data_place_choice.h"
#include "selection/data_row_choice.h"
#include "selection/data_row_upkeep.h"
#include "selection/data_selection_grid.h"
#include "selection/parameter_lines.h"
#include "selection/shared_row_actions.h"

#include <cstdint>

namespace verda {

class UserInteraction;
struct SelectionServices;

/// The rules of the data selection dialog without its window. The dialog
/// shows what the parts hold and calls them from its handlers: the grid
/// (rows, sort, filter), the data place, the choice of a row, the upkeep of
/// the rows (refresh, lock, details) and the shared-data tools. The model
/// itself reads the parameters and the operator's search condition when the
/// dialog opens and stores the sort and the operator's settings when it
/// closes.
class DataSelectionModel {
public:
    /// services and ui outlive the model.
    DataSelectionModel(const SelectionServices& services, UserInteraction& ui);

    /// Reads the parameter lines (processing type, window style, forced
    /// condition). Throws SelectionError for a processing type above 5.
    void setParams(const ParameterLines& lines);

    /// Loads the operator's condition, makes the forced one active when the
    /// parameters gave one (keeping the operator's sort), reads the data
    /// places (client/server kinds), loads and filters the list and remembers
    /// the current data folder as the previous one; the dialog opens on it
    /// or, while no data set is current, on the operator's last data folder
    /// (SYSDEF.DATADIR).
    void prepare();

    /// Stores the sort as the operator's sort and writes the operator's
    /// settings (with the current data folder).
    void close();

    DataSelectionGrid& grid() { return grid_; }
    const DataSelectionGrid& grid() const { return grid_; }
    DataPlaceChoice& placeChoice() { return placeChoice_; }
    const DataPlaceChoice& placeChoice() const { return placeChoice_; }
    DataRowChoice& choice() { return choice_; }
    const DataRowChoice& choice() const { return choice_; }
    DataRowUpkeep& upkeep() { return upkeep_; }
    SharedRowActions& shared() { return shared_; }
    const SharedRowActions& shared() const { return shared_; }

    std::uint8_t processingType() const { return processingType_; }
    int formStyle() const { return formStyle_; }
    bool manualFree() const { return manualFree_; }
    const ParameterLines& params() const { return params_; }
    const SearchCondition& savedCondition() const { return saved_; }
    const SearchCondition& forcedCondition() const { return forced_; }
    SearchConditionTable& conditions() { return table_; }

private:
    const SelectionServices& services_;
    ParameterLines params_;
    std::uint8_t processingType_ = 0;
    int formStyle_ = 0;
    bool manualFree_ = false;
    SearchConditionTable table_;
    SearchCondition saved_;
    SearchCondition forced_;
    DataSelectionGrid grid_;
    DataPlaceChoice placeChoice_;
    DataRowChoice choice_;
    DataRowUpkeep upkeep_;
    SharedRowActions shared_;
};

} // namespace verda
