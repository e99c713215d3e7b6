/*
 * Builds SQL text from kAssetQueryLines, either as the whole per-asset query or as a listing of
 * every register row.
 */
#include "depreciation/register_query.h"

namespace verda {

std::string AssetQuerySql() {
    std::string sql;
    for (std::string_view line : kAssetQueryLines) {
        sql.append(line);
        sql.push_back('\n');
    }
    return sql;
}

std::string RegisterListingSql() {
    std::string sql;
    // Every line up to the FROM clause, which ends the column list.
    for (std::string_view line : kAssetQueryLines) {
        if (line.starts_with("FROM ")) {
            break;
        }
        sql.append(line);
        sql.push_back('\n');
    }
    // Drops the line break after the last column name, so the comma appended next continues the
    // same column list.
    sql.pop_back();
    sql.append(",\nIIF(GSHOUHOU<>5,1,0) AS LISTED_ASSET,\n"
               "IIF(GSHOUHOU=5 AND SYUTODATE>=:KIKAN1 AND SYUTODATE<=:KIKAN2,1,0) AS "
               "SMALL_IN_PERIOD\n"
               "FROM KS_SISAN\n"
               "ORDER BY KANRI,REC\n");
    return sql;
}

} // namespace verda
