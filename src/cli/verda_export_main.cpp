#include "app/build_info.h"
#include "app/linkage_session.h"
#include "app/stop_signals.h"
#include "cli/console_interaction.h"
#include "cli/export_batch.h"
#include "common/ascii_case.h"
#include "data/db_account.h"
#include "export/schedule_files.h"
#include "platform/known_folders.h"
#include "platform/secrets.h"
#include "platform/utf8_character_type.h"
#include "printing/schedule_pages.h"

#include <QGuiApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace {

using verda::ExportBatchOptions;

constexpr const char* kUsage =
    "usage: verda-export --data-folder DIR --operator CODE [--output FILE]\n"
    "                    [--server HOST] [--function N] [--password-stdin]\n"
    "                    [--schedule FILE [--schedule-utf8]] [--shared auto|off]\n"
    "       verda-export --clear-state --data-folder DIR --operator CODE [--server HOST]\n"
    "                    [--password-stdin]\n"
    "       verda-export --all --output-dir DIR --operator CODE [--report FILE]\n"
    "                    [--report-utf8] [--schedule csv|html|pdf [--schedule-utf8]]\n"
    "                    [--shared auto|off]\n"
    "                    [--server HOST] [--function N] [--password-stdin]\n"
    "       verda-export --help | --version\n"
    "\n"
    "Writes the intermediate file of one accounting data set of an individual,\n"
    "with the checks of the wizard. The password comes from VERDA_PASSWORD,\n"
    "from standard input with --password-stdin, or from a prompt on a terminal.\n"
    "Without --output the file is the one the series settings (Verda.ini) name.\n"
    "The accounting system's AppInfo.ini is read from the folder\n"
    "VERDA_PROGRAM_DIR names, else from the program's own folder.\n"
    "--shared auto fetches a shared data set from the shared server first and\n"
    "stores it back at the end; the default is the data selection's choice.\n"
    "Exit status: 0 written, 3 finished with a notice, 4 export failed,\n"
    "1 refused, 2 usage or start-up error, 128 + the signal number when\n"
    "SIGINT or SIGTERM stopped the run before the file was written.\n"
    "--clear-state clears the data set's \"使用中\" mark left by a run that ended\n"
    "abnormally (the operator recorded in it or an administrator) and exports\n"
    "nothing: 0 cleared, 1 refused.\n"
    "--schedule writes the depreciation schedule of the same run beside the\n"
    "file: CSV (Shift_JIS, CRLF; UTF-8 with --schedule-utf8), HTML or the\n"
    "printed pages as PDF (no display needed) by the name's extension.\n"
    "--all writes one file per data set of the data list that the operator\n"
    "may use into DIR, named after its number and name, with a summary and a\n"
    "CSV report (Shift_JIS, CRLF; UTF-8 with --report-utf8; default\n"
    "DIR/連動結果.csv). Exit status with --all: 0 every data set written,\n"
    "5 some refused or ended with a notice, 4 some failed, 1 sign-on refused\n"
    "or an empty list, 2 usage error, 128 + the signal number when a stop\n"
    "ended the run before the last data set.\n";

/// The road's state as the signal thread sees it.
std::atomic<verda::ExportBatch*> g_batch{nullptr};
/// The terminal settings to restore when a signal ends the password prompt.
std::atomic<bool> g_echoOff{false};
termios g_savedTerminal{};

struct ParsedArguments {
    ExportBatchOptions options;
    bool passwordStdin = false;
    bool help = false;
    bool version = false;
    std::string error;
};

ParsedArguments Parse(int argc, char** argv) {
    ParsedArguments parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A value never looks like an option: "--output --all" is a
        // forgotten value, not a file named "--all" ("./-name" names one).
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc || argv[i + 1][0] == '-') {
                parsed.error = std::string(arg) + " には値を指定してください。";
                return;
            }
            into = argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else if (arg == "--data-folder") {
            value(parsed.options.dataFolder);
        } else if (arg == "--operator") {
            value(parsed.options.operatorCode);
        } else if (arg == "--output") {
            value(parsed.options.outputFile);
        } else if (arg == "--schedule") {
            value(parsed.options.scheduleFile);
        } else if (arg == "--all") {
            parsed.options.all = true;
        } else if (arg == "--output-dir") {
            value(parsed.options.outputDir);
        } else if (arg == "--report") {
            value(parsed.options.reportFile);
        } else if (arg == "--report-utf8") {
            parsed.options.reportUtf8 = true;
        } else if (arg == "--schedule-utf8") {
            parsed.options.scheduleUtf8 = true;
        } else if (arg == "--server") {
            value(parsed.options.server);
        } else if (arg == "--function") {
            std::string text;
            value(text);
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || n < 0 || n > 0x7FFFFFFF) {
                parsed.error = "--function には数値を指定してください。";
            } else {
                parsed.options.functionNumber = static_cast<std::int32_t>(n);
            }
        } else if (arg == "--shared") {
            std::string text;
            value(text);
            if (text == "auto") {
                parsed.options.sharedAutoTransfer = true;
            } else if (text == "off") {
                parsed.options.sharedAutoTransfer = false;
            } else if (parsed.error.empty()) {
                parsed.error = "--shared には auto または off を指定してください。";
            }
        } else if (arg == "--clear-state") {
            parsed.options.clearState = true;
        } else if (arg == "--password-stdin") {
            parsed.passwordStdin = true;
        } else if (arg == "--password") {
            parsed.error = "パスワードはコマンドラインでは受け付けません。VERDA_PASSWORD、"
                           "--password-stdin または入力プロンプトを使用してください。";
        } else if (arg.size() > 1 && arg.front() == '-') {
            parsed.error = "不明なオプションです: " + std::string(arg);
        } else {
            parsed.error = "不明な引数です: " + std::string(arg);
        }
        if (!parsed.error.empty()) {
            return parsed;
        }
    }
    if (parsed.help || parsed.version) {
        return parsed;
    }
    const ExportBatchOptions& o = parsed.options;
    if (o.clearState && (o.all || !o.outputFile.empty() || !o.scheduleFile.empty() ||
                         o.sharedAutoTransfer || o.functionNumber != 0)) {
        // Clearing the state neither fetches, stores nor exports anything.
        parsed.error = "--clear-state は --all、--output、--schedule、--shared、--function と"
                       "同時には指定できません。";
    } else if (o.all) {
        if (!o.dataFolder.empty() || !o.outputFile.empty()) {
            parsed.error = "--all には --data-folder と --output は指定できません"
                           "（--output-dir を指定してください）。";
        } else if (o.outputDir.empty()) {
            parsed.error = "--all には --output-dir を指定してください。";
        }
    } else if (!o.outputDir.empty() || !o.reportFile.empty() || o.reportUtf8) {
        parsed.error = "--output-dir、--report、--report-utf8 は --all と共に指定してください。";
    } else if (o.dataFolder.empty()) {
        parsed.error = "--data-folder を指定してください。";
    }
    if (!parsed.error.empty()) {
        return parsed;
    }
    if (parsed.options.operatorCode.empty()) {
        parsed.error = "--operator を指定してください。";
    }
    return parsed;
}

/// Overwrites a text of the environment block with zeros.
void ClearEnvironmentText(char* text) {
    ::explicit_bzero(text, std::strlen(text));
}

/// One line of standard input without its line end; false at end of input.
bool ReadLine(std::string& line) {
    line.clear();
    if (!std::getline(std::cin, line)) {
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

/// The password of the operator, from the sources in their order; false when
/// none gives one.
bool ReadPassword(bool fromStdin, std::string& password) {
    if (fromStdin) {
        return ReadLine(password);
    }
    if (char* env = std::getenv("VERDA_PASSWORD")) {
        password = env;
        // The copy is the only one kept: the environment's text is wiped.
        ClearEnvironmentText(env);
        ::unsetenv("VERDA_PASSWORD");
        return true;
    }
    if (::isatty(STDIN_FILENO) == 0) {
        return false;
    }
    std::fputs("パスワード: ", stderr);
    std::fflush(stderr);
    termios quiet{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0;
    if (terminal) {
        quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        g_echoOff.store(true);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = ReadLine(password);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        g_echoOff.store(false);
    }
    std::fputs("\n", stderr);
    return read;
}

/// SIGINT and SIGTERM: before the road holds anything the process ends at
/// once; afterwards the road is asked to stop, and releases the data set and
/// the sign-on on its way out.
void OnStopSignal(int signal) {
    if (verda::ExportBatch* batch = g_batch.load()) {
        batch->requestStop(signal);
        return;
    }
    if (g_echoOff.load()) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    }
    ::_exit(128 + signal);
}

} // namespace

int main(int argc, char** argv) {
    // The operator's and the database's passwords live in this process: no
    // core dump and no other process may read them.
    verda::ProtectProcessMemory();
    verda::DbAccount::takeEnvironmentPassword();
    // Paths are UTF-8; the database client reads them in the character
    // type's encoding, which it takes at its first use.
    verda::UseUtf8CharacterType();
    // Before any other thread exists (the database engine starts its own).
    verda::BlockStopSignals();
    verda::StartStopSignalThread(OnStopSignal);

    const ParsedArguments parsed = Parse(argc, argv);
    if (parsed.help) {
        std::fputs(kUsage, stdout);
        return verda::ExitStatusCode(verda::ExportExitStatus::Written);
    }
    if (parsed.version) {
        std::printf("verda-export %s\n", verda::kProgramVersion);
        return verda::ExitStatusCode(verda::ExportExitStatus::Written);
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "verda-export: %s\n%s", parsed.error.c_str(), kUsage);
        return verda::ExitStatusCode(verda::ExportExitStatus::Usage);
    }

    verda::ConsoleInteraction ui(std::cerr);
    verda::LinkageSession session(ui, verda::ApplicationProgramPath(), verda::kProgramVersion);
    try {
        if (session.acquireInstance() != verda::InstanceCheck::Acquired) {
            // Another copy runs, or the runtime folder cannot be used.
            return verda::ExitStatusCode(verda::ExportExitStatus::Usage);
        }
    } catch (const std::exception& error) {
        ui.error(error.what());
        return verda::ExitStatusCode(verda::ExportExitStatus::Usage);
    }

    ExportBatchOptions options = parsed.options;
    options.progressTerminal = ::isatty(STDERR_FILENO) != 0;
    if (!ReadPassword(parsed.passwordStdin, options.password)) {
        ui.error("パスワードが指定されていません。\rVERDA_PASSWORD を設定するか、"
                 "--password-stdin を使用してください。");
        return verda::ExitStatusCode(verda::ExportExitStatus::Usage);
    }

    // The PDF schedule is painted with Qt on its offscreen platform.
    std::unique_ptr<QGuiApplication> painting;
    if (verda::ScheduleFileKindOf(options.scheduleFile) == verda::ScheduleFileKind::Pdf ||
        verda::AsciiLower(options.scheduleFile) == "pdf") {
        painting = verda::StartPagePainting();
        // Qt takes the environment's locale when it starts: the database
        // client has not read the character type yet, so set it again.
        verda::UseUtf8CharacterType();
    }

    verda::ExportBatch batch(session, ui, std::cout);
    g_batch.store(&batch);
    const int status = batch.run(options);
    g_batch.store(nullptr);
    verda::ClearSecret(options.password);
    // The session wipes the database password when it ends.
    return status;
}
