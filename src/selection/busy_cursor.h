#pragma once

namespace verda {

/// The program's mouse cursor as far as the module launcher cares: whether
/// the hourglass shows, and setting and clearing it. The windowed program
/// maps it to the application's override cursor.
class BusyCursor {
public:
    virtual ~BusyCursor() = default;

    virtual bool isBusy() const = 0;
    /// Shows the hourglass.
    virtual void setBusy() = 0;
    /// Shows the normal cursor again.
    virtual void restore() = 0;
};

} // namespace verda
