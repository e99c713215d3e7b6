/*
 * Runs database service actions (validation, backup and restore) and passes their text output to a
 * callback one line at a time. The constructor attaches to the local service manager or a host's.
 * When a ServerWaits is given for a host, it also finds the TCP socket the attach opened, so that
 * a stalled request can be cut. Each action encodes a start block into a byte string. run starts
 * the action and polls isc_info_svc_line until the empty line that ends the output, each call
 * under a WatchedRequest. Moving and destroying detach the service.
 */
#include "db/database_service.h"

#include "db/db_error.h"
#include "db/db_text_p.h"
#include "db/fb_api_p.h"
#include "db/server_waits_p.h"

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <ibase.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace verda {

using db_detail::CallFb;
using db_detail::FbRef;

namespace {

using Builder = FbRef<Firebird::IXpbBuilder>;

// The status with which a validation run ends when it found damage ("Summary
// of validation errors", followed by the counts of each kind of error).
constexpr std::int64_t kValidationSummary = 335740952;

// Splits on newlines and keeps the trailing piece. "a\nb" gives "a" and "b", "a\n" gives "a" and
// "", and empty text gives one empty line.
void EmitLines(const std::string& text, const ServiceOutput& onLine) {
    if (!onLine) {
        return;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        onLine(text.substr(start, end - start));
        start = end + 1;
    }
}

Builder StartBuilder(Firebird::ThrowStatusWrapper* status, unsigned char action) {
    Builder spb(
        db_detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
    spb->insertTag(status, action);
    return spb;
}

// The bytes are copied into a string so the block can outlive the builder, which is released when
// CallFb returns.
std::string Bytes(Firebird::ThrowStatusWrapper* status, const Builder& spb) {
    return std::string(reinterpret_cast<const char*>(spb->getBuffer(status)),
                       spb->getBufferLength(status));
}

/// The TCP sockets the process holds: descriptor and inode.
std::map<int, ino_t> TcpSockets() {
    std::map<int, ino_t> sockets;
    // Reads the Linux per-process descriptor directory. When it cannot be opened the map is empty,
    // and the new socket is then not found.
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return sockets;
    }
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {};
        // Entries that are not whole numbers, such as "." and "..", are skipped, as are
        // descriptors that fstat fails on or that are not sockets.
        if (end == entry->d_name || *end != '\0' || ::fstat(static_cast<int>(fd), &st) != 0 ||
            !S_ISSOCK(st.st_mode)) {
            continue;
        }
        int domain = 0;
        int type = 0;
        socklen_t length = sizeof domain;
        if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) {
            continue;
        }
        length = sizeof type;
        if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0) {
            continue;
        }
        // Only IPv4 and IPv6 stream sockets count, since the service link is TCP.
        if ((domain == AF_INET || domain == AF_INET6) && type == SOCK_STREAM) {
            sockets.emplace(static_cast<int>(fd), st.st_ino);
        }
    }
    ::closedir(dir);
    return sockets;
}

/// The one TCP socket in after that was not in before; -1 when there is
/// not exactly one.
int NewSocket(const std::map<int, ino_t>& before, const std::map<int, ino_t>& after) {
    // A descriptor number reused with a different inode counts as new. Before {5:100} and after
    // {5:200, 7:300} gives two new sockets and so -1, and then no socket can be cut.
    int found = -1;
    for (const auto& [fd, inode] : after) {
        const auto old = before.find(fd);
        if (old != before.end() && old->second == inode) {
            continue;
        }
        if (found >= 0) {
            return -1;
        }
        found = fd;
    }
    return found;
}

} // namespace

DatabaseService::DatabaseService(const ServiceTarget& target) {
    std::string name = "service_mgr";
    // The Local protocol, or an empty host, uses the local service manager.
    const bool onServer = target.protocol == ServiceProtocol::Network && !target.host.empty();
    if (onServer) {
        name = target.host + ":service_mgr";
    }
    // The services interface has no cancel call: the link that the attach
    // opens is found among the process's sockets, to be shut down when the
    // server stops answering.
    const bool watched = onServer && target.serverWaits;
    // The socket list is read before the attach only when the link will be watched, so the extra
    // work is skipped otherwise.
    const std::map<int, ino_t> before = watched ? TcpSockets() : std::map<int, ino_t>();
    service_ = CallFb([&](Firebird::ThrowStatusWrapper* status) {
        Builder spb(db_detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::SPB_ATTACH,
                                                     nullptr, 0));
        // The file names of the actions (database, backup file) are UTF-8.
        spb->insertTag(status, isc_spb_utf8_filename);
        if (!target.user.empty()) {
            spb->insertString(status, isc_spb_user_name, target.user.c_str());
            spb->insertString(status, isc_spb_password, target.password.c_str());
        }
        if (target.connectTimeoutSeconds > 0) {
            spb->insertInt(status, isc_spb_connect_timeout, target.connectTimeoutSeconds);
        }
        FbRef<Firebird::IProvider> provider(db_detail::Master()->getDispatcher());
        return provider->attachServiceManager(status, name.c_str(), spb->getBufferLength(status),
                                              spb->getBuffer(status));
    });
    // Unwatched services keep no waits or server, so their requests wait without a bound.
    if (watched) {
        waits_ = target.serverWaits;
        socket_ = NewSocket(before, TcpSockets());
        server_ = target.host;
        answerTimeoutSeconds_ = target.answerTimeoutSeconds;
    }
}

DatabaseService::~DatabaseService() {
    detach();
}

// exchange leaves the source with no service and socket -1, so its destructor does nothing.
DatabaseService::DatabaseService(DatabaseService&& other) noexcept
    : service_(std::exchange(other.service_, nullptr)), waits_(std::move(other.waits_)),
      socket_(std::exchange(other.socket_, -1)), server_(std::move(other.server_)),
      answerTimeoutSeconds_(other.answerTimeoutSeconds_) {}

DatabaseService& DatabaseService::operator=(DatabaseService&& other) noexcept {
    if (this != &other) {
        detach();
        service_ = std::exchange(other.service_, nullptr);
        waits_ = std::move(other.waits_);
        socket_ = std::exchange(other.socket_, -1);
        server_ = std::move(other.server_);
        answerTimeoutSeconds_ = other.answerTimeoutSeconds_;
    }
    return *this;
}

void DatabaseService::detach() noexcept {
    if (service_ == nullptr) {
        return;
    }
    Firebird::CheckStatusWrapper status(db_detail::Master()->getStatus());
    {
        // The watch covers only the detach call and ends before a failed handle is released.
        const db_detail::WatchedRequest request(waits_, socket_, server_, answerTimeoutSeconds_);
        service_->detach(&status);
    }
    if (status.getState() & Firebird::IStatus::STATE_ERRORS) {
        service_->release();
    }
    status.dispose();
    service_ = nullptr;
    socket_ = -1;
}

// A run that ends with the validation summary status is output, not failure: its text is passed to
// onLine line by line. Any other error propagates.
void DatabaseService::validate(std::string_view databasePath, const ServiceOutput& onLine) {
    std::string path(databasePath);
    std::string spb = CallFb([&](Firebird::ThrowStatusWrapper* status) {
        Builder b = StartBuilder(status, isc_action_svc_repair);
        b->insertString(status, isc_spb_dbname, path.c_str());
        b->insertInt(status, isc_spb_options,
                     isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
        return Bytes(status, b);
    });
    try {
        run(spb, onLine);
    } catch (const DbError& e) {
        if (e.statusCode() != kValidationSummary) {
            throw;
        }
        EmitLines(e.what(), onLine);
    }
}

// Verbose output makes the backup report its progress as lines for onLine.
void DatabaseService::backup(std::string_view databasePath, std::string_view backupPath,
                             const ServiceOutput& onLine) {
    std::string path(databasePath);
    std::string file(backupPath);
    std::string spb = CallFb([&](Firebird::ThrowStatusWrapper* status) {
        Builder b = StartBuilder(status, isc_action_svc_backup);
        b->insertString(status, isc_spb_dbname, path.c_str());
        b->insertString(status, isc_spb_bkp_file, file.c_str());
        b->insertInt(status, isc_spb_options,
                     isc_spb_bkp_ignore_limbo | isc_spb_bkp_no_garbage_collect |
                         isc_spb_bkp_non_transportable);
        b->insertTag(status, isc_spb_verbose);
        return Bytes(status, b);
    });
    run(spb, onLine);
}

// Page size 16384 matches the default of Attachment::create. The replace and create options
// overwrite an existing database file at databasePath.
void DatabaseService::restore(std::string_view backupPath, std::string_view databasePath,
                              const ServiceOutput& onLine) {
    std::string file(backupPath);
    std::string path(databasePath);
    std::string spb = CallFb([&](Firebird::ThrowStatusWrapper* status) {
        Builder b = StartBuilder(status, isc_action_svc_restore);
        b->insertString(status, isc_spb_bkp_file, file.c_str());
        b->insertString(status, isc_spb_dbname, path.c_str());
        b->insertInt(status, isc_spb_res_page_size, 16384);
        b->insertInt(status, isc_spb_res_buffers, 4096);
        b->insertInt(status, isc_spb_options, isc_spb_res_replace | isc_spb_res_create);
        b->insertTag(status, isc_spb_verbose);
        return Bytes(status, b);
    });
    run(spb, onLine);
}

void DatabaseService::run(const std::string& spb, const ServiceOutput& onLine) {
    if (service_ == nullptr) {
        throw DbError("services manager is not attached");
    }
    // Each request waits on the server, watched.
    const auto call = [this](auto&& f) {
        const db_detail::WatchedRequest request(waits_, socket_, server_, answerTimeoutSeconds_);
        try {
            return CallFb(f);
        } catch (const DbError& e) {
            request.rethrow(e);
        }
    };
    call([&](Firebird::ThrowStatusWrapper* status) {
        service_->start(status, static_cast<unsigned>(spb.size()),
                        reinterpret_cast<const unsigned char*>(spb.data()));
    });
    const unsigned char items[] = {isc_info_svc_line};
    // The reply length travels as 16 bits; stay well below it.
    std::vector<unsigned char> buffer(32000);
    for (;;) {
        call([&](Firebird::ThrowStatusWrapper* status) {
            service_->query(status, 0, nullptr, sizeof items, items,
                            static_cast<unsigned>(buffer.size()), buffer.data());
        });
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        bool finished = false;
        // Each reply holds items: an item byte, a two-byte length read low byte first, then that
        // many bytes of text. For example, a length of 5 is followed by five bytes of text.
        while (p < end && *p != isc_info_end) {
            unsigned char item = *p++;
            // Any other item, or a reply cut short before its length, sends the loop back to query
            // again at once.
            if (item != isc_info_svc_line || end - p < 2) {
                // isc_info_truncated or isc_info_data_not_ready: ask again.
                break;
            }
            auto length = static_cast<unsigned>(
                isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p), 2));
            p += 2;
            // An empty line marks the end of the action's output.
            if (length == 0) {
                finished = true;
                break;
            }
            if (static_cast<std::ptrdiff_t>(length) > end - p) {
                throw DbError("service output line is longer than the buffer");
            }
            std::string line(reinterpret_cast<const char*>(p), length);
            p += length;
            if (onLine) {
                // Each line is converted from the engine's encoding to UTF-8 before it is handed
                // on.
                onLine(db_detail::EngineTextToUtf8(line));
            }
        }
        if (finished) {
            return;
        }
    }
}

} // namespace verda
