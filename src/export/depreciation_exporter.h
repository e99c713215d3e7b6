#pragma once

#include "export/linkage_exporter.h"
#include "export/schedule_report.h"

namespace verda {

class DataModule;

/// The exporter of this linkage kind ("ST_G", income tax, depreciation): the
/// body of the intermediate file is the depreciation schedule of the
/// proprietor's blue-return statement, one SISAN item per schedule row and
/// one for the small assets of the period.
class DepreciationExporter : public LinkageExporter {
public:
    using LinkageExporter::LinkageExporter;

    /// The data module whose open data set the body is read from; it is
    /// created after the exporter, so it is handed over once it exists.
    void setDataModule(DataModule* dm) { dm_ = dm; }

    /// A schedule report that the following runs fill with the rows and
    /// items they write (null: none). It is filled anew by each run.
    void setScheduleReport(ScheduleReport* report) { report_ = report; }

    /// Loads the schedule of the data set's statement form (the code type of
    /// the linkage conditions) and writes DATA. Throws ExportError code 1
    /// when the statement could not be loaded completely and code 4 for an
    /// asset without acquisition date; std::logic_error without a data module.
    void SetDataNode(XmlDocumentWriter& doc) override;

private:
    DataModule* dm_ = nullptr;
    ScheduleReport* report_ = nullptr;
};

} // namespace verda
