/*
 * Adapts a ScheduleReport to two read-only Qt table models. ScheduleTableModel maps rows to the
 * report's statement lines and, in the row after them, to a totals line computed once in the
 * constructor. It hands rows to the view in batches through canFetchMore and fetchMore, and data
 * answers only rows already handed over. SmallAssetTableModel lists the report's small assets with
 * a totals row after them. Both take texts, alignment and headings from the report's own text
 * functions and add only fonts and backgrounds.
 */
#include "wizard/schedule_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace verda {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Numbers align right and texts left; both are centred vertically.
QVariant Alignment(bool numeric) {
    return QVariant::fromValue(numeric ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
}

QVariant TotalsFont() {
    QFont bold;
    bold.setBold(true);
    return bold;
}

QBrush TotalsBackground() {
    return QBrush(QColor(0xe8, 0xee, 0xf8));
}

} // namespace

// The first batch is handed over at once: with 1000 statement lines the table has 1001 rows and
// starts with 256, while a report of 100 lines starts with all 101.
ScheduleTableModel::ScheduleTableModel(const ScheduleReport& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report), totals_(ScheduleTotalsLine(report)),
      shownRows_(std::min(kBatchRows, static_cast<int>(report.statementLineCount()) + 1)) {}

int ScheduleTableModel::totalRows() const {
    return static_cast<int>(report_.statementLineCount()) + 1;
}

const ScheduleLine& ScheduleTableModel::lineAt(int row) const {
    const auto index = static_cast<std::size_t>(row);
    // Any row at or past the statement's line count is the totals line, so the row right after the
    // last statement line is the totals row.
    return index < report_.statementLineCount() ? report_.statementLine(index) : totals_;
}

int ScheduleTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kScheduleColumnCount + 1;
}

bool ScheduleTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shownRows_ < totalRows();
}

void ScheduleTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    // Each call adds at most kBatchRows and never goes past the totals row: for 1001 rows, 256
    // grows to 512, then 768, then 1001 with a last batch of 233.
    const int more = std::min(kBatchRows, totalRows() - shownRows_);
    // The insertion is announced before shownRows_ grows, as Qt requires, so that attached views
    // add the new rows.
    beginInsertRows({}, shownRows_, shownRows_ + more - 1);
    shownRows_ += more;
    endInsertRows();
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const {
    // Rows not yet fetched answer nothing, even though lineAt could reach them.
    if (!index.isValid() || index.row() >= shownRows_) {
        return {};
    }
    const ScheduleLine& line = lineAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == kNoteColumn) {
            return Q(ScheduleLineNote(line));
        }
        return Q(ScheduleCellText(line, static_cast<ScheduleColumn>(column), true));
    case Qt::TextAlignmentRole:
        // The note column is not a ScheduleColumn, so it stays left-aligned without asking
        // IsNumericColumn.
        return Alignment(column < kNoteColumn &&
                         IsNumericColumn(static_cast<ScheduleColumn>(column)));
    case Qt::FontRole:
        if (line.kind == ScheduleLineKind::Totals) {
            return TotalsFont();
        }
        return {};
    case Qt::BackgroundRole:
        // A left-out line's shading wins over the totals and small-asset shadings.
        if (line.leftOut != ItemLeftOut::No) {
            return QBrush(QColor(0xfb, 0xe9, 0xe7));
        }
        if (line.kind == ScheduleLineKind::Totals) {
            return TotalsBackground();
        }
        if (line.kind == ScheduleLineKind::SmallAssetItem) {
            return QBrush(QColor(0xf4, 0xf4, 0xf4));
        }
        return {};
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // Row headings are the file's item numbers of the line shown in that row, not the row's
        // position.
        return Q(ScheduleItemNumberText(lineAt(section)));
    }
    if (orientation == Qt::Vertical && role == Qt::ToolTipRole) {
        return QStringLiteral("中間ファイルの項目番号");
    }
    if (role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section == kNoteColumn) {
        return QStringLiteral("備考");
    }
    // Headings of the form's columns come from the report and may hold line breaks, which the
    // dialog measures line by line.
    return Q(std::string(ScheduleColumnHeading(static_cast<ScheduleColumn>(section))));
}

SmallAssetTableModel::SmallAssetTableModel(const ScheduleReport& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report), totals_(SmallAssetTotals(report)) {}

int SmallAssetTableModel::rowCount(const QModelIndex& parent) const {
    // With no small assets the table is empty instead of holding a lone totals row; otherwise the
    // totals row follows the last asset.
    return parent.isValid() || report_.smallAssets().empty() ? 0 : assetCount() + 1;
}

int SmallAssetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kSmallAssetColumnCount;
}

QVariant SmallAssetTableModel::data(const QModelIndex& index, int role) const {
    // rowCount() here uses the default invalid parent, so it is the table's own row count.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const bool total = index.row() == assetCount();
    const SmallAssetLine& line =
        total ? totals_ : report_.smallAssets()[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<SmallAssetColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return Q(SmallAssetCellText(line, column, true));
    case Qt::TextAlignmentRole:
        return Alignment(IsNumericColumn(column));
    case Qt::FontRole:
        return total ? TotalsFont() : QVariant();
    case Qt::BackgroundRole:
        return total ? QVariant(TotalsBackground()) : QVariant();
    default:
        return {};
    }
}

QVariant SmallAssetTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return Q(std::string(SmallAssetColumnTitle(static_cast<SmallAssetColumn>(section))));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace verda
