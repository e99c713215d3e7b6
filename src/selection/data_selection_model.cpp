/*
 * Sets up and closes the data selection. It owns the condition table and the grid, together with
 * the helpers that share that grid, and all of them are built in the constructor. setParams reads
 * the caller's parameter lines. prepare then loads the saved condition and lets a forced condition
 * from the parameters replace it while keeping the saved sort, and loads the grid. close stores
 * the grid's sort and, depending on the processing type, the chosen data place.
 */
#include "selection/data_selection_model.h"

#include "data/app_context.h"
#include "data/operator_session.h"
#include "platform/sjis.h"
#include "selection/selection_error.h"
#include "selection/selection_services.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace verda {

DataSelectionModel::DataSelectionModel(const SelectionServices& services, UserInteraction& ui)
    : services_(services), table_(services.context, services.connections, services.reporter, 0),
      grid_(services), placeChoice_(services, grid_), choice_(services, grid_, ui),
      upkeep_(services, grid_, ui), shared_(services, grid_, ui) {
    forced_ = table_.clearRecord();
}

void DataSelectionModel::setParams(const ParameterLines& lines) {
    params_ = lines;
    // A missing SyoriType reads as -1 and leaves the processing type unchanged; a value above 5
    // throws after params_ has already been replaced.
    const std::int32_t type = ParameterInt(lines, "SyoriType", -1);
    if (type > 5) {
        throw SelectionError("処理タイプに範囲外の値が設定されました。");
    }
    if (type >= 0) {
        processingType_ = static_cast<std::uint8_t>(type);
        choice_.setProcessingType(processingType_);
    }
    formStyle_ = ParameterInt(lines, "FormStyle", 0);
    // Cleared on each call, so a later setParams without JyokenSet drops an earlier forced
    // condition.
    forced_ = table_.clearRecord();
    if (ParameterValue(lines, "JyokenSet")) {
        forced_.JYOKENUSE = 1;
        forced_.DATATYPE = ParameterInt(lines, "DataType", 0);
        forced_.CODETYPE = ParameterInt(lines, "CodeType", 0);
        // With several version keys the last of DataVer, DataVerMajor,
        // DataVerMore wins.
        const std::pair<const char*, VersionMatchMode> keys[] = {
            {"DataVer", VersionMatchMode::Exact},
            {"DataVerMajor", VersionMatchMode::Major},
            {"DataVerMore", VersionMatchMode::AtLeast},
        };
        for (const auto& [key, mode] : keys) {
            if (std::optional<std::string> value = ParameterValue(lines, key)) {
                forced_.DATAVER = *value;
                forced_.versionMatchMode = mode;
            }
        }
        // Read only together with JyokenSet, and true only for the exact value "1".
        manualFree_ = ParameterValue(lines, "ManualFree").value_or("") == "1";
    }
}

void DataSelectionModel::prepare() {
    // A failed read falls back to a cleared record.
    if (!table_.selectRecord(saved_)) {
        saved_ = table_.clearRecord();
    }
    SearchCondition active = ConditionOnOpening(saved_);
    // The forced condition takes the saved sort, so the sort stored by close still applies under a
    // condition set by the caller.
    if (forced_.JYOKENUSE == 1) {
        forced_.SORTCOL = active.SORTCOL;
        forced_.SORTTYPE = active.SORTTYPE;
        active = forced_;
    }
    grid_.setActiveCondition(active);
    grid_.setSort(active.SORTCOL, active.SORTTYPE != 0);
    placeChoice_.load();
    grid_.readInstalledVersion();
    grid_.loadAndFilter();
    // With an empty list, neither the previous folder nor the opening folder is set.
    if (grid_.list().rows().empty()) {
        return;
    }
    const std::string previous = services_.context.currentDataSet.dataFolder;
    choice_.setPreviousFolder(previous);
    // Nothing is current before a data set was opened; the dialog still
    // opens on the data set the operator chose last, as the accounting
    // system remembers it.
    grid_.setOpeningFolder(TrimBlanks(previous).empty() ? services_.operatorSession.sysDef().dataDir
                                                        : previous);
}

void DataSelectionModel::close() {
    SearchCondition sort = table_.clearRecord();
    // A grid never sorted (-1) is stored as column 0.
    sort.SORTCOL = std::max(grid_.sortColumn(), 0);
    sort.SORTTYPE = grid_.descending() ? 1 : 0;
    table_.updateRecordSortField(sort);
    // Type 5 keeps only the sort. Type 2 sets the data place in memory but does not write the
    // operator settings. Standalone, the data place is stored as 0.
    if (processingType_ == 5) {
        return;
    }
    services_.operatorSession.sysDef().dataPlaceRec = grid_.standalone() ? 0 : placeChoice_.rec();
    if (processingType_ != 2) {
        services_.operatorSession.writeOperatorSettings();
    }
}

} // namespace verda
