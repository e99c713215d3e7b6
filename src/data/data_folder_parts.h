#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// The parts of a local data folder ".../DATA/<REC>/<next>" (or CB_DATA,
/// matched without regard to case): REC as a number and the component after
/// it as it stands. REC is 0 when the folder has no such component or the
/// component after it is not a number.
struct DataFolderParts {
    std::int32_t rec = 0;
    std::string afterRec;
};

DataFolderParts SplitDataFolder(const std::string& folder);

} // namespace verda
