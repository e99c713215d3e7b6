#pragma once

#include "common/user_interaction.h"
#include "data/connection_settings.h"
#include "db/db_error.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace verda {

/// What a database error report records about the installation and the
/// connection at the moment of the failure. The caller fills it from the
/// program's records just before each report, so nothing here goes stale.
struct ErrorReportFacts {
    /// Folder of "ErrFbAccess.log" and "ErrFbAccess.txt" (the log folder).
    std::string logFolder;
    /// Folder of "FB_ERROR.LOG" and "FB_ERROR.TXT" (the installation folder).
    std::string installationFolder;
    std::string computerName;
    std::int32_t operatorCode = 0;
    std::string serial;
    std::string programVersion;
    std::string host;
    /// Database name of the data-set connection (empty when none).
    std::string databaseName;
    std::string dataVersion;
    /// 0 local, 1 server, 2 terminal server.
    ConnectionKind connectionKind = ConnectionKind::Local;
};

/// One database failure as the client layer reports it.
struct ReportedDbError {
    /// Firebird status code (e.g. 335544344); 0 for failures found above the engine.
    std::int64_t statusCode = 0;
    std::int32_t sqlCode = 0;
    /// The error's own message.
    std::string message;
    /// The connection to the database server is gone (DbError::connectionLost).
    bool connectionLost = false;
    /// The program cut the connection: the server gave no answer in time
    /// (DbError::serverSilent).
    bool serverSilent = false;
};

/// The one way database errors and other failures reach the person and the
/// error logs. Texts use single "\r" line breaks; the log files are written
/// with CRLF line ends.
///
/// A lost connection (335544721, or any code of
/// engine_code::IsConnectionLostCode in the error: the server stopped, the
/// network cut, the database shut down; or a connection the program cut
/// because the server gave no answer, whose box says so) or an internal
/// consistency check (335544333) is fatal: the report shows one error box,
/// sets the fatal flag
/// and calls the terminate request. While the flag is set every later
/// database error report does nothing, so the shut-down that follows a fatal
/// error does not bury the person in messages.
class DbErrorReporter {
public:
    /// fatalFlag belongs to the application's context and outlives the
    /// reporter; requestTerminate (may be empty) asks the application to end.
    DbErrorReporter(UserInteraction& ui, bool& fatalFlag, std::function<void()> requestTerminate);

    /// How a fatal error asks the application to end from now on (empty:
    /// it does not ask); the program that owns the message loop gives it.
    void setTerminateRequest(std::function<void()> requestTerminate) {
        requestTerminate_ = std::move(requestTerminate);
    }

    /// Writes the two log lines to "<log folder>/ErrFbAccess.log" (appended)
    /// and "<log folder>/ErrFbAccess.txt" (replaced), then shows the fatal box
    /// or, when message is not empty, the message with the error's details.
    /// Log files that cannot be written are passed over.
    void reportDbError(const ErrorReportFacts& facts, const ReportedDbError& error,
                       std::string_view tag, std::string_view message);

    /// Shows message, two line breaks, "[詳細情報]", a line break and detail
    /// with an OK button; only message when detail is empty; nothing when both
    /// are empty.
    void showErrorDetail(std::string_view message, std::string_view detail,
                         MessageKind kind = MessageKind::Error);

    /// The older report of the account-balance computations: an error box
    /// with message, "ErrCode<code>  SQLCODE<sql>", the error's message and
    /// the explanation, the same text plus the installation facts written to
    /// "<installation folder>/FB_ERROR.TXT" (replaced) and appended to
    /// "FB_ERROR.LOG". Not affected by the fatal flag.
    void reportFbError(const ErrorReportFacts& facts, const ReportedDbError& error,
                       std::string_view message);

    /// Where the reports below take their facts from (the data module
    /// installs one that reads the application's context at each report).
    using FactsSource = std::function<ErrorReportFacts()>;
    void setFactsSource(FactsSource source) { factsSource_ = std::move(source); }
    /// The facts of the installed source; empty facts without one.
    ErrorReportFacts facts() const;

    /// reportDbError and reportFbError with the facts of the installed source.
    void reportDbError(const DbError& error, std::string_view tag, std::string_view message);
    void reportFbError(const DbError& error, std::string_view message);

    bool fatal() const { return fatal_; }

    /// The two lines written to the ErrFbAccess logs, without line ends. The
    /// first names the database as "DBName=" host ":" the data-set
    /// connection's name, and only once when that name starts with the host
    /// already (the client/server kinds).
    static std::string firstLogLine(const ErrorReportFacts& facts, const std::tm& time);
    static std::string secondLogLine(const ReportedDbError& error, std::string_view tag);

    /// Replaces the clock (local time) that stamps the logs; for tests.
    void setClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }

private:
    std::tm now() const;

    UserInteraction& ui_;
    bool& fatal_;
    std::function<void()> requestTerminate_;
    std::function<std::tm()> clock_;
    FactsSource factsSource_;
};

} // namespace verda
