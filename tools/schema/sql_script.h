#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verda {

class Attachment;

/// Splits an isql-style script into its statements: each ends with the
/// current terminator (";" at first); "SET TERM x ;" changes the terminator
/// (for PSQL bodies). Terminators inside string literals, quoted identifiers
/// and comments do not count. Statements are trimmed; comment-only and empty
/// pieces are dropped; the SET TERM commands themselves are not returned.
std::vector<std::string> SplitSqlScript(std::string_view script);

/// Runs a UTF-8 script on an attached database, each statement in its own
/// transaction (so a table can be filled right after it is created). "COMMIT"
/// statements are skipped; "SET SQL DIALECT", "SET NAMES" and "SET AUTODDL"
/// are ignored. Stops at the first failing statement with DbError, whose
/// message is prefixed with the statement's number and first line.
void RunSqlScript(Attachment& attachment, std::string_view script);

} // namespace verda
