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

    std::vector<char> buffer(4096);
    Util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()),
                         const_cast<Firebird::IStatus*>(status));
    std::string text(buffer.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return DbError(code, sqlCode, DbTextToUtf8Lenient(text));
}

} // namespace verda::db_detail
