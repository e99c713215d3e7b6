#pragma once

#include "export/linkage_exporter.h"

namespace verda {

class DbErrorReporter;
class Transaction;

/// The exporter of this linkage kind ("ST_G", income tax, depreciation): the
/// body of the intermediate file is the depreciation schedule of the
/// proprietor's blue-return statement, one SISAN item per schedule row and
/// one for the small assets of the period. It reads the data set open in
/// the data-set transaction's connection.
class DepreciationExporter : public LinkageExporter {
public:
    /// dataSetTransaction and reporter outlive the exporter.
    DepreciationExporter(LinkageIdentity identity, Transaction& dataSetTransaction,
                         DbErrorReporter& reporter);

    /// Loads the schedule of the conditions' statement form and writes DATA;
    /// the request's schedule, when there is one, is filled with the rows and
    /// items written. Throws ExportError StatementNotLoaded when the statement could not
    /// be loaded completely and UndatedAssets for an asset without acquisition
    /// date.
    void setDataNode(XmlDocumentWriter& doc, const ExportRequest& request) override;

private:
    Transaction& transaction_;
    DbErrorReporter& reporter_;
};

} // namespace verda
