#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

class Transaction;

/// One entry of the search dialog's data kind box.
struct DataKindChoice {
    std::string text;
    std::int32_t dataType = 0;
    std::int32_t codeType = 0;
};

/// "選択なし" and the six kinds, in the box's order.
const std::vector<DataKindChoice>& DataKindChoices();
/// The box index of a stored pair; 0 for a pair not in the list.
int DataKindIndex(std::int32_t dataType, std::int32_t codeType);

/// One edition of the search dialog's version box.
struct EditionChoice {
    std::string name; ///< "09版", "12版", ...
    std::int32_t major = 0;
    std::int32_t minor = 0;
};

/// The editions known to the system: for the maker's own brand (oemFlag 0)
/// "09版" (1.0), "10版" (2.0), "11版" (3.0); then "%d版" of major + 8 for
/// every major version from 4 up to appMajor.
std::vector<EditionChoice> EditionChoices(std::uint8_t oemFlag, std::int32_t appMajor);

/// An operator of the group for the person box.
struct OperatorChoice {
    std::int32_t code = 0;
    std::string name;
};

/// The group's operators with a code of 10 or above, in code order; empty
/// when the list cannot be read.
std::vector<OperatorChoice> OperatorChoices(Transaction& systemTransaction,
                                            std::int32_t groupNumber);

} // namespace verda
