/*
 * Turns a path on a CIFS or NFS mount into the "//server/share/rest" form by matching it against
 * the mount table of /proc/self/mountinfo. The deepest mount point that contains the path wins.
 * Its file system type decides whether the path is rewritten, and its source gives the server
 * part. A path on any other mount comes back as given.
 */
#include "platform/universal_name.h"

#include "platform/paths.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace verda {
namespace {

/// mountinfo escapes blanks and backslashes as octal "\040".
std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "\040" becomes 4 * 8 = 32, a blank; a backslash not followed by three octal digits is
        // copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") {
        return true;
    }
    // The "/" after the prefix keeps a mount "/mnt/acct" from claiming "/mnt/acct2/x".
    return path == mountPoint ||
           (path.size() > mountPoint.size() &&
            path.compare(0, mountPoint.size(), mountPoint) == 0 && path[mountPoint.size()] == '/');
}

} // namespace

std::string UniversalNameWithMounts(std::string_view path, std::string_view mountInfo) {
    const std::string native = WithoutTrailingSeparator(ToNativePath(path));
    std::string bestMount;
    std::string bestType;
    std::string bestSource;
    std::istringstream lines{std::string(mountInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                        std::istream_iterator<std::string>()};
        std::size_t dash = 0;
        while (dash < fields.size() && fields[dash] != "-") {
            ++dash;
        }
        // A line without "-" leaves dash at fields.size() and is skipped, as is a line with no
        // source after the type.
        if (fields.size() < 5 || dash + 2 >= fields.size()) {
            continue;
        }
        const std::string mountPoint = Unescape(fields[4]);
        // The >= test lets a later line with an equally long mount point replace an earlier one.
        if (!IsUnder(native, mountPoint) || mountPoint.size() < bestMount.size()) {
            continue;
        }
        bestMount = mountPoint;
        bestType = fields[dash + 1];
        bestSource = Unescape(fields[dash + 2]);
    }
    const bool cifs = bestType == "cifs" || bestType == "smb3" || bestType == "smbfs";
    const bool nfs = bestType == "nfs" || bestType == "nfs4";
    if (!cifs && !nfs) {
        return std::string(path);
    }
    std::string share = ToNativePath(bestSource);
    if (nfs) {
        const auto colon = bestSource.find(':');
        if (colon == std::string::npos) {
            return std::string(path);
        }
        // The NFS source "fs1:/export/acct" becomes "//fs1/export/acct".
        share =
            "//" + bestSource.substr(0, colon) + ToNativePath("/" + bestSource.substr(colon + 1));
    } else {
        // ToNativePath folds a CIFS source such as "//fs1/acct" to "/fs1/acct", so one "/" is put
        // back.
        share = "/" + WithoutTrailingSeparator(share); // "//server/share"
    }
    // With mount "/mnt/acct" and source "//fs1/acct", the path "/mnt/acct/data/a.xml" gives
    // "//fs1/acct/data/a.xml".
    const std::string rest = bestMount == "/" ? native : native.substr(bestMount.size());
    return WithoutTrailingSeparator(share) + rest;
}

std::string UniversalName(std::string_view path) {
    std::ifstream in("/proc/self/mountinfo");
    // An unreadable mount table reads as empty, and the path then comes back unchanged.
    const std::string mounts((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    return UniversalNameWithMounts(path, mounts);
}

} // namespace verda
