/*
 * Reads the two declining-balance transition switches from the ACCREG table, inserting a missing
 * one with its default so that later reads find it. ReadTransitionalSettings runs both reads under
 * one guard, so their inserts are committed together with the reads.
 */
#include "depreciation/transitional_settings.h"

#include "common/text_number.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"

#include <string>

namespace verda {
namespace {

constexpr const char* kGroup = "減価償却設定";

// An integer data-set variable, stored with its default when missing. Meant
// to give way to the data module's reader of data-set variables.
std::int32_t ReadIntegerVariable(Transaction& transaction, const std::string& code) {
    const std::string defaultText = "0";
    Statement select(transaction, "SELECT ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    select.setText("AGROUP", kGroup);
    select.setText("ACODE", code);
    select.open();
    if (select.fetch()) {
        const std::string text = select.getText("ATEXT");
        // Closed before returning so the select does not stay open in the transaction.
        select.close();
        return StrToIntDef(text, 0);
    }
    // Written only when no row exists for the group and code, so a second read finds the stored
    // default.
    Statement insert(transaction, "INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) "
                                  "VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
    insert.setText("AGROUP", kGroup);
    insert.setText("ACODE", code);
    insert.setText("ATYPE", "整数");
    insert.setText("ATEXT", defaultText);
    insert.execute();
    // Parses the same default text that was stored, so the value returned now matches what a later
    // read gets.
    return StrToIntDef(defaultText, 0);
}

} // namespace

TransitionalSettings ReadTransitionalSettings(Transaction& transaction) {
    TransactionGuard guard(transaction);
    TransitionalSettings settings;
    settings.rate250 = ReadIntegerVariable(transaction, "250%定率法で償却する経過措置");
    settings.rate200 = ReadIntegerVariable(transaction, "200%定率法で償却する経過措置");
    guard.commit();
    return settings;
}

} // namespace verda
