#pragma once

#include "common/date.h"
#include "common/money.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace verda {

class Transaction;

/// A prepared SQL statement with named parameters (":NAME"; a name may occur
/// several times and is set once), prepared once and executed many times in
/// the transaction it is bound to.
///
/// Parameters keep their values between executions; a parameter never set is
/// NULL. Columns of the current row are taken by name (the column's alias
/// where the query gives one), ignoring case. Texts are UTF-8 here and
/// Shift-JIS (SJIS_0208) on the connection; SQL text is converted too.
///
/// Reading a SELECT:
///
///     Statement st(tr, "SELECT NAME FROM T WHERE CODE=:CODE");
///     st.setInt("CODE", 10);
///     st.open();
///     while (st.fetch()) { use(st.getText("NAME")); }
///
/// Stored procedures: "EXECUTE PROCEDURE P(:A)" with execute() makes the
/// output parameters the current row; a selectable procedure is read like a
/// table ("SELECT X FROM P(:A)").
///
/// Move-only. Every engine failure throws DbError; the statement is freed in
/// all cases when the object goes.
class Statement {
public:
    /// Prepares `sql` on the transaction's connection (which must be
    /// attached). Preparing runs in the given transaction when it is active,
    /// else in a short transaction of its own; `transaction` is not started.
    Statement(Transaction& transaction, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;

    /// Executes in another transaction of the same connection from now on.
    void setTransaction(Transaction& transaction);

    /// Whether the statement text names this parameter.
    bool hasParam(std::string_view name) const;
    void setNull(std::string_view name);
    void setInt(std::string_view name, std::int64_t value);
    /// Sent exactly as four-decimal fixed point (the money domain).
    void setMoney(std::string_view name, Money value);
    void setDouble(std::string_view name, double value);
    /// Sent as a DATE; day 0 is sent as 30 Dec 1899 (use setNull for NULL).
    void setDate(std::string_view name, Date value);
    /// UTF-8 text, sent in Shift-JIS; throws DbError when it has no Shift-JIS form.
    void setText(std::string_view name, std::string_view utf8);
    /// Sets every parameter back to NULL.
    void clearParams();

    /// Runs a statement without a result set. For EXECUTE PROCEDURE the output
    /// parameters become the current row. For a SELECT it opens the cursor and
    /// fetches the first row (see hasRow()). The transaction must be active.
    void execute();
    /// Opens the cursor of a SELECT (closing one still open). The transaction
    /// must be active.
    void open();
    /// Moves to the next row; false at the end (the cursor is then closed).
    bool fetch();
    /// Closes an open cursor; does nothing otherwise.
    void close() noexcept;
    /// Whether a current row can be read.
    bool hasRow() const;

    int columnCount() const;
    /// Alias (or field name) of a column, 0-based.
    std::string columnName(int index) const;
    bool hasColumn(std::string_view name) const;

    /// Column values of the current row. Unknown names throw DbError.
    bool isNull(std::string_view column) const;
    /// Integer value; NULL gives 0; scaled numbers and doubles are rounded
    /// half away from zero; text is parsed. Throws DbError out of range.
    std::int64_t getInt64(std::string_view column) const;
    int getInt(std::string_view column) const;
    /// Exact four-decimal value of a scaled integer (NUMERIC(18,4) is read
    /// as is; fewer decimals are scaled up; more are rounded half away from
    /// zero). Doubles go through ToMoney (ties to even). NULL gives 0.
    Money getMoney(std::string_view column) const;
    /// NULL gives 0.
    double getDouble(std::string_view column) const;
    /// DATE or the date part of a TIMESTAMP; NULL gives day 0.
    Date getDate(std::string_view column) const;
    /// Text in UTF-8 (CHAR without its trailing blanks); numbers are formatted,
    /// dates as "yyyy/mm/dd". NULL gives an empty text.
    std::string getText(std::string_view column) const;
    /// getText for a text that must be shown even when stored damaged: every
    /// byte that does not decode (in a text column of the connection's
    /// character set) becomes U+FFFD instead of failing the read.
    std::string getTextLenient(std::string_view column) const;
    std::string getTextLenient(int column) const;

    /// Position (0-based) of a column by name, for reading many rows by
    /// position: the name is looked up once instead of on every read. Throws
    /// DbError for an unknown name.
    int columnIndex(std::string_view name) const;

    /// The same readings by position (see columnIndex). A position outside
    /// the result throws DbError.
    bool isNull(int column) const;
    std::int64_t getInt64(int column) const;
    int getInt(int column) const;
    Money getMoney(int column) const;
    double getDouble(int column) const;
    Date getDate(int column) const;
    std::string getText(int column) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace verda
