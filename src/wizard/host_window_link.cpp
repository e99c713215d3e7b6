/*
 * Holds the host window for the wizard's run: start disables it once, and finish brings it
 * forward, enables it and posts the close code once. Destruction after a start without a finish
 * sends NoResult.
 */
#include "wizard/host_window_link.h"

#include "platform/host_window.h"

namespace verda {

HostWindowLink::~HostWindowLink() {
    if (started_) {
        finish(CloseCode::NoResult);
    }
}

void HostWindowLink::start() {
    if (!hostStarted() || started_) {
        return;
    }
    started_ = true;
    DisableHostWindow(launch_.window);
}

void HostWindowLink::finish(CloseCode closeCode) {
    if (!hostStarted() || finished_) {
        return;
    }
    finished_ = true;
    BringHostWindowToForeground(launch_.window);
    EnableHostWindow(launch_.window);
    PostHostMessage(launch_.window, launch_.message, launch_.functionNumber,
                    static_cast<std::int32_t>(closeCode));
}

} // namespace verda
