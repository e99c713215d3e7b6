#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DbErrorReporter;

/// One named data place of DATAPLACEMAN: a folder of the data server whose
/// data sets the data selection lists together (REC 0 is the default place,
/// listed from DATALIST; the others from DATALIST_EX by DATAPLACEREC).
struct DataPlace {
    std::int32_t REC = 0;
    std::int32_t ORDERKBN = 0;
    std::string NAME;
    std::string PATH;
};

/// The data places of the client/server kinds, as the data selection's
/// combo box shows them.
class DataPlaces {
public:
    /// Reads the named places in display order (ORDERKBN, REC). An empty
    /// DATAPLACEMAN first gets its 100 rows: REC 0 to 99, ORDERKBN one more;
    /// row 0 named after the system folder ("標準の場所" when that is longer
    /// than 40 characters) with the system folder as PATH, rows 1 to 99
    /// unnamed with the system folder followed by "%.2d" of REC. Failures are
    /// reported ("データの場所の取得に失敗しました。", tag
    /// "TDataPlaceBox.LoadDataPlace"); the list is then empty and false
    /// returned.
    bool load(const AppContext& context, DatabaseConnections& connections,
              DbErrorReporter& reporter);

    const std::vector<DataPlace>& places() const { return places_; }
    /// The names in display order: the combo box's lines.
    std::vector<std::string> names() const;
    /// The record number of the place at a combo box index; 0 outside.
    std::int32_t recAt(int index) const;
    /// The name of the place at an index; empty outside.
    std::string nameAt(int index) const;
    /// The index of a record number; -1 when it is not listed.
    int indexOfRec(std::int32_t rec) const;

private:
    std::vector<DataPlace> places_;
};

} // namespace verda
