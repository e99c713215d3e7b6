/*
 * Keeps the grid's data place in step with the chosen index: load and choose hand the place's
 * record number to the grid, which holds it, and rec reads it back from there.
 */
#include "selection/data_place_choice.h"

#include "data/operator_session.h"
#include "selection/data_selection_grid.h"
#include "selection/selection_services.h"

namespace verda {

void DataPlaceChoice::load() {
    if (grid_.standalone()) {
        return;
    }
    // The remembered place, else the default place 0.
    places_.load(services_.context, services_.connections, services_.reporter);
    index_ = places_.indexOfRec(services_.operatorSession.sysDef().dataPlaceRec);
    // A remembered record missing from the list falls back to record 0.
    if (index_ < 0) {
        index_ = places_.indexOfRec(0);
    }
    grid_.setDataPlace(places_.recAt(index_));
}

bool DataPlaceChoice::choose(int index) {
    if (grid_.standalone() || index < 0 || index >= static_cast<int>(places_.places().size())) {
        return false;
    }
    index_ = index;
    grid_.setDataPlace(places_.recAt(index));
    grid_.loadAndFilter();
    return true;
}

std::int32_t DataPlaceChoice::rec() const {
    return grid_.dataPlace();
}

} // namespace verda
