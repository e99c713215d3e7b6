/*
 * Starts a processing module by program id: the registry's factory creates the object, the
 * launcher checks it implements IProcessModule, passes the split parameter lines plus a FormStyle
 * line, runs it and then hands the object its own ownership. The busy cursor doubles as the guard
 * against a second launch while one runs, and slot() wraps the launch for the program's
 * ModuleLauncher.
 */
#include "selection/process_module_launcher.h"

#include "common/user_interaction.h"
#include "selection/busy_cursor.h"
#include "selection/i_process_module.h"
#include "selection/parameter_lines.h"
#include "selection/process_module_registry.h"

#include <memory>

namespace verda {

namespace {

/// Restores the normal cursor however the launch ends.
class CursorRestore {
public:
    explicit CursorRestore(BusyCursor& cursor) : cursor_(cursor) {}
    // Runs on every return after setBusy and during exception unwinding, so the cursor does not
    // stay busy.
    ~CursorRestore() { cursor_.restore(); }
    CursorRestore(const CursorRestore&) = delete;
    CursorRestore& operator=(const CursorRestore&) = delete;

private:
    BusyCursor& cursor_;
};

} // namespace

std::optional<std::int32_t>
ProcessModuleLauncher::launchProcessModule(const std::string& programId, std::int32_t launchKind,
                                           const std::string& parameterText) {
    if (programId.empty()) {
        return std::nullopt;
    }
    // Another launch (or long work) is under way.
    if (cursor_.isBusy()) {
        return std::nullopt;
    }
    cursor_.setBusy();
    CursorRestore restore(cursor_);
    std::unique_ptr<ProcessModuleObject> instance;
    if (const ProcessModuleRegistry::Factory* factory = registry_.find(programId)) {
        instance = (*factory)();
    }
    // Null both when no factory is registered for the id and when the created object lacks
    // IProcessModule; the object is then destroyed with instance.
    auto* module = dynamic_cast<IProcessModule*>(instance.get());
    if (module == nullptr) {
        ui_.ask({MessageKind::Error,
                 "処理を起動するためのインターフェースが実装されていません。\r"
                 "ライブラリのロードに失敗した可能性があります。",
                 Buttons::Ok,
                 {},
                 Answer::Ok});
        return std::nullopt;
    }
    const bool modal = launchKind == 1;
    ParameterLines lines = SplitParameterText(parameterText);
    // Added after the caller's lines; since modules take the first line of a key, a FormStyle
    // already in parameterText would come first.
    lines.push_back("FormStyle=" + std::to_string(modal ? 2 : 0));
    module->setParams(lines);
    const std::int32_t result = module->run(modal);
    // The raw pointer is taken first because moving instance leaves it empty.
    ProcessModuleObject* raw = instance.get();
    raw->adoptSelf(std::move(instance));
    return result;
}

ModuleLauncher ProcessModuleLauncher::slot() {
    // Captures this, so the launcher must outlive every copy of the slot.
    return [this](const std::string& id, std::int32_t kind, const std::string& text) {
        return launchProcessModule(id, kind, text);
    };
}

} // namespace verda
