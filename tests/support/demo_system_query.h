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

/// The books of one asset made to disagree with themselves: its stored total
/// depreciation raised by `yen` and its closing book value lowered by the
/// same, in the data set's own database. The closing value still follows
/// from the opening one and the total; the total no longer is the ordinary
/// plus the special depreciation.
inline void RaiseStoredTotal(const demo::DemoInstallation& demo, const demo::DemoDataSet& set,
                             const std::string& assetName, int yen) {
    Attachment db;
    db.attach(demo.databaseName(set.database), demo.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement update(tr, "UPDATE KS_SISAN SET SYOUKINKEI = SYOUKINKEI + :RAISED, "
                         "MATUMISYOUKIN = MATUMISYOUKIN - :LOWERED WHERE MEISYOU = :MEISYOU");
    update.setMoney("RAISED", Money::fromYen(yen));
    update.setMoney("LOWERED", Money::fromYen(yen));
    update.setText("MEISYOU", assetName);
    update.execute();
    tr.commit();
}

} // namespace verda::test
