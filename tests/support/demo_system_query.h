#pragma once

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"

#include <functional>
#include <string>

namespace verda::test {

/// The integer column N of the first row `sql` gives in the demo
/// installation's system database (through its server when it has one);
/// `bind` sets the statement's parameters.
inline int SystemDatabaseInt(const demo::DemoInstallation& demo, const std::string& sql,
                             const std::function<void(Statement&)>& bind = {}) {
    Attachment db;
    db.attach(demo.databaseName(demo.systemDatabase), demo.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement st(tr, sql);
    if (bind) {
        bind(st);
    }
    st.open();
    st.fetch();
    const int n = st.getInt("N");
    st.close();
    tr.commit();
    return n;
}

/// Sign-on records in the installation's system database: all of them, or
/// those of one operator.
inline int SignOnRecords(const demo::DemoInstallation& demo) {
    return SystemDatabaseInt(demo, "SELECT COUNT(*) AS N FROM LOGONUSERLIST");
}
inline int SignOnRecords(const demo::DemoInstallation& demo, const demo::DemoOperator& op) {
    return SystemDatabaseInt(demo, "SELECT COUNT(*) AS N FROM LOGONUSERLIST WHERE OPCODE = :OPCODE",
                             [&](Statement& st) { st.setInt("OPCODE", op.code); });
}

} // namespace verda::test
