// verda-test-host <window> <record-file> [--exit-after-post]
//
// Plays the host window <window> (a 32-bit number): binds its endpoint and
// appends every datagram it receives as one line to <record-file> ("disable",
// "enable", "foreground", "post <message> <wparam> <lparam>"; anything else
// as "invalid <text>"). The record file is created empty before the endpoint
// exists, and "ready" is printed once the endpoint is bound. Runs until
// SIGTERM or SIGINT, or after the first post with --exit-after-post.

#include "common/text_number.h"
#include "platform/host_endpoint.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

namespace {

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
    const bool exitAfterPost = argc == 4 && std::strcmp(argv[3], "--exit-after-post") == 0;
    if (argc != 3 && !exitAfterPost) {
        std::fprintf(stderr, "usage: verda-test-host <window> <record-file> [--exit-after-post]\n");
        return 2;
    }
    const std::int32_t window = verda::StrToIntDef(argv[1], 0);
    if (window <= 0) {
        std::fprintf(stderr, "verda-test-host: the window must be a positive number\n");
        return 2;
    }
    std::ofstream record(argv[2], std::ios::binary | std::ios::trunc);
    if (!record) {
        std::fprintf(stderr, "verda-test-host: cannot write %s\n", argv[2]);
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
            const auto operation = verda::HostOperation::Parse(*text);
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
