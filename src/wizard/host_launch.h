#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

/// What the tax-return application passed on the command line when it
/// started the wizard: its window, the message it wants back at the end, the
/// function number to hand back with it and the output file. All zero and
/// empty when the wizard was started by hand.
struct HostLaunch {
    std::uint32_t window = 0;
    std::uint32_t message = 0;
    std::int32_t functionNumber = 0;
    std::string outputFile;
    /// The fields came from the command line: the program runs for the host
    /// whatever number its window has (0 included).
    bool fromCommandLine = false;

    /// True when the host started the program.
    bool hostStarted() const { return window != 0 || fromCommandLine; }
};

/// How the command line was understood.
enum class HostArgumentsStatus {
    /// No arguments: a normal wizard.
    None,
    /// One argument "window,message,function,path".
    Host,
    /// Another number of arguments (for example a path with blanks the host
    /// did not quote).
    WrongCount,
    /// One of the three numbers is not a decimal integer of its range.
    NotANumber,
};

struct HostArguments {
    HostArgumentsStatus status = HostArgumentsStatus::None;
    HostLaunch launch;
};

/// The text shown before the program ends for a command line it cannot use.
inline constexpr const char* kInvalidArgumentsMessage =
    "不正な引数が渡されました。\r\rアプリケーションを強制終了します。";

/// Reads the program's arguments (without the program name). The one
/// argument is cut at every "," into fields: window, message and function
/// number as decimal integers, then the output path unchanged; a missing
/// field is empty (and so not a number), fields after the fourth are
/// ignored. Any number of the window's range is accepted, 0 included.
HostArguments ParseHostArguments(const std::vector<std::string>& arguments);

} // namespace verda
