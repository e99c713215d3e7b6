#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// Base of the family's data makers: the load parameters of the account
/// computations with their initial values. The depreciation maker reads none
/// of them.
class AccountingDataMaker {
public:
    virtual ~AccountingDataMaker() = default;

    std::string loadCode1 = " ";
    std::string loadCode2 = " ";
    /// First and last slot of the 16-slot period scale.
    std::int32_t startSlot = 15;
    std::int32_t endSlot = 15;
    std::int32_t option1 = 0;
    std::int32_t option2 = 0;
    std::int32_t monthCount = 12;
};

} // namespace verda
