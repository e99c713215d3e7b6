#pragma once

#include "selection/busy_cursor.h"

namespace verda {

/// The hourglass as the application's override cursor.
class QtBusyCursor : public BusyCursor {
public:
    bool isBusy() const override;
    void setBusy() override;
    /// Removes every override cursor the launcher or a module set.
    void restore() override;
};

} // namespace verda
