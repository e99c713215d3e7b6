#include "app/instance_guard.h"

namespace verda {

namespace {

constexpr const char* kAccountingRunning =
    "Korvan財務が起動しています。同時に起動することは出来ません。";
constexpr const char* kToolsRunning =
    "Korvan財務ツールが起動しています。同時に起動することは出来ません。";
constexpr const char* kAlreadyRunning = "アプリケーションは既に起動しています。";

} // namespace

InstanceGuard InstanceGuard::acquire() {
    InstanceGuard guard;
    if (NamedMutex::exists(kAccountingMutex)) {
        guard.refusal_ = kAccountingRunning;
        return guard;
    }
    if (NamedMutex::exists(kToolsMutex)) {
        guard.refusal_ = kToolsRunning;
        return guard;
    }
    NamedMutex mutex(kProgramMutex);
    // Creating reports a holder that existed at that moment, so two copies
    // started together cannot both pass between a test and the creation.
    if (mutex.alreadyExisted()) {
        guard.refusal_ = kAlreadyRunning;
        return guard;
    }
    guard.mutex_.emplace(std::move(mutex));
    return guard;
}

} // namespace verda
