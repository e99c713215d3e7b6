/*
 * Checks that ToPositionalSql replaces each :NAME marker with ? and lists the names upper-cased in
 * the order they appear.
 */
#include "db/named_params.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(NamedParamsTest, RewritesNamesAndLeavesQuotedTextAndCommentsAlone) {
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    };
    // Repeated names are listed once per use. Markers inside single quotes (including doubled
    // quotes), double-quoted identifiers, line comments and block comments stay as they are. An
    // existing ? adds an empty name, a colon followed by a space is not a marker, and text after a
    // name is kept.
    const Case cases[] = {
        {"SELECT * FROM T WHERE A=:A AND B=:b_2",
         "SELECT * FROM T WHERE A=? AND B=?",
         {"A", "B_2"}},
        {"UPDATE T SET X=:X WHERE Y=:x", "UPDATE T SET X=? WHERE Y=?", {"X", "X"}},
        {"SELECT ':NOT' FROM T WHERE A=:A", "SELECT ':NOT' FROM T WHERE A=?", {"A"}},
        {"SELECT 'it''s :NOT' FROM T WHERE A=:A", "SELECT 'it''s :NOT' FROM T WHERE A=?", {"A"}},
        {"SELECT \"A:B\" FROM T", "SELECT \"A:B\" FROM T", {}},
        {"SELECT A -- :NOT\nFROM T WHERE A=:A", "SELECT A -- :NOT\nFROM T WHERE A=?", {"A"}},
        {"SELECT /* :NOT */ A FROM T WHERE A=:A", "SELECT /* :NOT */ A FROM T WHERE A=?", {"A"}},
        {"SELECT A FROM T WHERE A=? AND B=:B", "SELECT A FROM T WHERE A=? AND B=?", {"", "B"}},
        {"SELECT CAST(A AS TIME) FROM T WHERE B = : 1",
         "SELECT CAST(A AS TIME) FROM T WHERE B = : 1",
         {}},
        {"INSERT INTO S(A,B) VALUES(:A,:B )", "INSERT INTO S(A,B) VALUES(?,? )", {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        PositionalSql result = ToPositionalSql(c.sql);
        EXPECT_EQ(result.sql, c.expected);
        EXPECT_EQ(result.names, c.names);
    }
}

} // namespace
} // namespace verda
