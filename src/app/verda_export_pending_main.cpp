/*
 * Only answers --version with the build version; other arguments print the usage line and return
 * 2.
 */
#include "app/build_info.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("verda-export %s\n", verda::kProgramVersion);
        return 0;
    }
    std::fprintf(stderr, "usage: verda-export --version\n");
    return 2;
}
