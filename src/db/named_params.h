#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// SQL with ":NAME" parameters rewritten into the engine's positional "?" form.
struct PositionalSql {
    std::string sql;
    /// Upper-case name of each "?" in order; a name may repeat. A "?" that was
    /// already in the text has an empty name.
    std::vector<std::string> names;
};

/// Replaces every ":NAME" (letters, digits, "_" and "$", starting with a letter
/// or "_") by "?". Colons inside string literals, quoted identifiers and
/// comments ("--" to the end of the line, "/* */") are left alone, as is a
/// colon not followed by a name.
PositionalSql ToPositionalSql(std::string_view sql);

} // namespace verda
