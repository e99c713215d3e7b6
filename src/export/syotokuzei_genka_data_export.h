#pragma once

#include "export/com_data_export.h"

namespace verda {

class TDM;

/// The exporter of this linkage kind ("ST_G", income tax, depreciation): the
/// body of the intermediate file is the depreciation schedule of the
/// proprietor's blue-return statement, one SISAN item per schedule row and
/// one for the small assets of the period.
class TSyotokuzeiGenkaDataExport : public TComDataExport {
public:
    using TComDataExport::TComDataExport;

    /// The data module whose open data set the body is read from; it is
    /// created after the exporter, so it is handed over once it exists.
    void setDataModule(TDM* dm) { dm_ = dm; }

    /// Loads the schedule of the data set's statement form (the code type of
    /// the linkage conditions) and writes DATA. Throws EDataExportError code 1
    /// when the statement could not be loaded completely and code 4 for an
    /// asset without acquisition date; std::logic_error without a data module.
    void SetDataNode(TXmlSaveDoc& doc) override;

private:
    TDM* dm_ = nullptr;
};

} // namespace verda
