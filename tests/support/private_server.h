#pragma once

#include "support/test_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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
        if (script("start") != 0) {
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
    /// connection to it is cut. A server still taking connections afterwards
    /// fails the test rather than letting it go on against a live server.
    void stop() {
        if (!running_) {
            return;
        }
        running_ = false;
        const int status = script("stop");
        if (status != 0 || listening(server_.port)) {
            ADD_FAILURE() << "scripts/fbserver.sh stop " << folder_ << " gave " << status
                          << (listening(server_.port) ? "; the server still listens" : "");
        }
    }

    /// Stops the server's process with SIGSTOP: its connections stay open
    /// and nothing answers on them (a server that hangs, a machine that
    /// froze). thaw() lets it go on; stop() ends a frozen server too.
    void freeze() { signal(SIGSTOP); }
    void thaw() { signal(SIGCONT); }

    bool running() const { return running_; }
    const TestServer& server() const { return server_; }
    /// The server's data root (the only folder its databases may lie in).
    std::filesystem::path dataRoot() const { return folder_ / "data"; }

private:
    /// Runs scripts/fbserver.sh; spawned with an environment made here, as
    /// the test process has threads of the client library and of Qt.
    int script(const char* command) const {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("VERDA_DB_ACCOUNT_FILE=") &&
                !entry.starts_with("VERDA_FBSERVER_LIFETIME=")) {
                env.emplace_back(entry);
            }
        }
        env.emplace_back(std::string("VERDA_DB_ACCOUNT_FILE=") + VERDA_FBSERVER_ACCOUNT_FILE);
        env.emplace_back("VERDA_FBSERVER_LIFETIME=30m");
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const std::string dir = folder_.string();
        std::string bash = "bash";
        std::string script = VERDA_FBSERVER_SCRIPT;
        std::string verb = command;
        std::string folder = dir;
        std::string udr = VERDA_FBSERVER_UDR_FOLDER;
        char* argv[] = {bash.data(),   script.data(), verb.data(),
                        folder.data(), udr.data(),    nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, "/bin/bash", nullptr, nullptr, argv, envp.data()) != 0) {
            return 127;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    /// Sends a signal to the server's process: the child of the `timeout`
    /// process that server.pid records.
    void signal(int signal) const {
        pid_t parent = 0;
        std::ifstream(folder_ / "server.pid") >> parent;
        ASSERT_GT(parent, 0) << "no server.pid in " << folder_;
        pid_t server = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string text;
            if (!std::getline(stat, text)) {
                continue;
            }
            // After the command name in parentheses: state, parent, ...
            const std::size_t close = text.rfind(')');
            if (close == std::string::npos) {
                continue;
            }
            char state = 0;
            long ppid = 0;
            std::istringstream rest(text.substr(close + 1));
            if (rest >> state >> ppid && ppid == parent) {
                server = static_cast<pid_t>(std::stol(entry.path().filename().string()));
            }
        }
        ASSERT_GT(server, 0) << "no server process below " << parent;
        ASSERT_EQ(::kill(server, signal), 0);
    }

    /// Whether something takes connections on the loopback port.
    static bool listening(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) {
            return false;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool taken =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return taken;
    }

    std::filesystem::path folder_;
    TestServer server_;
    bool running_ = false;
};

} // namespace verda::test
