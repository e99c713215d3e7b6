/*
 * Routes database failures to the person and to the error logs. reportDbError writes a
 * time-stamped installation line and an error line to the ErrFbAccess files, then either raises
 * the fatal box or shows the message with its details through showErrorDetail. The fatal flag is
 * held by reference and shared with the application's context. A fatal report sets it, and every
 * later reportDbError then returns at once; reportFbError ignores the flag.
 */
#include "data/db_error_reporter.h"

#include "data/db_error_explanation.h"
#include "db/engine_codes.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace verda {

namespace {

// Appended to every fatal text; the two leading breaks set the advice apart from the cause above
// it.
constexpr std::string_view kRestartAdvice =
    "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示"
    "される場合があります）\rアプリケーションが終了しましたら再起動して下さい。\r";

constexpr std::string_view kNetworkLostText =
    "何らかの原因でネットワークが物理的に切断されている か "
    "Firebirdサービス(RDBMS)との通信が切断されました。";

// Shown when the program cut the connection itself; this case is checked before the
// lost-connection case, so an error carrying both flags shows this text.
constexpr std::string_view kNoAnswerText =
    "データベースサーバーから応答がないため、サーバーとの通信を切断しました。";

constexpr std::string_view kLocalKindNote =
    "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";

std::string FormatTime(const std::tm& t) {
    char buffer[80];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; each field is zero-padded
    // to its width.
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

/// "DBName=" of the error log: the host and the data-set connection's name.
/// In the client/server kinds that name is "host:path" already, and the host
/// is written once.
std::string LoggedDatabaseName(const ErrorReportFacts& facts) {
    // Example: host "srv" and name "srv:/d/a.fdb" give that name unchanged, while name "/d/a.fdb"
    // gives "srv:/d/a.fdb"; an empty host always takes the second branch, giving ":" plus the
    // name.
    if (!facts.host.empty() && facts.databaseName.starts_with(facts.host + ":")) {
        return facts.databaseName;
    }
    return facts.host + ":" + facts.databaseName;
}

std::filesystem::path InFolder(std::string_view folder, std::string_view fileName) {
    return std::filesystem::path(std::string(folder)) / std::string(fileName);
}

/// Turns the program's "\r" line breaks into the CRLF of the log files.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    // A lone "\r", a "\r\n" pair and a lone "\n" each become one CRLF; the pair's "\n" is skipped
    // so the break is not doubled, e.g. "a\r\nb\nc" becomes "a\r\nb\r\nc".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        if (c == '\n') {
            out += "\r\n";
            continue;
        }
        out += c;
    }
    return out;
}

/// The Shift-JIS form of a log text; characters Shift-JIS cannot hold (an
/// engine message may carry any) become "?" so that the line is still written.
std::string ToLogBytes(std::string_view utf8) {
    // The whole text is converted at once first; only when that throws is it redone one character
    // at a time.
    try {
        return Utf8ToSjis(utf8);
    } catch (const std::exception&) {
    }
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Byte count of one UTF-8 character from its lead byte: below 0x80 one, from 0xF0 four,
        // from 0xE0 three, else two; substr clips a count that runs past the end.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view one = utf8.substr(i, length);
        try {
            out += Utf8ToSjis(one);
        } catch (const std::exception&) {
            out += '?';
        }
        i += length;
    }
    return out;
}

/// The engine separates the items of its message with "\n"; messages to the
/// person break lines with "\r".
std::string WithCrBreaks(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\n', '\r');
    return out;
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                bool append) {
    // Binary mode keeps the CRLF written here unchanged; without append the file is truncated.
    std::ofstream file(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!file) {
        return;
    }
    for (const auto& line : lines) {
        file << ToLogBytes(WithCrLf(line)) << "\r\n";
    }
}

} // namespace

DbErrorReporter::DbErrorReporter(UserInteraction& ui, bool& fatalFlag,
                                 std::function<void()> requestTerminate)
    : ui_(ui), fatal_(fatalFlag), requestTerminate_(std::move(requestTerminate)) {}

ErrorReportFacts DbErrorReporter::facts() const {
    return factsSource_ ? factsSource_() : ErrorReportFacts{};
}

void DbErrorReporter::reportDbError(const DbError& error, std::string_view tag,
                                    std::string_view message) {
    reportDbError(facts(),
                  {error.statusCode(), error.sqlCode(), error.what(), error.connectionLost(),
                   error.serverSilent()},
                  tag, message);
}

void DbErrorReporter::reportFbError(const DbError& error, std::string_view message) {
    reportFbError(facts(),
                  {error.statusCode(), error.sqlCode(), error.what(), error.connectionLost(),
                   error.serverSilent()},
                  message);
}

std::tm DbErrorReporter::now() const {
    if (clock_) {
        return clock_();
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string DbErrorReporter::firstLogLine(const ErrorReportFacts& facts, const std::tm& time) {
    std::string line = FormatTime(time);
    line += ',';
    line += facts.computerName;
    line += ',';
    line += std::to_string(facts.operatorCode);
    line += ",Serial=" + facts.serial;
    line += ",AppVer=" + facts.programVersion;
    line += ",DBName=" + LoggedDatabaseName(facts);
    line += ",DataVer=" + facts.dataVersion;
    return line;
}

std::string DbErrorReporter::secondLogLine(const ReportedDbError& error, std::string_view tag) {
    std::string line = "Error=";
    line += tag;
    // Example: tag "TDM.fnGetSysDef", status 335544344 and SQL code -901 give
    // "Error=TDM.fnGetSysDef [335544344] (-901) ", then the explanation (possibly empty), a comma
    // and the message.
    line += " [" + std::to_string(error.statusCode) + "]";
    line += " (" + std::to_string(error.sqlCode) + ") ";
    line += DbErrorExplanation(error.statusCode, error.sqlCode);
    line += ',';
    line += error.message;
    return line;
}

void DbErrorReporter::reportDbError(const ErrorReportFacts& facts, const ReportedDbError& error,
                                    std::string_view tag, std::string_view message) {
    // Checked before the logs are written, so reports after a fatal one leave no log lines either.
    if (fatal_) {
        return;
    }
    const std::string_view explanation = DbErrorExplanation(error.statusCode, error.sqlCode);

    const std::vector<std::string> lines = {firstLogLine(facts, now()), secondLogLine(error, tag)};
    // The .log keeps every report; the .txt holds only the latest two lines.
    WriteLines(InFolder(facts.logFolder, "ErrFbAccess.log"), lines, true);
    WriteLines(InFolder(facts.logFolder, "ErrFbAccess.txt"), lines, false);

    std::string fatalText;
    // Order decides the text: a silent server first, then a lost connection, then an internal
    // consistency check, whose text is its explanation plus the advice; any other code is not
    // fatal.
    if (error.serverSilent) {
        fatalText = std::string(kNoAnswerText) + std::string(kRestartAdvice);
    } else if (error.statusCode == engine_code::kNetworkConnectionLost || error.connectionLost) {
        fatalText = std::string(kNetworkLostText) + std::string(kRestartAdvice);
    } else if (error.statusCode == engine_code::kInternalConsistencyCheck) {
        fatalText = std::string(explanation) + std::string(kRestartAdvice);
    }
    if (!fatalText.empty()) {
        if (facts.connectionKind == ConnectionKind::Local) {
            fatalText += kLocalKindNote;
        }
        ui_.error(fatalText);
        // The flag is set before the terminate request, so any report raised while ending returns
        // at once.
        fatal_ = true;
        if (requestTerminate_) {
            requestTerminate_();
        }
        return;
    }

    if (message.empty()) {
        return;
    }
    // The detail holds the status code, the engine message with its items on separate lines and
    // the explanation, separated by "\r".
    std::string detail = "IBXエラーコード:" + std::to_string(error.statusCode);
    detail += '\r';
    detail += WithCrBreaks(error.message);
    detail += '\r';
    detail += explanation;
    showErrorDetail(message, detail);
}

void DbErrorReporter::showErrorDetail(std::string_view message, std::string_view detail,
                                      MessageKind kind) {
    if (message.empty() && detail.empty()) {
        return;
    }
    std::string text(message);
    if (!detail.empty()) {
        text += "\r\r[詳細情報]\r";
        text += detail;
    }
    // The box offers only OK and defaults to it; the answer is not read.
    ui_.ask({kind, text, Buttons::Ok, {}, Answer::Ok});
}

void DbErrorReporter::reportFbError(const ErrorReportFacts& facts, const ReportedDbError& error,
                                    std::string_view message) {
    // The shown text is also the first log line, so the box and the files carry the same words.
    std::string text(message);
    text += "\rErrCode<" + std::to_string(error.statusCode) + ">  SQLCODE<" +
            std::to_string(error.sqlCode) + ">";
    text += '\r';
    text += WithCrBreaks(error.message);
    text += '\r';
    text += DbErrorExplanation(error.statusCode, error.sqlCode);
    ui_.error(text);

    const std::vector<std::string> lines = {
        text,
        "PG_VERSION[" + facts.programVersion + "]",
        "DB_VERSION[" + facts.dataVersion + "]",
        "Serial[" + facts.serial + "]",
        "Server[" + facts.host + "]",
        "DatabaseName[" + facts.databaseName + "]",
        FormatTime(now()),
        facts.computerName,
        std::to_string(facts.operatorCode),
    };
    WriteLines(InFolder(facts.installationFolder, "FB_ERROR.TXT"), lines, false);
    WriteLines(InFolder(facts.installationFolder, "FB_ERROR.LOG"), lines, true);
}

} // namespace verda
