#pragma once

#include "datalist/data_list_row.h"
#include "datalist/search_condition.h"

#include <cstdint>
#include <vector>

namespace verda {

/// Indexes into the loaded list of the rows that pass a search condition.
using ShownRowIndexes = std::vector<std::int32_t>;

/// Whether a row passes a search condition: data kind (and sub-kind when
/// given; -13 means kind 1 or 3), contained name, person in charge, version
/// by the condition's match mode, and code prefix (upper case). Empty or zero
/// fields do not filter.
bool RowMatchesCondition(const DataListRow& row, const SearchCondition& condition);

/// The loaded rows that pass the condition, in list order. Children are not
/// filtered: a kept row keeps all its children.
ShownRowIndexes FilterRows(const DataListEntries& rows, const SearchCondition& condition);

/// The condition a list opens with from the operator's stored one: when
/// JYOKENUSE is 0 its filter fields (kind, sub-kind, code, name, person,
/// version) are emptied; the sort is kept either way.
SearchCondition ConditionOnOpening(const SearchCondition& stored);

/// Sort key of the list for a stored grid sort column (SORTCOL): 1 code,
/// 2 name, 3 fiscal term, 4 period start, 5 folder, 6 version, anything else
/// the record number (the No column).
DataListSortKey SortKeyOfColumn(std::int32_t column);

} // namespace verda
