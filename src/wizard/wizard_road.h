#pragma once

#include "app/export_summary.h"
#include "data/data_set_settings.h"
#include "data/era_table.h"
#include "export/export_request.h"
#include "export/schedule_report.h"
#include "wizard/sign_on_model.h"
#include "wizard/wizard_completion.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

class UserInteraction;

/// What the wizard window asks of the program behind it: the exporter's
/// names, the sign-on, the data selection and the open data set, the
/// hand-over to the exporter, the export run and the release when the
/// window closes. The window itself holds only what it shows.
class WizardRoad {
public:
    virtual ~WizardRoad() = default;

    /// "所得税のヴェルダ from <product>（減価償却）".
    virtual std::string windowCaption() const = 0;
    /// Product name of the accounting system the data come from.
    virtual std::string sourceName() const = 0;
    /// The program that reads the intermediate file.
    virtual std::string targetName() const = 0;
    /// The linkage kind ("ST_G"), which decides the pages kept.
    virtual std::string linkageKind() const = 0;
    /// The output file the exporter starts with (series settings or host).
    virtual std::string defaultOutputFile() const = 0;

    /// What the sign-on dialog is made from.
    virtual SignOnSetup signOnSetup() = 0;
    /// After a sign-on: reads the operator's settings and the era table.
    /// False (the operator's sign-on record is removed then) ends the program.
    virtual bool afterSignOn() = 0;
    /// No sign-on: disconnects the system database.
    virtual void signOnFailed() = 0;

    /// The data selection button: closes the data set that is open (usage
    /// status, shared data back), then has one chosen and opened. True when
    /// a new data set was chosen and opened.
    virtual bool selectDataSet() = 0;
    virtual const CurrentDataSet& currentDataSet() const = 0;
    /// The operator shows dates in the Japanese era.
    virtual bool showsJapaneseEra() const = 0;
    virtual const EraTable& eras() const = 0;

    /// Leaving the data page: copies the open data set's facts into the
    /// exporter's linkage conditions. Returns the warning to show when the
    /// data set cannot be linked, else empty.
    virtual std::string handOverDataSet() = 0;
    /// The linkage conditions as the summary lists them (no output path).
    virtual SummaryFacts summaryFacts() const = 0;
    virtual void setOutputFile(const std::string& path) = 0;
    /// The export run; it shows its own messages through ui. Failures other
    /// than an export error throw.
    virtual ExportResult runExport(UserInteraction& ui) = 0;
    /// The file and figures of the last export run that wrote its file;
    /// nothing before that.
    virtual std::optional<WrittenFileFigures> writtenFileFigures() const = 0;
    /// The schedule of the handed-over data set as the file will carry it,
    /// computed by the export's own code without writing anything; the
    /// count of assets done goes to ui. Failures throw.
    virtual ScheduleReport buildSchedule(UserInteraction& ui) = 0;

    /// The window closes: the open data set and the sign-on are released.
    virtual void releaseAtClose() = 0;
};

} // namespace verda
