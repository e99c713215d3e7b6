// verda-test-host <window> <record-file> [--exit-after-post]
// verda-test-host --help | --version
//
// Plays the host window <window> (a 32-bit number): binds its endpoint and
// appends every datagram it receives as one line to <record-file> ("disable",
// "enable", "foreground", "post <message> <wparam> <lparam>"; anything else
// as "invalid <text>"). The record file is created empty before the endpoint
// exists, and "ready" is printed once the endpoint is bound. Runs until
// SIGTERM or SIGINT, or after the first post with --exit-after-post.

#include "app/build_info.h"
#include "common/text_number.h"
#include "platform/host_endpoint.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: verda-test-host WINDOW RECORD-FILE [--exit-after-post]\n"
    "       verda-test-host --help | --version\n"
    "\n"
    "Plays the tax-return application's window WINDOW (a positive number) for\n"
    "the wizard: binds its endpoint in the runtime folder (VERDA_RUNTIME_DIR)\n"
    "and appends each operation it receives to RECORD-FILE as one line.\n"
    "Prints \"ready\" once the endpoint is bound; runs until SIGTERM or\n"
    "SIGINT, or until the first post with --exit-after-post.\n"
    "Exit status: 0 ended, 1 failed, 2 usage error.\n";

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    bool exitAfterPost = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("verda-test-host %s\n", verda::kProgramVersion);
            return 0;
        }
        if (arg == "--exit-after-post") {
            exitAfterPost = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            std::fprintf(stderr, "verda-test-host: 不明なオプションです: %s\n%s", arg.c_str(),
                         kUsage);
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "verda-test-host: ウィンドウと記録ファイルを指定してください。\n%s",
                     kUsage);
        return 2;
    }
    const std::int32_t window = verda::StrToIntDef(positional[0], 0);
    if (window <= 0) {
        std::fprintf(stderr, "verda-test-host: the window must be a positive number\n");
        return 2;
    }
    std::ofstream record(positional[1], std::ios::binary | std::ios::trunc);
    if (!record) {
        std::fprintf(stderr, "verda-test-host: cannot write %s\n", positional[1].c_str());
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    try {
        verda::HostEndpoint endpoint(static_cast<std::uint32_t>(window));
        std::printf("ready\n");
        std::fflush(stdout);
        while (!stopRequested) {
            const auto text = endpoint.receiveText(std::chrono::milliseconds(200));
            if (!text) {
                continue;
            }
            const auto operation = verda::HostOperation::parse(*text);
            record << (operation ? operation->text() : "invalid " + OneLine(*text)) << '\n';
            record.flush();
            if (exitAfterPost && operation && operation->kind == verda::HostOperation::Kind::Post) {
                break;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verda-test-host: %s\n", e.what());
        return 1;
    }
    return 0;
}
