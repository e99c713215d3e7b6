#pragma once

#include "common/date.h"
#include "common/money.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "schema/accounting_schema.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace verda::test {

/// A value for one KS_SISAN column; monostate stands for NULL.
using ColumnValue = std::variant<std::monostate, std::int64_t, Money, Date, std::string>;

struct Column {
    std::string name;
    ColumnValue value;
};

/// A fresh data-set database in a temporary folder, attached, with a
/// read-committed transaction (not started) for the code under test.
class RegisterDatabase {
public:
    RegisterDatabase() : path_((folder_ / "ztacc.fdb").string()) {
        CreateDataSetDatabase(path_, kParams);
        attachment_.attach(path_, kParams);
        transaction_ = std::make_unique<Transaction>(attachment_, TransactionKind::ReadCommitted);
    }

    Attachment& attachment() { return attachment_; }
    Transaction& transaction() { return *transaction_; }

    /// Inserts a register row with the given columns, committed at once;
    /// every other column takes its default.
    void insert(std::int32_t rec, std::initializer_list<Column> columns) {
        Transaction writer(attachment_, TransactionKind::ReadCommitted);
        writer.start();
        insertIn(writer, rec, columns);
        writer.commit();
    }

    /// The same in a transaction of the caller's, left uncommitted.
    void insertIn(Transaction& writer, std::int32_t rec, std::initializer_list<Column> columns) {
        std::string names = "REC";
        std::string values = ":REC";
        for (const Column& c : columns) {
            names += "," + c.name;
            values += ",:" + c.name;
        }
        Statement insert(writer, "INSERT INTO KS_SISAN(" + names + ") VALUES(" + values + ")");
        insert.setInt("REC", rec);
        for (const Column& c : columns) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::monostate>) {
                        insert.setNull(c.name);
                    } else if constexpr (std::is_same_v<T, std::int64_t>) {
                        insert.setInt(c.name, v);
                    } else if constexpr (std::is_same_v<T, Money>) {
                        insert.setMoney(c.name, v);
                    } else if constexpr (std::is_same_v<T, Date>) {
                        insert.setDate(c.name, v);
                    } else {
                        insert.setText(c.name, v);
                    }
                },
                c.value);
        }
        insert.execute();
    }

    /// Runs statements (DDL, updates) in a transaction of their own.
    void execute(std::initializer_list<std::string> sql) {
        Transaction writer(attachment_, TransactionKind::ReadCommitted);
        writer.start();
        for (const std::string& s : sql) {
            writer.executeImmediate(s);
        }
        writer.commit();
    }

    inline static const ConnectParams kParams{"SYSDBA", "masterkey"};

private:
    TempFolder folder_;
    std::string path_;
    Attachment attachment_;
    std::unique_ptr<Transaction> transaction_;
};

inline ColumnValue Int(std::int64_t value) {
    return value;
}

inline ColumnValue Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

} // namespace verda::test
