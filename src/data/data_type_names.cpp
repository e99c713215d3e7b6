/*
 * Turns a data type and a code type into their display names and throws DataSetError for any pair
 * outside the known ones. CombinedTypeName builds on the two lookups.
 */
#include "data/data_type_names.h"

#include "data/data_set_error.h"

namespace verda {

namespace {

constexpr const char* kDataTypeMessage =
    "このプログラムでは、該当のデータタイプを処理することが出来ません。";
constexpr const char* kCodeTypeMessage =
    "このプログラムでは、該当のコードタイプを処理することが出来ません。";

// Builds the message, then "(what=value)": Fail(kCodeTypeMessage, "CodeType", 7) throws the code
// type message followed by "(CodeType=7)". Being noreturn lets the switches end without a return.
[[noreturn]] void Fail(const char* message, const char* what, std::int32_t value) {
    throw DataSetError(std::string(message) + "(" + what + "=" + std::to_string(value) + ")");
}

} // namespace

std::string DataTypeName(std::int32_t dataType) {
    switch (dataType) {
    case 1:
        return "法人";
    case 2:
        return "個人";
    case 3:
        return "医療法人";
    default:
        Fail(kDataTypeMessage, "DataType", dataType);
    }
}

std::string CodeTypeName(std::int32_t dataType, std::int32_t codeType) {
    switch (dataType) {
    case 1:
    case 3:
        // Data types 1 and 3 accept only code type 1, which has no name. Any other code type gets
        // the data type message, not the code type one.
        if (codeType != 1) {
            Fail(kDataTypeMessage, "CodeType", codeType);
        }
        return {};
    case 2:
        switch (codeType) {
        case 1:
            return "一般";
        case 2:
            return "不動産";
        case 3:
            return "クリニック";
        case 4:
            return "農業";
        default:
            Fail(kCodeTypeMessage, "CodeType", codeType);
        }
    default:
        Fail(kDataTypeMessage, "DataType", dataType);
    }
}

std::string CombinedTypeName(std::int32_t dataType, std::int32_t codeType) {
    // The code type lookup runs first, so an unknown data type is thrown from CodeTypeName. For
    // example, (2, 4) gives "個人" + "／" + "農業".
    const std::string codeName = CodeTypeName(dataType, codeType);
    std::string name = DataTypeName(dataType);
    if (!codeName.empty()) {
        name += "／" + codeName;
    }
    return name;
}

} // namespace verda
