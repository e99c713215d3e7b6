// verda-rendo: the wizard that writes the intermediate file for the income-tax
// return application. Started by hand without arguments, or by the tax
// application with one argument "window,message,function,path".

#include "app/build_info.h"
#include "wizard/rendo_program.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: verda-rendo [WINDOW,MESSAGE,FUNCTION,PATH]\n"
    "       verda-rendo --help | --version\n"
    "\n"
    "Starts the wizard that writes the intermediate file of an individual's\n"
    "accounting data set for the income-tax return application. Started by\n"
    "hand it takes no argument; the tax-return application passes one:\n"
    "its window, the message it wants back at the end, the function number\n"
    "and the output file. Qt's own options (-platform, -style, ...) are\n"
    "accepted. The accounting system's AppInfo.ini is read from the folder\n"
    "VERDA_PROGRAM_DIR names, else from the program's own folder.\n"
    "SIGTERM and SIGINT close the wizard as a cancellation.\n"
    "Exit status: 0 the wizard ended (the host hears how), 1 start-up\n"
    "refused or failed, 2 usage error or an unusable runtime folder.\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before the window system is asked for a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("verda-rendo %s\n", verda::kProgramVersion);
            return 0;
        }
    }
    return verda::RunRendoProgram(argc, argv);
}
