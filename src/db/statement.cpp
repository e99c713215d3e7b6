/*
 * Prepares SQL statements on a connection, binds named parameters to them and reads result rows,
 * talking to the engine through its object interfaces. The constructor turns the named SQL into
 * positional form and prepares it. It then lays out every output column as a type plus offsets
 * into a single output buffer. Setters keep values in a map keyed by upper-case name. execute()
 * and open() build an input message from that map, and fetch() fills the output buffer that the
 * getters decode according to each column's type. Every handle is used only while the connection
 * is still the one it was prepared on, and each call that can wait on the server runs under a
 * WatchedRequest.
 */
#include "db/statement.h"

#include "common/ascii_case.h"
#include "db/connection_state_p.h"
#include "db/db_error.h"
#include "db/db_text_p.h"
#include "db/fb_api_p.h"
#include "db/named_params.h"
#include "db/server_waits_p.h"
#include "db/transaction.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ibase.h>
#include <limits>
#include <map>
#include <variant>
#include <vector>

namespace verda {

using db_detail::CallFbOn;
using db_detail::FbRef;

namespace {

// A column with this character set id is returned byte for byte by getText, with no conversion.
constexpr unsigned kCharSetOctets = 1;
// The character set given to every text parameter in buildInput, matching the text that setText
// converts.
constexpr unsigned kCharSetSjis0208 = 5;

using Value = std::variant<std::monostate, std::int64_t, Money, double, Date, std::string>;

// One output column, taken from the output metadata at prepare time; offset and nullOffset point
// into Impl::outBuffer.
struct Column {
    std::string name; // upper case
    std::string displayName;
    unsigned type = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    // Offset of the column's 16-bit null indicator; nonzero means NULL.
    unsigned nullOffset = 0;
    // Byte length from the metadata; rawText cuts a CHAR column to it.
    unsigned length = 0;
};

// memcpy reads the value from any offset in the byte buffer, whatever that offset's alignment.
template <typename T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void Store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Callers keep n within 0..18, so the result fits in int64.
std::int64_t Pow10(int n) {
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i) {
        r *= 10;
    }
    return r;
}

// value × 10^shift, exact, or rounded half away from zero for a negative shift.
std::int64_t Rescale(std::int64_t value, int shift, const std::string& column) {
    if (shift == 0) {
        return value;
    }
    if (shift > 0) {
        // 10^19 would not fit in int64.
        if (shift > 18) {
            throw DbError("column " + column + ": scale out of range");
        }
        std::int64_t f = Pow10(shift);
        // The bounds are checked before multiplying so the product cannot overflow; for example
        // value 12 with shift 2 gives 1200.
        if (value > std::numeric_limits<std::int64_t>::max() / f ||
            value < std::numeric_limits<std::int64_t>::min() / f) {
            throw DbError("column " + column + ": value out of range");
        }
        return value * f;
    }
    if (shift < -18) {
        return 0;
    }
    std::int64_t f = Pow10(-shift);
    std::int64_t q = value / f;
    std::int64_t r = value % f;
    // Rounds half away from zero. Value -125 with shift -1 gives q=-12 and r=-5, and 10>=10 makes
    // it -13; value 124 gives q=12 and r=4, and 8<10 keeps 12.
    if (r >= 0 ? r * 2 >= f : -r * 2 >= f) {
        q += value < 0 ? -1 : 1;
    }
    return q;
}

// Decimal text of value × 10^scale. A positive scale is multiplied out by Rescale, and an empty
// column name only shows in its error text.
std::string FormatScaled(std::int64_t value, int scale) {
    if (scale >= 0) {
        return std::to_string(Rescale(value, scale, {}));
    }
    bool negative = value < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the smallest int64 without
    // signed overflow.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    auto decimals = static_cast<std::size_t>(-scale);
    if (digits.size() <= decimals) {
        // Leading zeros leave at least one digit before the point: value -5 with scale -2 pads "5"
        // to "005", which becomes "0.05" and then "-0.05".
        digits.insert(0, decimals - digits.size() + 1, '0');
    }
    digits.insert(digits.size() - decimals, ".");
    return negative ? "-" + digits : digits;
}

// Rejects NaN, infinities and values outside the int64 range before llround, which rounds half
// away from zero.
std::int64_t RoundToInt64(long double v, const std::string& column) {
    if (!std::isfinite(v) || v >= 9.2233720368547758e18L || v < -9.2233720368547758e18L) {
        throw DbError("column " + column + ": value out of range");
    }
    return std::llround(v);
}

// Both kinds run through a cursor, which execute() opens for them.
bool IsSelect(unsigned type) {
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

} // namespace

// Engine handles and per-statement state behind Statement. The statement and cursor pointers are
// released only through free() and closeCursor().
struct Statement::Impl {
    std::shared_ptr<db_detail::ConnectionState> connection;
    std::shared_ptr<db_detail::TransactionState> transaction;
    // Connection generation at prepare time; live() compares it so that handles from an earlier
    // attachment are never used.
    unsigned generation = 0;
    Firebird::IStatement* statement = nullptr;
    FbRef<Firebird::IMessageMetadata> inMeta;
    FbRef<Firebird::IMessageMetadata> outMeta;
    Firebird::IResultSet* cursor = nullptr;
    unsigned type = 0;
    std::vector<std::string> paramNames;
    // One slot per distinct upper-case parameter name, even when the name occurs several times in
    // the SQL.
    std::map<std::string, Value, std::less<>> values;
    std::vector<Column> columns;
    // Upper-case column name to position; a duplicated name maps to its first column.
    std::map<std::string, std::size_t, std::less<>> columnIndex;
    // Sized once at prepare to the output message; each fetch or execute overwrites it.
    std::vector<unsigned char> outBuffer;
    // Cleared whenever the cursor closes, so column reads then throw.
    bool hasRow = false;

    bool live() const {
        return connection && connection->handle != nullptr && generation == connection->generation;
    }

    void requireLive() const {
        if (statement == nullptr || !live()) {
            throw DbError("statement belongs to a connection that is closed");
        }
    }

    void requireActive() const {
        requireLive();
        if (!transaction || transaction->handle == nullptr) {
            throw DbError("statement executed outside an active transaction");
        }
    }

    // A live connection gets a watched close. release() runs only when close was not sent or
    // failed, because a successful close already ends the cursor object. The check status keeps
    // this noexcept.
    void closeCursor() noexcept {
        hasRow = false;
        if (cursor == nullptr) {
            return;
        }
        Firebird::CheckStatusWrapper status(db_detail::Master()->getStatus());
        if (live()) {
            const db_detail::WatchedRequest request(*connection);
            cursor->close(&status);
        }
        if (!live() || (status.getState() & Firebird::IStatus::STATE_ERRORS)) {
            cursor->release();
        }
        status.dispose();
        cursor = nullptr;
    }

    // Used by the destructor and by move assignment. Metadata is dropped first, and the statement
    // then follows the same close-or-release pattern as the cursor.
    void free() noexcept {
        closeCursor();
        inMeta.reset();
        outMeta.reset();
        if (statement == nullptr) {
            return;
        }
        Firebird::CheckStatusWrapper status(db_detail::Master()->getStatus());
        if (live()) {
            const db_detail::WatchedRequest request(*connection);
            statement->free(&status);
        }
        if (!live() || (status.getState() & Firebird::IStatus::STATE_ERRORS)) {
            statement->release();
        }
        status.dispose();
        statement = nullptr;
    }

    // A name that is not in the statement throws at set time, not at execution.
    Value& param(std::string_view name) {
        auto it = values.find(AsciiUpper(name));
        if (it == values.end()) {
            throw DbError("parameter " + std::string(name) + " is not in the statement");
        }
        return it->second;
    }

    // The message the parameters are sent in: the statement's own input
    // metadata with each set parameter retyped to the value's exact type; the
    // engine converts to the parameter's declared type.
    FbRef<Firebird::IMessageMetadata> buildInput(Firebird::ThrowStatusWrapper* status,
                                                 std::vector<unsigned char>& buffer) {
        unsigned count = inMeta->getCount(status);
        // With no parameters the statement's own metadata is returned; addRef balances the
        // reference the returned FbRef will release.
        if (count == 0) {
            inMeta->addRef();
            return FbRef<Firebird::IMessageMetadata>(inMeta.get());
        }
        FbRef<Firebird::IMetadataBuilder> builder(inMeta->getBuilder(status));
        for (unsigned i = 0; i < count; ++i) {
            // paramNames holds one entry per position and may repeat a name, so every occurrence
            // gets the same value.
            const Value& v = values.at(paramNames[i]);
            auto retype = [&](unsigned type, unsigned length, int scale) {
                builder->setType(status, i, type);
                builder->setSubType(status, i, 0);
                builder->setLength(status, i, length);
                builder->setScale(status, i, scale);
            };
            // A NULL (monostate) keeps its declared type; only its null indicator is set below.
            if (std::holds_alternative<std::int64_t>(v)) {
                retype(SQL_INT64, 8, 0);
            } else if (std::holds_alternative<Money>(v)) {
                retype(SQL_INT64, 8, -4);
            } else if (std::holds_alternative<double>(v)) {
                retype(SQL_DOUBLE, 8, 0);
            } else if (std::holds_alternative<Date>(v)) {
                retype(SQL_TYPE_DATE, 4, 0);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                // The length is at least 1, so an empty text still gets a valid VARYING length.
                retype(SQL_VARYING, static_cast<unsigned>(std::max<std::size_t>(s->size(), 1)), 0);
                builder->setCharSet(status, i, kCharSetSjis0208);
            }
        }
        FbRef<Firebird::IMessageMetadata> meta(builder->getMetadata(status));
        // The buffer is zero-filled, so NULL slots hold no stale bytes.
        buffer.assign(meta->getMessageLength(status), 0);
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = values.at(paramNames[i]);
            unsigned char* data = buffer.data() + meta->getOffset(status, i);
            unsigned char* null = buffer.data() + meta->getNullOffset(status, i);
            // -1 marks NULL and 0 marks a value.
            Store<std::int16_t>(null, std::holds_alternative<std::monostate>(v) ? -1 : 0);
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                Store<std::int64_t>(data, *n);
            } else if (const auto* m = std::get_if<Money>(&v)) {
                Store<std::int64_t>(data, m->units());
            } else if (const auto* d = std::get_if<double>(&v)) {
                Store<double>(data, *d);
            } else if (const auto* date = std::get_if<Date>(&v)) {
                // Date counts days from its own epoch; kIscDateOffset moves that count to the
                // engine's day numbering.
                Store<ISC_DATE>(data, date->days() + db_detail::kIscDateOffset);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                // VARYING layout is a 16-bit length followed by the bytes; setText's 32765-byte
                // limit keeps the length within that prefix.
                Store<std::uint16_t>(data, static_cast<std::uint16_t>(s->size()));
                std::memcpy(data + 2, s->data(), s->size());
            }
        }
        return meta;
    }

    int indexOf(std::string_view name) const {
        auto it = columnIndex.find(AsciiUpper(name));
        if (it == columnIndex.end()) {
            throw DbError("column " + std::string(name) + " is not in the result");
        }
        return static_cast<int>(it->second);
    }

    // Checks the position first and then that a row is current, so both mistakes throw DbError.
    const Column& column(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= columns.size()) {
            throw DbError("column " + std::to_string(index) + " is not in the result");
        }
        const Column& c = columns[static_cast<std::size_t>(index)];
        if (!hasRow) {
            throw DbError("column " + c.displayName + " read without a current row");
        }
        return c;
    }

    const unsigned char* data(const Column& c) const { return outBuffer.data() + c.offset; }

    bool null(const Column& c) const {
        return Load<std::int16_t>(outBuffer.data() + c.nullOffset) != 0;
    }

    // Integer types as (value, scale); false for other types.
    bool scaled(const Column& c, std::int64_t& value) const {
        switch (c.type) {
        case SQL_SHORT:
            value = Load<std::int16_t>(data(c));
            return true;
        case SQL_LONG:
            value = Load<std::int32_t>(data(c));
            return true;
        case SQL_INT64:
            value = Load<std::int64_t>(data(c));
            return true;
        case SQL_BOOLEAN:
            // BOOLEAN reads as 0 or 1; its metadata scale is applied like that of any integer.
            value = *data(c) != 0 ? 1 : 0;
            return true;
        default:
            return false;
        }
    }

    bool floating(const Column& c, long double& value) const {
        switch (c.type) {
        case SQL_FLOAT:
            value = Load<float>(data(c));
            return true;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            value = Load<double>(data(c));
            return true;
        default:
            return false;
        }
    }

    std::string rawText(const Column& c) const {
        if (c.type == SQL_TEXT) {
            // The engine pads CHAR to its byte length (two bytes per character
            // in Shift-JIS), so the padding says nothing about the text.
            std::string text(reinterpret_cast<const char*>(data(c)), c.length);
            // An all-blank value makes find_last_not_of return npos, and npos+1 wraps to 0, so the
            // whole text is erased.
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        }
        // VARYING starts with a 16-bit byte count.
        auto length = Load<std::uint16_t>(data(c));
        return std::string(reinterpret_cast<const char*>(data(c) + 2), length);
    }

    bool isText(const Column& c) const { return c.type == SQL_TEXT || c.type == SQL_VARYING; }
};

Statement::Statement(Transaction& transaction, std::string_view sql)
    : impl_(std::make_unique<Impl>()) {
    impl_->connection = transaction.connection();
    impl_->transaction = transaction.state();
    // Only an attached connection can prepare.
    if (!impl_->connection || impl_->connection->handle == nullptr) {
        throw DbError("statement prepared on a connection that is not attached");
    }
    impl_->generation = impl_->connection->generation;

    // Named parameters become positional ones; names lists one entry per occurrence, in order.
    PositionalSql positional = ToPositionalSql(sql);
    impl_->paramNames = positional.names;
    for (const std::string& name : positional.names) {
        // emplace ignores repeated names, giving one NULL slot per name.
        impl_->values.emplace(name, std::monostate{});
    }
    std::string text = db_detail::Utf8ToDbText(positional.sql);

    CallFbOn(*impl_->connection, [&](Firebird::ThrowStatusWrapper* status) {
        Firebird::IAttachment* att = impl_->connection->handle;
        Firebird::ITransaction* tra = impl_->transaction->handle;
        Firebird::ITransaction* own = nullptr;
        // When the bound transaction is not active, preparing runs in a transaction of its own,
        // committed after a successful prepare.
        if (tra == nullptr) {
            own = att->startTransaction(status, 0, nullptr);
            tra = own;
        }
        try {
            impl_->statement =
                att->prepare(status, tra, static_cast<unsigned>(text.size()), text.c_str(),
                             static_cast<unsigned>(impl_->connection->dialect),
                             Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        } catch (...) {
            // The prepare error is rethrown unchanged. Rollback failures go to a separate status,
            // and the object is released only when rollback failed.
            if (own != nullptr) {
                Firebird::CheckStatusWrapper quiet(db_detail::Master()->getStatus());
                own->rollback(&quiet);
                if (quiet.getState() & Firebird::IStatus::STATE_ERRORS) {
                    own->release();
                }
                quiet.dispose();
            }
            throw;
        }
        if (own != nullptr) {
            own->commit(status);
        }
        impl_->type = impl_->statement->getType(status);
        impl_->inMeta.reset(impl_->statement->getInputMetadata(status));
        impl_->outMeta.reset(impl_->statement->getOutputMetadata(status));
        // Checks that the engine's parameter count agrees with the positional SQL, which
        // buildInput relies on when it indexes paramNames.
        if (impl_->inMeta->getCount(status) != impl_->paramNames.size()) {
            throw DbError("parameter count differs from the statement text");
        }
        unsigned count = impl_->outMeta->getCount(status);
        impl_->outBuffer.assign(impl_->outMeta->getMessageLength(status), 0);
        for (unsigned i = 0; i < count; ++i) {
            Column c;
            std::string alias = impl_->outMeta->getAlias(status, i);
            // A column without an alias is named after its field.
            if (alias.empty()) {
                alias = impl_->outMeta->getField(status, i);
            }
            c.displayName = db_detail::DbTextToUtf8Lenient(alias);
            c.name = AsciiUpper(c.displayName);
            c.type = impl_->outMeta->getType(status, i);
            c.scale = impl_->outMeta->getScale(status, i);
            c.charSet = impl_->outMeta->getCharSet(status, i);
            c.offset = impl_->outMeta->getOffset(status, i);
            c.nullOffset = impl_->outMeta->getNullOffset(status, i);
            c.length = impl_->outMeta->getLength(status, i);
            // emplace keeps the first position for a duplicated name.
            impl_->columnIndex.emplace(c.name, impl_->columns.size());
            impl_->columns.push_back(std::move(c));
        }
    });
}

Statement::~Statement() {
    // impl_ is null after a move, so a moved-from object frees nothing.
    if (impl_) {
        impl_->free();
    }
}

Statement::Statement(Statement&&) noexcept = default;

Statement& Statement::operator=(Statement&& other) noexcept {
    // The statement held here is freed before taking over the other's.
    if (this != &other) {
        if (impl_) {
            impl_->free();
        }
        impl_ = std::move(other.impl_);
    }
    return *this;
}

void Statement::setTransaction(Transaction& transaction) {
    // Transactions are compared by connection object, not by database.
    if (transaction.connection() != impl_->connection) {
        throw DbError("transaction belongs to another connection");
    }
    // The open cursor belongs to the old transaction.
    impl_->closeCursor();
    impl_->transaction = transaction.state();
}

bool Statement::hasParam(std::string_view name) const {
    return impl_->values.find(AsciiUpper(name)) != impl_->values.end();
}

void Statement::setNull(std::string_view name) {
    impl_->param(name) = std::monostate{};
}

void Statement::setInt(std::string_view name, std::int64_t value) {
    impl_->param(name) = value;
}

void Statement::setMoney(std::string_view name, Money value) {
    impl_->param(name) = value;
}

void Statement::setDouble(std::string_view name, double value) {
    impl_->param(name) = value;
}

void Statement::setDate(std::string_view name, Date value) {
    impl_->param(name) = value;
}

void Statement::setText(std::string_view name, std::string_view utf8) {
    Value& slot = impl_->param(name);
    // Converting now means text with no Shift-JIS form fails at set time.
    std::string sjis = db_detail::Utf8ToDbText(utf8);
    // Limit on the converted byte length, not on the UTF-8 length.
    if (sjis.size() > 32765) {
        throw DbError("parameter " + std::string(name) + ": text too long");
    }
    slot = std::move(sjis);
}

void Statement::clearParams() {
    for (auto& [name, value] : impl_->values) {
        value = std::monostate{};
    }
}

// Executing a SELECT is open() followed by one fetch, so hasRow() tells whether there was a first
// row.
void Statement::execute() {
    impl_->requireActive();
    if (IsSelect(impl_->type)) {
        open();
        fetch();
        return;
    }
    impl_->closeCursor();
    CallFbOn(*impl_->connection, [&](Firebird::ThrowStatusWrapper* status) {
        std::vector<unsigned char> input;
        FbRef<Firebird::IMessageMetadata> meta = impl_->buildInput(status, input);
        // A statement with output columns (EXECUTE PROCEDURE) writes its single row straight into
        // outBuffer, and that row becomes current.
        bool hasOutput = !impl_->columns.empty();
        impl_->statement->execute(status, impl_->transaction->handle, meta.get(),
                                  input.empty() ? nullptr : input.data(),
                                  hasOutput ? impl_->outMeta.get() : nullptr,
                                  hasOutput ? impl_->outBuffer.data() : nullptr);
        impl_->hasRow = hasOutput;
    });
}

// Parameters are read at this call; setting them afterwards does not affect the open cursor.
void Statement::open() {
    impl_->requireActive();
    impl_->closeCursor();
    CallFbOn(*impl_->connection, [&](Firebird::ThrowStatusWrapper* status) {
        std::vector<unsigned char> input;
        FbRef<Firebird::IMessageMetadata> meta = impl_->buildInput(status, input);
        impl_->cursor = impl_->statement->openCursor(status, impl_->transaction->handle, meta.get(),
                                                     input.empty() ? nullptr : input.data(),
                                                     impl_->outMeta.get(), 0);
    });
}

bool Statement::fetch() {
    // Cleared first, so a failed fetch leaves no current row.
    impl_->hasRow = false;
    // Without a cursor (never opened, or already at its end) this returns false without calling
    // the server.
    if (impl_->cursor == nullptr) {
        return false;
    }
    impl_->requireLive();
    int result = CallFbOn(*impl_->connection, [&](Firebird::ThrowStatusWrapper* status) {
        return impl_->cursor->fetchNext(status, impl_->outBuffer.data());
    });
    if (result == Firebird::IStatus::RESULT_OK) {
        impl_->hasRow = true;
        return true;
    }
    // End of data closes the cursor, so one more fetch() returns false at once.
    impl_->closeCursor();
    return false;
}

void Statement::close() noexcept {
    impl_->closeCursor();
}

bool Statement::hasRow() const {
    return impl_->hasRow;
}

int Statement::columnCount() const {
    return static_cast<int>(impl_->columns.size());
}

std::string Statement::columnName(int index) const {
    // at() throws std::out_of_range for a bad position, not DbError.
    return impl_->columns.at(static_cast<std::size_t>(index)).displayName;
}

bool Statement::hasColumn(std::string_view name) const {
    return impl_->columnIndex.find(AsciiUpper(name)) != impl_->columnIndex.end();
}

bool Statement::isNull(int column) const {
    return impl_->null(impl_->column(column));
}

// Tries the kinds in order: NULL gives 0, integers are rescaled to scale 0, floats are rounded,
// and text is trimmed of blanks and must parse whole. NUMERIC 12345 with scale -2 gives 123, and
// 12350 gives 124.
std::int64_t Statement::getInt64(int column) const {
    const Column& c = impl_->column(column);
    if (impl_->null(c)) {
        return 0;
    }
    std::int64_t value = 0;
    if (impl_->scaled(c, value)) {
        return Rescale(value, c.scale, c.displayName);
    }
    long double real = 0;
    if (impl_->floating(c, real)) {
        return RoundToInt64(real, c.displayName);
    }
    if (impl_->isText(c)) {
        std::string text = impl_->rawText(c);
        auto first = text.find_first_not_of(' ');
        auto last = text.find_last_not_of(' ');
        if (first == std::string::npos) {
            return 0;
        }
        const char* b = text.data() + first;
        const char* e = text.data() + last + 1;
        auto [ptr, ec] = std::from_chars(b, e, value);
        // Fails unless from_chars used every character, so "12a" is rejected.
        if (ec == std::errc() && ptr == e) {
            return value;
        }
    }
    throw DbError("column " + c.displayName + " cannot be read as an integer");
}

int Statement::getInt(int column) const {
    std::int64_t v = getInt64(column);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        // getInt64 has already checked the position, so indexing here stays in range.
        throw DbError("column " + impl_->columns[static_cast<std::size_t>(column)].displayName +
                      ": value out of the 32-bit range");
    }
    return static_cast<int>(v);
}

Money Statement::getMoney(int column) const {
    const Column& c = impl_->column(column);
    if (impl_->null(c)) {
        return Money();
    }
    std::int64_t value = 0;
    if (impl_->scaled(c, value)) {
        // Moves the value to scale -4: 1234 with scale -2 gets shift 2 and becomes 123400 units;
        // 1234567 with scale -6 gets shift -2 and becomes 12346. Text columns are not accepted.
        return Money::fromUnits(Rescale(value, c.scale + 4, c.displayName));
    }
    long double real = 0;
    if (impl_->floating(c, real)) {
        return ToMoney(real);
    }
    throw DbError("column " + c.displayName + " cannot be read as money");
}

double Statement::getDouble(int column) const {
    const Column& c = impl_->column(column);
    if (impl_->null(c)) {
        return 0;
    }
    std::int64_t value = 0;
    if (impl_->scaled(c, value)) {
        // Computed in long double before narrowing to double.
        return static_cast<double>(static_cast<long double>(value) *
                                   std::pow(10.0L, static_cast<long double>(c.scale)));
    }
    long double real = 0;
    if (impl_->floating(c, real)) {
        return static_cast<double>(real);
    }
    throw DbError("column " + c.displayName + " cannot be read as a number");
}

Date Statement::getDate(int column) const {
    const Column& c = impl_->column(column);
    if (impl_->null(c)) {
        return Date();
    }
    switch (c.type) {
    case SQL_TYPE_DATE:
        return Date::fromDays(Load<ISC_DATE>(impl_->data(c)) - db_detail::kIscDateOffset);
    // Only the date half of the timestamp is kept; the time of day is dropped.
    case SQL_TIMESTAMP:
        return Date::fromDays(Load<ISC_TIMESTAMP>(impl_->data(c)).timestamp_date -
                              db_detail::kIscDateOffset);
    default:
        throw DbError("column " + c.displayName + " is not a date");
    }
}

std::string Statement::getText(int column) const {
    const Column& c = impl_->column(column);
    if (impl_->null(c)) {
        return {};
    }
    if (impl_->isText(c)) {
        std::string raw = impl_->rawText(c);
        // Octets columns are returned as raw bytes.
        if (c.charSet == kCharSetOctets) {
            return raw;
        }
        return db_detail::DbTextToUtf8(raw);
    }
    std::int64_t value = 0;
    if (impl_->scaled(c, value)) {
        return FormatScaled(value, c.scale);
    }
    long double real = 0;
    if (impl_->floating(c, real)) {
        char buffer[64];
        // to_chars without a format gives the shortest text that reads back as the same double.
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(real));
        return std::string(buffer, ptr);
    }
    if (c.type == SQL_TYPE_DATE || c.type == SQL_TIMESTAMP) {
        // Dates are formatted through getDate, which handles both DATE and TIMESTAMP.
        return getDate(column).toSlashText();
    }
    throw DbError("column " + c.displayName + " cannot be read as text");
}

int Statement::columnIndex(std::string_view name) const {
    return impl_->indexOf(name);
}

bool Statement::isNull(std::string_view column) const {
    return isNull(impl_->indexOf(column));
}

std::int64_t Statement::getInt64(std::string_view column) const {
    return getInt64(impl_->indexOf(column));
}

int Statement::getInt(std::string_view column) const {
    return getInt(impl_->indexOf(column));
}

Money Statement::getMoney(std::string_view column) const {
    return getMoney(impl_->indexOf(column));
}

double Statement::getDouble(std::string_view column) const {
    return getDouble(impl_->indexOf(column));
}

Date Statement::getDate(std::string_view column) const {
    return getDate(impl_->indexOf(column));
}

std::string Statement::getText(std::string_view column) const {
    return getText(impl_->indexOf(column));
}

std::string Statement::getTextLenient(std::string_view column) const {
    return getTextLenient(impl_->indexOf(column));
}

std::string Statement::getTextLenient(int column) const {
    const Column& c = impl_->column(column);
    // Values the lenient decoding does not apply to (NULL, non-text and octets columns) go through
    // getText unchanged.
    if (impl_->null(c) || !impl_->isText(c) || c.charSet == kCharSetOctets) {
        return getText(column);
    }
    return db_detail::DbTextToUtf8Lenient(impl_->rawText(c));
}

} // namespace verda
