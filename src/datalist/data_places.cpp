/*
 * Loads the named data places from DATAPLACEMAN in one system transaction and keeps them in
 * places_ for index-based lookups. An empty table is first seeded with 100 rows. The accessors map
 * between a list index, REC and NAME, and return 0, an empty text or -1 outside the list.
 */
#include "datalist/data_places.h"

#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "db/statement.h"
#include "db/transaction_guard.h"

#include <cstdio>

namespace verda {

namespace {

// Counted in characters by CharacterCount, not in bytes.
constexpr std::size_t kPlaceNameLimit = 40;

/// The length of a text in characters (code points).
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (const unsigned char c : utf8) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "標準" is 6 bytes and
        // counts as 2.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

bool DataPlaces::load(const AppContext& context, DatabaseConnections& connections,
                      DbErrorReporter& reporter) {
    // Cleared first, so after a failure the list stays empty.
    places_.clear();
    return ReportFailures(
        reporter, error_log_tag::kDataPlaces, "データの場所の取得に失敗しました。", false, [&] {
            const std::string systemFolder = context.connectionSettings.systemFolder;
            Transaction& tr = connections.systemTransaction();
            TransactionGuard guard(tr);
            Statement count(tr, "SELECT COUNT(REC) AS RECCNT FROM DATAPLACEMAN");
            count.open();
            // No fetched row counts as zero rows.
            const std::int64_t rows = count.fetch() ? count.getInt64("RECCNT") : 0;
            count.close();
            // Seeding happens only on a fully empty table; a table that already has rows is never
            // topped up.
            if (rows == 0) {
                Statement insert(tr, "INSERT INTO DATAPLACEMAN(REC,ORDERKBN,NAME,PATH) "
                                     "VALUES(:REC,:ORDERKBN,:NAME,:PATH)");
                for (std::int32_t rec = 0; rec < 100; ++rec) {
                    insert.setInt("REC", rec);
                    insert.setInt("ORDERKBN", rec + 1);
                    if (rec == 0) {
                        insert.setText("NAME", CharacterCount(systemFolder) > kPlaceNameLimit
                                                   ? std::string("標準の場所")
                                                   : systemFolder);
                        insert.setText("PATH", systemFolder);
                    } else {
                        char number[8];
                        // "%.2d" pads to two digits: rec 7 gives "07" and rec 42 gives "42", so
                        // PATH becomes the system folder followed by "07". The buffer of 8 fits
                        // any rec below 100.
                        std::snprintf(number, sizeof number, "%.2d", rec);
                        // The empty NAME keeps rows 1 to 99 out of the read below (NAME<>'') until
                        // they are given a name.
                        insert.setText("NAME", "");
                        insert.setText("PATH", systemFolder + number);
                    }
                    insert.execute();
                }
            }
            Statement st(tr, "SELECT REC,ORDERKBN,NAME,PATH FROM DATAPLACEMAN "
                             "WHERE NAME<>'' ORDER BY ORDERKBN,REC");
            st.open();
            std::vector<DataPlace> read;
            while (st.fetch()) {
                read.push_back({st.getInt("REC"), st.getInt("ORDERKBN"), st.getText("NAME"),
                                st.getText("PATH")});
            }
            st.close();
            // This point is reached only after the seeding and the read have both finished without
            // an exception.
            guard.commit();
            // places_ is replaced only after the commit, so a failure partway leaves it as cleared
            // above.
            places_ = std::move(read);
            return true;
        });
}

std::vector<std::string> DataPlaces::names() const {
    std::vector<std::string> names;
    names.reserve(places_.size());
    for (const DataPlace& place : places_) {
        names.push_back(place.NAME);
    }
    return names;
}

std::int32_t DataPlaces::recAt(int index) const {
    return index >= 0 && index < static_cast<int>(places_.size()) ? places_[index].REC : 0;
}

std::string DataPlaces::nameAt(int index) const {
    return index >= 0 && index < static_cast<int>(places_.size()) ? places_[index].NAME
                                                                  : std::string();
}

// A linear search; the first place with a matching REC wins.
int DataPlaces::indexOfRec(std::int32_t rec) const {
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (places_[i].REC == rec) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace verda
