/*
 * Cuts isql-style script text into statements by scanning it one character at a time. Quoted text
 * and comments are copied whole, so a terminator inside them never ends a statement, and the
 * terminator changes whenever a SET TERM command goes by. RunSqlScript executes the resulting
 * statements in order and drops the client-side commands. Both functions recognise commands
 * through Normalised, so case and spacing do not matter.
 */
#include "schema/sql_script.h"

#include "db/attachment.h"
#include "db/db_error.h"
#include "db/transaction.h"

#include <algorithm>
#include <cctype>

namespace verda {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

// Upper case with runs of blanks folded into one space, for recognising commands.
std::string Normalised(std::string_view s) {
    // Leading blanks add nothing because out is still empty; a trailing run still leaves one
    // space, which trimmed statements never have.
    std::string out;
    for (char c : s) {
        if (IsBlank(c)) {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
            continue;
        }
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

std::vector<std::string> SplitSqlScript(std::string_view script) {
    std::vector<std::string> statements;
    std::string terminator = ";";
    std::string current;

    auto finish = [&] {
        std::string statement = Trim(current);
        current.clear();
        if (statement.empty()) {
            return;
        }
        std::string command = Normalised(statement);
        if (StartsWith(command, "SET TERM ")) {
            // Nine is the length of "SET TERM "; the new terminator is the next word. For "SET
            // TERM ^ ;", the ";" has already ended the statement, so the text is "SET TERM ^" and
            // the terminator becomes "^"; "SET TERM ; ^" switches back.
            std::string rest = command.substr(9);
            terminator = rest.substr(0, rest.find(' '));
            return;
        }
        statements.push_back(std::move(statement));
    };

    std::size_t i = 0;
    while (i < script.size()) {
        char c = script[i];
        // Comments that come before any statement text are dropped; comments inside a statement
        // are kept as part of it.
        bool atStart = Trim(current).empty();
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < script.size()) {
                if (script[j] == c) {
                    // A doubled quote is an escaped quote inside the literal, so scanning goes on
                    // past both characters.
                    if (j + 1 < script.size() && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // This takes in the closing quote. An unterminated literal runs to the end of the
            // script.
            j = std::min(j + 1, script.size());
            current.append(script.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            // A line comment stops before its newline, which is then copied as an ordinary
            // character.
            std::size_t j = script.find('\n', i);
            j = j == std::string_view::npos ? script.size() : j;
            if (!atStart) {
                current.append(script.substr(i, j - i));
            }
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            std::size_t j = script.find("*/", i + 2);
            // An unterminated block comment swallows the rest of the script.
            j = j == std::string_view::npos ? script.size() : j + 2;
            if (!atStart) {
                current.append(script.substr(i, j - i));
            }
            i = j;
            continue;
        }
        if (script.substr(i, terminator.size()) == terminator) {
            i += terminator.size(); // before finish(), which may change the terminator
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    finish();
    return statements;
}

void RunSqlScript(Attachment& attachment, std::string_view script) {
    std::vector<std::string> statements = SplitSqlScript(script);
    for (std::size_t n = 0; n < statements.size(); ++n) {
        const std::string& statement = statements[n];
        std::string command = Normalised(statement);
        // These are isql client commands, never sent to the server. COMMIT is redundant because
        // every statement commits on its own.
        if (command == "COMMIT" || command == "COMMIT WORK" ||
            StartsWith(command, "SET SQL DIALECT") || StartsWith(command, "SET NAMES") ||
            StartsWith(command, "SET AUTODDL")) {
            continue;
        }
        try {
            Transaction tr(attachment, TransactionKind::ReadCommitted);
            tr.start();
            tr.executeImmediate(statement);
            tr.commit();
        } catch (const DbError& e) {
            // Without a newline the whole statement is used.
            std::string firstLine = statement.substr(0, statement.find('\n'));
            throw DbError(e.statusCode(), e.sqlCode(),
                          "statement " + std::to_string(n + 1) + " (" + firstLine +
                              "): " + e.what());
        }
    }
}

} // namespace verda
