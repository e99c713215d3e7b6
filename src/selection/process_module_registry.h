#pragma once

#include "selection/process_module_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace verda {

/// The processing modules of the program: a module class and its program id
/// at the same position. Filled once while the program starts.
class ProcessModuleRegistry {
public:
    using Factory = std::function<std::unique_ptr<ProcessModuleObject>()>;

    /// Adds the pair unless the class is registered already (under any id).
    void registerProcessModule(std::type_index moduleClass, std::string programId, Factory factory);
    template <typename T>
    void registerProcessModule(std::string programId, Factory factory) {
        registerProcessModule(std::type_index(typeid(T)), std::move(programId), std::move(factory));
    }

    /// The factory of the first entry whose id equals programId ignoring
    /// ASCII case; null when none.
    const Factory* find(std::string_view programId) const;
    /// The id registered for a class; empty when none.
    std::string programIdOf(std::type_index moduleClass) const;

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::type_index moduleClass;
        std::string programId;
        Factory factory;
    };
    std::vector<Entry> entries_;
};

} // namespace verda
