#pragma once

#include "export/schedule_report.h"

#include <QAbstractTableModel>

namespace verda {

/// The lines of a schedule report as a table: the main rows and the
/// small-asset item in the file's order, then the totals row. Rows are
/// handed to the view in batches as it scrolls (`canFetchMore`/`fetchMore`),
/// so that a register of many thousand assets opens at once. The last
/// column says what the line is (a row of the continuation sheet, a row
/// without an item and why). Every text is the report's own
/// (`ScheduleCellText`): nothing is computed here.
class ScheduleTableModel : public QAbstractTableModel {
public:
    /// Rows handed over per fetch.
    static constexpr int kBatchRows = 256;
    /// The column after the form's columns: the line's note.
    static constexpr int kNoteColumn = kScheduleColumnCount;

    /// `report` outlives the model.
    explicit ScheduleTableModel(const ScheduleReport& report, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    /// Lines of the table in all (report lines and the totals row).
    int totalRows() const;
    /// The line a row shows.
    const ScheduleLine& lineAt(int row) const;

private:
    const ScheduleReport& report_;
    ScheduleLine totals_;
    int shownRows_ = 0;
};

/// The note of a line: the reason it has no item, "別紙" for a row of the
/// continuation sheet, "合計" for the totals.
QString ScheduleLineNote(const ScheduleLine& line);

} // namespace verda
