#pragma once

#include <exception>
#include <string>

namespace verda {

/// The message for a failure of the export run that the run did not report
/// itself: the path of the intermediate file and the cause in Japanese. A
/// failure that already carries a Japanese text keeps it (with the path);
/// the system's own English texts are never shown.
std::string ExportFailureMessage(const std::string& path, const std::exception& error);

/// The cause of a failure in Japanese: the file error's cause, a shortage of
/// memory, the failure's own Japanese text, else a plain unexpected error.
std::string FailureCause(const std::exception& error);

} // namespace verda
