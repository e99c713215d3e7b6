/*
 * Splits a data folder path into its components and reads the number, and the component after it,
 * that follow the first DATA or CB_DATA component.
 */
#include "data/data_folder_parts.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "platform/paths.h"

#include <algorithm>
#include <vector>

namespace verda {

DataFolderParts SplitDataFolder(const std::string& folder) {
    const std::string native = WithoutTrailingSeparator(ToNativePath(folder));
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Running while start is at most the size takes the last component too; "X/DATA/12/A" in
    // native form yields X, DATA, 12 and A, so rec is 12 and afterRec is A.
    while (start <= native.size()) {
        const std::size_t end = std::min(native.find(kPathSeparator, start), native.size());
        parts.push_back(native.substr(start, end - start));
        start = end + 1;
    }
    DataFolderParts result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string upper = AsciiUpper(parts[i]);
        if (upper != "DATA" && upper != "CB_DATA") {
            continue;
        }
        if (i + 1 < parts.size()) {
            result.rec = StrToIntDef(parts[i + 1], 0);
        }
        if (i + 2 < parts.size()) {
            result.afterRec = parts[i + 2];
        }
        // Only the first matching component counts; a folder ending in DATA leaves rec 0 and
        // afterRec empty.
        break;
    }
    return result;
}

} // namespace verda
