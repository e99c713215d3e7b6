#pragma once

#include "selection/busy_cursor.h"

namespace verda {

/// A BusyCursor that only remembers the state (programs without windows,
/// tests).
class FlagBusyCursor : public BusyCursor {
public:
    bool isBusy() const override { return busy_; }
    void setBusy() override { busy_ = true; }
    void restore() override { busy_ = false; }

private:
    bool busy_ = false;
};

} // namespace verda
