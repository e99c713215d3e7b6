#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// The operator signed on to the accounting system.
struct SignedOnOperator {
    /// Group number x 10000 + operator number; 0 when nobody is signed on.
    std::int32_t code = 0;
    std::string name;
    /// JOBLEVEL of the operator; 9 is the administrator level.
    std::int32_t authorityLevel = 0;
    /// OPERATOR.JIMUSHO = 1: an operator of the office itself.
    bool officeFlag = false;
    std::int32_t groupNumber = 0;
    /// OPERATOR.MYNUMBER_ADM = 1: the operator administers individual
    /// numbers; false when the column cannot be read.
    bool myNumberAdministrator = false;
    /// Client/server kinds: the share folder of the data server (the drive
    /// of the system folder and the share folder name); empty standalone.
    std::string serverSharePath;
};

} // namespace verda
