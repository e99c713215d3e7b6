/*
 * Wipes secret text with explicit_bzero, and sets or reads the process's dumpable flag through
 * prctl.
 */
#include "platform/secrets.h"

#include <cstring>
#include <sys/prctl.h>

namespace verda {

void ClearSecret(std::string& text) {
    if (!text.empty()) {
        ::explicit_bzero(text.data(), text.size());
    }
    text.clear();
}

bool ProtectProcessMemory() {
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

bool ProcessMemoryProtected() {
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace verda
