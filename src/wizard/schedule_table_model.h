#pragma once

#include "export/schedule_report.h"

#include <QAbstractTableModel>

namespace verda {

/// The statement's lines of a schedule report as a table (the assets, the
/// small-asset line, then the totals row "計"), with the file's item numbers
/// as row headings. Rows are handed to the view in batches as it scrolls
/// (`canFetchMore`/`fetchMore`), so that a register of many thousand assets
/// opens at once. The last column tells what a person needs to know about
/// a line (a row without an item and why, how the file carries the small
/// assets). Every text is the report's own (`ScheduleCellText`): nothing is
/// computed here.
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

    /// Lines of the table in all (the statement's lines and the totals row).
    int totalRows() const;
    /// The line a row shows.
    const ScheduleLine& lineAt(int row) const;

private:
    const ScheduleReport& report_;
    ScheduleLine totals_;
    int shownRows_ = 0;
};

/// The list of small assets of the period with its total row "計": the
/// statement's small-asset line item by item.
class SmallAssetTableModel : public QAbstractTableModel {
public:
    /// `report` outlives the model.
    explicit SmallAssetTableModel(const ScheduleReport& report, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    /// Small assets (the rows without the total).
    int assetCount() const { return static_cast<int>(report_.smallAssets().size()); }

private:
    const ScheduleReport& report_;
    SmallAssetLine totals_;
};

} // namespace verda
