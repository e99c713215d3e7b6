#pragma once

#include "common/date.h"

#include <string>
#include <vector>

namespace verda {

/// One Japanese era of the system database's GENGO table.
struct EraRow {
    std::string name;   ///< GNAME, e.g. "令和"
    std::string sign;   ///< GSIGN, e.g. "R"
    Date start;         ///< STARTDATE, first day of the era
    int yearOffset = 0; ///< YEAROFFSET: the Gregorian year of the start date
};

/// A date in Japanese-era form.
struct EraDate {
    std::string name; ///< era name; empty when no era applies
    std::string sign;
    int year = 0; ///< era year (1 for the first year), or the Gregorian year without an era
    int month = 0;
    int day = 0;
};

/// The era table, newest era first, and the conversion of dates into eras.
class EraTable {
public:
    EraTable() = default;
    explicit EraTable(std::vector<EraRow> eras) : eras_(std::move(eras)) {}

    /// 令和 (2019/05/01), 平成 (1989/01/08), 昭和 (1926/12/25), 大正
    /// (1912/07/30), 明治 (1868/09/08): the table used when the system
    /// database gives none.
    static EraTable builtIn();

    const std::vector<EraRow>& eras() const { return eras_; }
    bool empty() const { return eras_.empty(); }

    /// The era form of a date. Walks the table in its order; every era passed
    /// sets name, sign and year (date's year - offset + 1) until one starts on
    /// or before the date. A date older than every era therefore keeps the
    /// oldest era with a year of zero or below. An empty table, or a date of
    /// day 0 or before, gives the Gregorian year with an empty name. Month and
    /// day are always the date's own.
    EraDate toEraDate(Date date) const;

private:
    std::vector<EraRow> eras_;
};

} // namespace verda
