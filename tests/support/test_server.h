#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace verda::test {

/// The Firebird server of the test run, started by scripts/fbserver.sh
/// (CTest fixture "fbserver"), which writes what clients need into
/// DIR/server.env; VERDA_FBSERVER_ENV names that file. By hand:
///
///     bash scripts/fbserver.sh start /tmp/fbs build/udr
///     export VERDA_FBSERVER_ENV=/tmp/fbs/server.env
struct TestServer {
    /// "127.0.0.1"
    std::string host;
    int port = 0;
    /// host/port as the client library takes it before ":path".
    std::string address;
    /// The only folder the server opens databases in and its file
    /// operations reach.
    std::filesystem::path dataRoot;
    /// The database user of the local settings and its password.
    std::string user;
    std::string password;

    /// The connection string of a database file on the server.
    std::string databaseName(const std::filesystem::path& file) const {
        return address + ":" + file.string();
    }

    /// The server of this run; nullopt with the reason in `why`.
    static std::optional<TestServer> find(std::string& why) {
        const char* envFile = std::getenv("VERDA_FBSERVER_ENV");
        if (envFile == nullptr || *envFile == '\0') {
            why = "VERDA_FBSERVER_ENV is not set: run the test through ctest (fixture fbserver) "
                  "or start scripts/fbserver.sh and set it to DIR/server.env";
            return std::nullopt;
        }
        return read(envFile, why);
    }

    /// The server whose facts scripts/fbserver.sh wrote to envFile.
    static std::optional<TestServer> read(const std::string& envFile, std::string& why) {
        const auto env = readPairs(envFile, '=');
        if (env.empty()) {
            why = "cannot read " + envFile + ": the server did not start";
            return std::nullopt;
        }
        TestServer s;
        s.host = value(env, "VERDA_FBSERVER_HOST");
        s.port = std::atoi(value(env, "VERDA_FBSERVER_PORT").c_str());
        s.address = value(env, "VERDA_FBSERVER_ADDRESS");
        s.dataRoot = value(env, "VERDA_FBSERVER_DATA_ROOT");
        const auto account = readPairs(value(env, "VERDA_FBSERVER_ACCOUNT"), '=');
        s.user = value(account, "User");
        s.password = value(account, "Password");
        if (s.address.empty() || s.dataRoot.empty() || s.user.empty()) {
            why = envFile + " is incomplete";
            return std::nullopt;
        }
        return s;
    }

private:
    static std::map<std::string, std::string> readPairs(const std::string& path, char sep) {
        std::map<std::string, std::string> pairs;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const auto at = line.find(sep);
            if (at != std::string::npos && line.front() != '[' && line.front() != ';') {
                pairs[line.substr(0, at)] = line.substr(at + 1);
            }
        }
        return pairs;
    }
    static std::string value(const std::map<std::string, std::string>& pairs,
                             const std::string& key) {
        const auto it = pairs.find(key);
        return it == pairs.end() ? std::string() : it->second;
    }
};

} // namespace verda::test
