#include "db/db_text_p.h"
#include "db/fb_api_p.h"

#include <ibase.h>
#include <vector>

namespace verda::db_detail {

Firebird::IMaster* Master() {
    static Firebird::IMaster* master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util() {
    return Master()->getUtilInterface();
}

DbError MakeDbError(const Firebird::IStatus* status) {
    const intptr_t* errors = status->getErrors();
    std::int64_t code = 0;
    if (errors != nullptr && errors[0] == isc_arg_gds) {
        code = errors[1];
    }
    int sqlCode = errors != nullptr ? static_cast<int>(isc_sqlcode(errors)) : 0;
    // A lost connection may come second, after the code of the call that
    // met it.
    bool connectionLost = false;
    for (const intptr_t* item = errors; item != nullptr && *item != isc_arg_end;) {
        const intptr_t kind = item[0];
        if (kind == isc_arg_gds && engine_code::IsConnectionLostCode(item[1])) {
            connectionLost = true;
        }
        // Every item is a kind and one value, but for counted strings.
        item += kind == isc_arg_cstring ? 3 : 2;
    }

    std::vector<char> buffer(4096);
    Util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()),
                         const_cast<Firebird::IStatus*>(status));
    std::string text(buffer.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return DbError(code, sqlCode, EngineTextToUtf8(text),
                   connectionLost ? ConnectionFault::Lost : ConnectionFault::None);
}

} // namespace verda::db_detail
