/*
 * Switches LC_CTYPE to a UTF-8 encoding: first the environment's locale, then two spellings of the
 * C UTF-8 locale, each accepted only when its codeset reads as UTF-8.
 */
#include "platform/utf8_character_type.h"

#include <clocale>
#include <initializer_list>
#include <langinfo.h>
#include <strings.h>

namespace verda {

namespace {

bool CharacterTypeIsUtf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr &&
           (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
}

} // namespace

bool UseUtf8CharacterType() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && CharacterTypeIsUtf8()) {
        return true;
    }
    // Systems name this locale either way, so both spellings are tried in turn.
    for (const char* name : {"C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && CharacterTypeIsUtf8()) {
            return true;
        }
    }
    return false;
}

} // namespace verda
