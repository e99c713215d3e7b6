#include "selection/process_module_registry.h"

namespace verda {

namespace {

bool SameId(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void ProcessModuleRegistry::RegisterProcessModule(std::type_index moduleClass,
                                                  std::string programId, Factory factory) {
    for (const Entry& e : entries_) {
        if (e.moduleClass == moduleClass) {
            return;
        }
    }
    entries_.push_back({moduleClass, std::move(programId), std::move(factory)});
}

const ProcessModuleRegistry::Factory*
ProcessModuleRegistry::Find(std::string_view programId) const {
    for (const Entry& e : entries_) {
        if (SameId(e.programId, programId)) {
            return &e.factory;
        }
    }
    return nullptr;
}

std::string ProcessModuleRegistry::ProgramIdOf(std::type_index moduleClass) const {
    for (const Entry& e : entries_) {
        if (e.moduleClass == moduleClass) {
            return e.programId;
        }
    }
    return {};
}

} // namespace verda
