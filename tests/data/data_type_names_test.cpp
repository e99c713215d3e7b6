/*
 * Checks the type names. CombinedTypeName gives the data-type name, a full-width slash and the
 * code-type name, as the data type 2 rows show. Data type 1, whose code-type name is empty, stands
 * alone. Pairs outside the table throw DataSetError.
 */
#include "data/data_set_error.h"
#include "data/data_type_names.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(DataTypeNames, NamesOfTheTable) {
    struct Row {
        int dataType;
        int codeType;
        const char* combined;
    };
    const Row rows[] = {
        {1, 1, "法人"},         {2, 1, "個人／一般"},
        {2, 2, "個人／不動産"}, {2, 3, "個人／クリニック"},
        {2, 4, "個人／農業"},   {3, 1, "医療法人"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.combined);
        EXPECT_EQ(CombinedTypeName(r.dataType, r.codeType), r.combined);
    }
    EXPECT_EQ(DataTypeName(2), "個人");
    EXPECT_EQ(CodeTypeName(1, 1), "");
}

TEST(DataTypeNames, TypesOutsideTheTableFailWithTheirMessages) {
    const std::string dataTypeText =
        "このプログラムでは、該当のデータタイプを処理することが出来ません。";
    const std::string codeTypeText =
        "このプログラムでは、該当のコードタイプを処理することが出来ません。";
    struct Row {
        int dataType;
        int codeType;
        std::string message;
    };
    // Data type 2 with a bad code type gets the code-type text. Data types 1 and 3 with a code
    // type they lack get the data-type text with "(CodeType=n)". Unknown data types add
    // "(DataType=n)".
    const Row rows[] = {
        {2, 5, codeTypeText + "(CodeType=5)"}, {2, 0, codeTypeText + "(CodeType=0)"},
        {4, 1, dataTypeText + "(DataType=4)"}, {0, 1, dataTypeText + "(DataType=0)"},
        {1, 2, dataTypeText + "(CodeType=2)"}, {3, 4, dataTypeText + "(CodeType=4)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        try {
            CombinedTypeName(r.dataType, r.codeType);
            ADD_FAILURE() << "no failure";
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.what(), r.message);
        }
    }
    EXPECT_THROW(DataTypeName(4), DataSetError);
}

} // namespace
} // namespace verda
