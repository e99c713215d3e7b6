#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// "法人" (1), "個人" (2) or "医療法人" (3). Throws DataSetError with
/// "このプログラムでは、該当のデータタイプを処理することが出来ません。(DataType=n)"
/// for any other data type.
std::string DataTypeName(std::int32_t dataType);

/// Name of the code type: "一般", "不動産", "クリニック", "農業" for code types
/// 1-4 of data type 2; empty for code type 1 of data types 1 and 3. Throws
/// DataSetError: the data type message with "(CodeType=n)" for data types 1
/// and 3 with another code type, "このプログラムでは、該当のコードタイプを
/// 処理することが出来ません。(CodeType=n)" for data type 2 outside 1-4, and the
/// data type message with "(DataType=n)" for other data types.
std::string CodeTypeName(std::int32_t dataType, std::int32_t codeType);

/// The data type name, then "／" and the code type name when there is one,
/// e.g. "個人／農業" or "法人". Throws like CodeTypeName.
std::string CombinedTypeName(std::int32_t dataType, std::int32_t codeType);

} // namespace verda
