/*
 * Starts a whole program with its standard streams redirected, waits for it and reports its wall
 * time and the child's peak resident memory; Median reduces the times of repeated Run calls to one
 * figure.
 */
#pragma once

// Whole programs timed as the benchmarks of the export run them.

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Handed to posix_spawn so the child inherits every variable the caller set with setenv
// beforehand.
extern char** environ;

namespace verda::bench {

struct RunResult {
    double seconds = 0;
    long peakKb = 0;
};

// Runs a program to its end with its output thrown away; wall time and peak
// resident memory of the child.
inline RunResult Run(const std::vector<std::string>& args, const std::string& input = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from the given file, or from /dev/null when none is given.
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The clock starts before the spawn, so process start-up counts in the time.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawn does no PATH search, so args[0] must be a path to the program, not a bare name.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // wait4 fills this with the child's usage; on Linux ru_maxrss is in kilobytes, which is why it
    // goes into peakKb unchanged.
    rusage usage{};
    // A signal or any nonzero exit code throws, and the raw wait status goes into the message.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed (status " + std::to_string(status) + ")");
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), usage.ru_maxrss};
}

// Sorts its own copy; it needs at least one value.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For {3, 1, 2, 4}, sorting gives 1 2 3 4, n is 4, and the result is (2 + 3) / 2 = 2.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace verda::bench
