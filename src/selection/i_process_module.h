#pragma once

#include "selection/parameter_lines.h"

#include <cstdint>

namespace verda {

/// The interface every processing module implements. The launcher calls
/// setParams first and Run second.
class IProcessModule {
public:
    virtual ~IProcessModule() = default;

    /// Runs the module; modal runs return the module's close result, a
    /// modeless run returns once the module is shown. -1 when the module was
    /// not created completely.
    virtual std::int32_t run(bool modal) = 0;
    /// Key=value lines; each module reads the keys it knows (the first line
    /// of a key wins).
    virtual void setParams(const ParameterLines& lines) = 0;
};

} // namespace verda
