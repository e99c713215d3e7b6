#pragma once

#include "export/export_request.h"
#include "export/linkage_identity.h"
#include "export/xml_document_writer.h"

#include <cstdint>

namespace verda {

class UserInteraction;

/// Base of the exporters of the linkage family: writes one intermediate file
/// for a request. The header blocks come from the program's identity and the
/// request's conditions; a derived class writes the body. An exporter holds
/// nothing between runs: everything a run needs comes in its request, and
/// everything it gives comes back in its outcome.
class LinkageExporter {
public:
    explicit LinkageExporter(LinkageIdentity identity);
    virtual ~LinkageExporter();
    LinkageExporter(const LinkageExporter&) = delete;
    LinkageExporter& operator=(const LinkageExporter&) = delete;

    const LinkageIdentity& identity() const { return identity_; }

    /// Creates the root REPORT and the SYSTEM block.
    void setSystemNode(XmlDocumentWriter& doc) const;
    /// Writes the BASIC block of the conditions below the root. Throws
    /// ExportError (UnknownBusinessPrefix) for a business prefix or function id without a
    /// BASIC form.
    void setBasicNode(XmlDocumentWriter& doc, const ExportConditions& conditions) const;
    /// Writes the body of the request below the root (`addNode` without a
    /// parent).
    virtual void setDataNode(XmlDocumentWriter& doc, const ExportRequest& request) = 0;

    /// The export run: header and body are written as they are computed into
    /// a temporary file beside the request's output path, which replaces it
    /// only once complete; the count of assets done goes to `ui` meanwhile.
    /// Export errors are shown to the person (information box for codes 6
    /// and 16, error box otherwise) and give `Notice` or `Failed`; any other
    /// error passes to the caller. Nothing is written unless the run
    /// succeeds. A written file's figures come from the request's schedule.
    ExportOutcome runExport(const ExportRequest& request, UserInteraction& ui);

protected:
    /// Passes the count of assets computed so far to the person's progress
    /// window during `runExport` (a few times a second at most).
    void reportAssetsDone(std::int64_t count);

private:
    LinkageIdentity identity_;
    UserInteraction* interaction_ = nullptr;
    std::int64_t lastReported_ = 0;
};

} // namespace verda
