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

} // namespace verda
