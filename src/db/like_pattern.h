#pragma once

#include <string>
#include <string_view>

namespace verda {

/// A text as the literal part of a LIKE pattern written with
/// "ESCAPE '\'": the wildcards "%" and "_" and the escape character itself
/// are each preceded by "\".
std::string EscapeLike(std::string_view text);

} // namespace verda
