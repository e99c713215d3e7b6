// The accounting schema's FILEOPERATION and DIRECTORYTEST as procedures of
// the server's UDR engine:
//
//   CREATE OR ALTER PROCEDURE FILEOPERATION (MODE VARCHAR(10),
//       FILEPATH1 VARCHAR(510) CHARACTER SET OCTETS,
//       FILEPATH2 VARCHAR(510) CHARACTER SET OCTETS) RETURNS (WBOOL INTEGER)
//       EXTERNAL NAME 'verda_udr!fileoperation' ENGINE UDR;
//   CREATE OR ALTER PROCEDURE DIRECTORYTEST (MODE VARCHAR(10),
//       FILEPATH1 VARCHAR(510) CHARACTER SET OCTETS) RETURNS (WBOOL INTEGER)
//       EXTERNAL NAME 'verda_udr!directorytest' ENGINE UDR;
//
// Each returns one row: WBOOL 1 when the operation succeeded, 0 when it
// failed, the mode is unknown, a path is no code page 932 text or lies
// outside the server's data root (VERDA_DATA_ROOT of the server process).
#include "platform/sjis.h"
#include "udr/confined_path.h"

#include <firebird/Interface.h>
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <algorithm>
#include <cctype>
#include <firebird/UdrCppEngine.h>
#include <optional>
#include <string>

namespace {

// The mode reaches the module in UTF-8; the engine converts it from the
// database's character set.
constexpr unsigned kUtf8 = 4;
// The paths come as the bytes the program sent: code page 932, read here with
// the program's own table. Through the connection's SJIS_0208 the engine
// would lose the NEC and IBM extensions (①, 髙) and hand over the JIS forms
// of the characters code page 932 reads otherwise (〜 for ～, a backslash,
// which separates folders, for ＼), so that a name found no file or the
// wrong one.
constexpr unsigned kOctets = 1;

template <typename VarChar>
std::string Text(const VarChar& value, FB_BOOLEAN isNull) {
    if (isNull) {
        return {};
    }
    return std::string(value.str, value.length);
}

/// A path in UTF-8, the file system's encoding; nullopt for bytes that are
/// no code page 932 text (no operation finds a file by them).
template <typename VarChar>
std::optional<std::string> Path(const VarChar& value, FB_BOOLEAN isNull) {
    try {
        return verda::SjisToUtf8(Text(value, isNull));
    } catch (const verda::SjisError&) {
        return std::nullopt;
    }
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool RunFileOperation(const std::string& mode, const std::optional<std::string>& path1,
                      const std::optional<std::string>& path2) {
    if (!path1 || !path2) {
        return false;
    }
    const verda::udr::DataRoot root = verda::udr::DataRoot::fromEnvironment();
    const std::string m = Upper(mode);
    if (m == "FEXIST") {
        return verda::udr::FileExists(root, *path1);
    }
    if (m == "FCOPY") {
        return verda::udr::CopyFile(root, *path1, *path2);
    }
    if (m == "FDEL") {
        return verda::udr::DeleteFile(root, *path1);
    }
    return false;
}

bool RunDirectoryTest(const std::string& mode, const std::optional<std::string>& path) {
    if (!path) {
        return false;
    }
    const verda::udr::DataRoot root = verda::udr::DataRoot::fromEnvironment();
    const std::string m = Upper(mode);
    if (m == "DEXIST") {
        return verda::udr::DirectoryExists(root, *path);
    }
    if (m == "MKDIR") {
        return verda::udr::MakeDirectory(root, *path);
    }
    if (m == "RMDIR") {
        return verda::udr::RemoveDirectory(root, *path);
    }
    return false;
}

} // namespace

FB_UDR_BEGIN_PROCEDURE(fileoperation)
FB_UDR_MESSAGE(InMessage,
               (FB_INTL_VARCHAR(40, kUtf8), mode)(FB_INTL_VARCHAR(510, kOctets),
                                                  path1)(FB_INTL_VARCHAR(510, kOctets), path2));
FB_UDR_MESSAGE(OutMessage, (FB_INTEGER, wbool));

FB_UDR_EXECUTE_PROCEDURE {
    done = false;
    out->wboolNull = FB_FALSE;
    out->wbool = RunFileOperation(Text(in->mode, in->modeNull), Path(in->path1, in->path1Null),
                                  Path(in->path2, in->path2Null))
                     ? 1
                     : 0;
}

FB_UDR_FETCH_PROCEDURE {
    if (done) {
        return false;
    }
    done = true;
    return true;
}

bool done = false;
FB_UDR_END_PROCEDURE

FB_UDR_BEGIN_PROCEDURE(directorytest)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(40, kUtf8), mode)(FB_INTL_VARCHAR(510, kOctets), path1));
FB_UDR_MESSAGE(OutMessage, (FB_INTEGER, wbool));

FB_UDR_EXECUTE_PROCEDURE {
    done = false;
    out->wboolNull = FB_FALSE;
    out->wbool =
        RunDirectoryTest(Text(in->mode, in->modeNull), Path(in->path1, in->path1Null)) ? 1 : 0;
}

FB_UDR_FETCH_PROCEDURE {
    if (done) {
        return false;
    }
    done = true;
    return true;
}

bool done = false;
FB_UDR_END_PROCEDURE

FB_UDR_IMPLEMENT_ENTRY_POINT
