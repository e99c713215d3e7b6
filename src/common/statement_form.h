#pragma once

#include <cstdint>
#include <optional>

namespace verda {

/// The three forms of the proprietor's blue-return statement; a data set's
/// CODETYPE names its form.
enum class StatementForm : std::int32_t {
    General = 1,     ///< 一般用: CODETYPE 1 and 3
    RealEstate = 2,  ///< 不動産所得用: CODETYPE 2
    Agriculture = 4, ///< 農業所得用: CODETYPE 4
};

/// The statement form of a stored CODETYPE code; nothing for any code but 1
/// to 4.
constexpr std::optional<StatementForm> StatementFormFromCode(std::int32_t codeType) {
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

} // namespace verda
