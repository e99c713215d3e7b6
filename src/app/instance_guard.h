#pragma once

#include "platform/named_mutex.h"

#include <optional>
#include <string>
#include <string_view>

namespace verda {

/// The single-instance guard of the program entry. The accounting system
/// ("KESTRA000") and its tools ("KESTRA_TOOLS") must not run beside this
/// program, and only one copy of this program may run ("VELDA_RENDO").
class InstanceGuard {
public:
    static constexpr std::string_view kAccountingMutex = "KESTRA000";
    static constexpr std::string_view kToolsMutex = "KESTRA_TOOLS";
    static constexpr std::string_view kProgramMutex = "VELDA_RENDO";

    /// Checks the three mutexes in that order and, when none is held, creates
    /// and holds "VELDA_RENDO" for the guard's life (the process's life in
    /// practice: the lock goes with the process, also when it is killed).
    /// A copy that starts at the same moment and creates the mutex first
    /// wins; the other one is refused as if it had found the mutex.
    /// Throws RuntimeDirError when the runtime folder cannot be used.
    static InstanceGuard acquire();

    /// True when this process holds "VELDA_RENDO" and may run.
    bool acquired() const { return mutex_.has_value(); }

    /// The information message to show when the program may not run (empty
    /// when acquired): "Korvan財務が起動しています。同時に起動することは出来ません。",
    /// "Korvan財務ツールが起動しています。同時に起動することは出来ません。" or
    /// "アプリケーションは既に起動しています。".
    const std::string& refusal() const { return refusal_; }

private:
    std::optional<NamedMutex> mutex_;
    std::string refusal_;
};

} // namespace verda
