/*
 * Supplies the choices of the search dialog's boxes: a fixed table of data kinds, editions built
 * from the OEM flag and the application's major version, and the group's operators read from
 * OPERATOR.
 */
#include "datalist/search_choices.h"

#include "db/statement.h"
#include "db/transaction_guard.h"

#include <exception>

namespace verda {

const std::vector<DataKindChoice>& DataKindChoices() {
    // A function-local static, built on the first call and shared by DataKindIndex.
    static const std::vector<DataKindChoice> choices = {
        {"選択なし", 0, 0},     {"法人", 1, 1},     {"個人(一般)", 2, 1},
        {"個人(不動産)", 2, 2}, {"医療法人", 3, 1}, {"個人(クリニック)", 2, 3},
        {"個人(農業)", 2, 4},
    };
    return choices;
}

int DataKindIndex(std::int32_t dataType, std::int32_t codeType) {
    const std::vector<DataKindChoice>& choices = DataKindChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].dataType == dataType && choices[i].codeType == codeType) {
            return static_cast<int>(i);
        }
    }
    // Index 0 is the "選択なし" entry, so an unknown pair shows as no selection.
    return 0;
}

std::vector<EditionChoice> EditionChoices(std::uint8_t oemFlag, std::int32_t appMajor) {
    std::vector<EditionChoice> editions;
    // Any other oemFlag gets no editions below major 4.
    if (oemFlag == 0) {
        editions = {{"09版", 1, 0}, {"10版", 2, 0}, {"11版", 3, 0}};
    }
    for (std::int32_t major = 4; major <= appMajor; ++major) {
        // The name is major + 8: with appMajor 5 this adds "12版" (4) and "13版" (5). An appMajor
        // below 4 adds nothing.
        editions.push_back({std::to_string(major + 8) + "版", major, 0});
    }
    return editions;
}

std::vector<OperatorChoice> OperatorChoices(Transaction& tr, std::int32_t groupNumber) {
    std::vector<OperatorChoice> operators;
    try {
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement st(tr, "SELECT OPCODE,OPNAME FROM OPERATOR "
                         "WHERE (GROUPID=:GROUPID) AND (OPCODE>=10) ORDER BY OPCODE");
        st.setInt("GROUPID", groupNumber);
        st.open();
        while (st.fetch()) {
            operators.push_back({st.getInt("OPCODE"), st.getText("OPNAME")});
        }
        guard.commit();
    } catch (const std::exception&) {
        operators.clear();
    }
    return operators;
}

} // namespace verda
