#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace verda {

/// What an export failure is; the values are the series' export error codes.
enum class ExportErrorCode : std::int32_t {
    /// The statement could not be loaded completely ("科目の集計処理に失敗しました。").
    StatementNotLoaded = 1,
    /// A statement item without a print name.
    EmptyPrintName = 2,
    /// Register rows without an acquisition date.
    UndatedAssets = 4,
    /// The two notices of the series: the run ends with an information box
    /// and writes nothing.
    Notice = 6,
    OtherNotice = 16,
    /// A business prefix or function id without a BASIC form.
    UnknownBusinessPrefix = 256,
};

/// True for the codes that end a run with a notice instead of an error.
constexpr bool IsNotice(ExportErrorCode code) {
    return code == ExportErrorCode::Notice || code == ExportErrorCode::OtherNotice;
}

/// A failure of the export that the export run reports to the person itself:
/// message, detail and a code that decides the box and the run's result
/// (notices are information, everything else an error).
class ExportError : public std::runtime_error {
public:
    ExportError(const std::string& message, ExportErrorCode code, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)), code_(code) {}

    const std::string& detail() const { return detail_; }
    ExportErrorCode code() const { return code_; }

private:
    std::string detail_;
    ExportErrorCode code_;
};

} // namespace verda
