#include "wizard/host_window_link.h"

#include "platform/host_window.h"

namespace verda {

namespace {

/// What the host receives when the wizard ended before any result.
constexpr std::int32_t kCloseCodeNoResult = 2;

} // namespace

HostWindowLink::~HostWindowLink() {
    if (started_) {
        finish(kCloseCodeNoResult);
    }
}

void HostWindowLink::start() {
    if (!hostStarted() || started_) {
        return;
    }
    started_ = true;
    DisableHostWindow(launch_.window);
}

void HostWindowLink::finish(std::int32_t closeCode) {
    if (!hostStarted() || finished_) {
        return;
    }
    finished_ = true;
    BringHostWindowToForeground(launch_.window);
    EnableHostWindow(launch_.window);
    PostHostMessage(launch_.window, launch_.message, launch_.functionNumber, closeCode);
}

} // namespace verda
