#pragma once

#include <cstdint>

namespace verda {

/// Kind of the bookkeeping entity of a data set; the values are the codes of
/// the DATATYPE column.
enum class DataType : std::int32_t {
    /// A code the program does not know; acts as none of the kinds below.
    Unknown = 0,
    Corporation = 1,        ///< 法人
    Individual = 2,         ///< 個人
    MedicalCorporation = 3, ///< 医療法人
};

/// The data type of a stored DATATYPE code; Unknown for any code but 1 to 3.
constexpr DataType DataTypeFromCode(std::int32_t code) {
    switch (code) {
    case static_cast<std::int32_t>(DataType::Corporation):
        return DataType::Corporation;
    case static_cast<std::int32_t>(DataType::Individual):
        return DataType::Individual;
    case static_cast<std::int32_t>(DataType::MedicalCorporation):
        return DataType::MedicalCorporation;
    default:
        return DataType::Unknown;
    }
}

} // namespace verda
