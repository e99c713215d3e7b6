#pragma once

#include "support/test_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace verda::test {

/// A Firebird server of one test in a folder of its own (scripts/fbserver.sh),
/// which the test may stop in the middle of an operation and start again;
/// the run's shared server (fixture fbserver) is not touched. The databases
/// below its data root stay when it stops; a new start takes a new port.
/// Stopped when destroyed.
class PrivateServer {
public:
    explicit PrivateServer(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~PrivateServer() { stop(); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    /// Starts the server (again) and reads its facts; throws when it does not
    /// start.
    void start() {
        if (Script("start") != 0) {
            throw std::runtime_error("scripts/fbserver.sh start failed in " + folder_.string());
        }
        running_ = true;
        const std::string env = (folder_ / "server.env").string();
        std::string why;
        std::optional<TestServer> found = TestServer::read(env, why);
        if (!found) {
            throw std::runtime_error(why);
        }
        server_ = std::move(*found);
    }

    /// Stops the server and waits until its process has ended: every
    /// connection to it is cut.
    void stop() {
        if (running_) {
            running_ = false;
            Script("stop");
        }
    }

    bool running() const { return running_; }
    const TestServer& server() const { return server_; }
    /// The server's data root (the only folder its databases may lie in).
    std::filesystem::path dataRoot() const { return folder_ / "data"; }

private:
    int Script(const char* command) const {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("VERDA_DB_ACCOUNT_FILE", VERDA_FBSERVER_ACCOUNT_FILE, 1);
            ::setenv("VERDA_FBSERVER_LIFETIME", "30m", 1);
            const std::string dir = folder_.string();
            ::execl("/bin/bash", "bash", VERDA_FBSERVER_SCRIPT, command, dir.c_str(),
                    VERDA_FBSERVER_UDR_FOLDER, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    std::filesystem::path folder_;
    TestServer server_;
    bool running_ = false;
};

} // namespace verda::test
