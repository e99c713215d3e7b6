#pragma once

#include <memory>

namespace verda {

/// What a module factory creates: an object that may or may not implement
/// IProcessModule (the launcher asks). After a run the launcher hands the
/// object its own ownership: a module that outlives its run (a modeless
/// window, one kept after closing) keeps itself alive and frees itself when
/// its window closes; the default frees it at once.
class ProcessModuleObject {
public:
    virtual ~ProcessModuleObject() = default;

    /// Takes over the object after Run returned. The default lets it go.
    virtual void adoptSelf(std::unique_ptr<ProcessModuleObject> self) { self.reset(); }
};

} // namespace verda
