#pragma once

#include <cstdint>

namespace verda {

/// Engine status codes (the first code of a status vector, DbError::statusCode())
/// that the program acts on. The explanations shown with every code are in
/// data/db_error_explanation.cpp.
namespace engine_code {

/// Wrong parameters for attaching to or creating a database.
inline constexpr std::int64_t kBadConnectParameters = 335544325;
/// An internal consistency check failed in the engine.
inline constexpr std::int64_t kInternalConsistencyCheck = 335544333;
/// File input/output error: a missing, locked or unreachable database file.
inline constexpr std::int64_t kIoError = 335544344;
/// The network connection to the database server was lost.
inline constexpr std::int64_t kNetworkConnectionLost = 335544721;

} // namespace engine_code

} // namespace verda
