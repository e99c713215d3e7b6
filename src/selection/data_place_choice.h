#pragma once

#include "datalist/data_places.h"

#include <cstdint>

namespace verda {

class DataSelectionGrid;
struct SelectionServices;

/// The choice of the data place whose list the grid shows (client/server
/// kinds; standalone operation has none).
class DataPlaceChoice {
public:
    /// services and grid outlive the choice.
    DataPlaceChoice(const SelectionServices& services, DataSelectionGrid& grid)
        : services_(services), grid_(grid) {}

    /// Reads the data places and shows the operator's remembered place, else
    /// the default place 0.
    void load();
    /// Shows the list of the place at an index of places(): loaded,
    /// filtered and filled again. False (nothing changes) outside the list
    /// or in standalone operation.
    bool choose(int index);

    /// The data places load read (empty in standalone operation).
    const DataPlaces& places() const { return places_; }
    /// The index of the shown place in places() (-1: none).
    int index() const { return index_; }
    /// The record number of the shown place (0, the default place, when none
    /// is chosen).
    std::int32_t rec() const;

private:
    const SelectionServices& services_;
    DataSelectionGrid& grid_;
    DataPlaces places_;
    int index_ = -1;
};

} // namespace verda
