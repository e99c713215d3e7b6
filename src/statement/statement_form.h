#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace verda {

/// The three forms of the proprietor's blue-return statement.
enum class StatementForm {
    General,     ///< 一般用: CODETYPE 1 and 3
    RealEstate,  ///< 不動産所得用: CODETYPE 2
    Agriculture, ///< 農業所得用: CODETYPE 4
};

/// The form of a data set's CODETYPE; nothing for any other code.
inline std::optional<StatementForm> StatementFormOf(std::int32_t codeType) {
    switch (codeType) {
    case 1:
    case 3:
        return StatementForm::General;
    case 2:
        return StatementForm::RealEstate;
    case 4:
        return StatementForm::Agriculture;
    default:
        return std::nullopt;
    }
}

/// Detail rows of the printed depreciation schedule (without the totals row).
inline std::size_t ScheduleDetailRows(StatementForm form) {
    return form == StatementForm::RealEstate ? 12 : 11;
}

} // namespace verda
