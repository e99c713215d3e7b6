#include "db/db_error.h"
#include "db/db_text_p.h"

#include <memory>
#include <unicode/ucnv.h>

namespace verda::db_detail {
namespace {

// Temporary stand-in until the shared Shift-JIS conversion is available:
// IBM-943 is the Windows code page 932 form of Shift-JIS (with the NEC and
// IBM extensions that appear in Japanese business data).
constexpr const char* kConverterName = "ibm-943_P15A-2003";

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenStrict(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(name, &err));
    if (U_FAILURE(err)) {
        throw DbError(std::string("cannot open text converter ") + name);
    }
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return conv;
}

std::string Convert(const char* toName, const char* fromName, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    ConverterPtr to = OpenStrict(toName);
    ConverterPtr from = OpenStrict(fromName);
    std::string out(text.size() * 2 + 16, '\0');
    UErrorCode err = U_ZERO_ERROR;
    for (;;) {
        err = U_ZERO_ERROR;
        char* target = out.data();
        const char* source = text.data();
        ucnv_convertEx(to.get(), from.get(), &target, out.data() + out.size(), &source,
                       text.data() + text.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                       &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            ucnv_resetToUnicode(from.get());
            ucnv_resetFromUnicode(to.get());
            continue;
        }
        if (U_FAILURE(err)) {
            throw DbError(std::string("text cannot be converted from ") + fromName + " to " +
                          toName);
        }
        out.resize(static_cast<std::size_t>(target - out.data()));
        return out;
    }
}

} // namespace

std::string DbTextToUtf8(std::string_view sjis) {
    return Convert("UTF-8", kConverterName, sjis);
}

std::string Utf8ToDbText(std::string_view utf8) {
    return Convert(kConverterName, "UTF-8", utf8);
}

std::string DbTextToUtf8Lenient(std::string_view sjis) {
    try {
        return DbTextToUtf8(sjis);
    } catch (const DbError&) {
        return std::string(sjis);
    }
}

} // namespace verda::db_detail
