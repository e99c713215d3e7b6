/*
 * Keeps module classes with their program ids and factories in registration order; every lookup is
 * a linear scan over the entries.
 */
#include "selection/process_module_registry.h"

#include "common/ascii_case.h"

namespace verda {

void ProcessModuleRegistry::registerProcessModule(std::type_index moduleClass,
                                                  std::string programId, Factory factory) {
    for (const Entry& e : entries_) {
        if (e.moduleClass == moduleClass) {
            // The first registration of a class stays; a later one with another id or factory is
            // dropped.
            return;
        }
    }
    entries_.push_back({moduleClass, std::move(programId), std::move(factory)});
}

const ProcessModuleRegistry::Factory*
ProcessModuleRegistry::find(std::string_view programId) const {
    for (const Entry& e : entries_) {
        if (AsciiLower(e.programId) == AsciiLower(programId)) {
            // The pointer stays valid until entries_ changes through registerProcessModule or
            // clear.
            return &e.factory;
        }
    }
    return nullptr;
}

std::string ProcessModuleRegistry::programIdOf(std::type_index moduleClass) const {
    for (const Entry& e : entries_) {
        if (e.moduleClass == moduleClass) {
            return e.programId;
        }
    }
    return {};
}

} // namespace verda
