#include "wizard/schedule_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace verda {

QString ScheduleLineNote(const ScheduleLine& line) {
    if (line.kind == ScheduleLineKind::Totals) {
        return QStringLiteral("合計");
    }
    if (line.leftOut != ItemLeftOut::No) {
        return QString::fromStdString(std::string(LeftOutReasonText(line.leftOut)));
    }
    if (line.kind == ScheduleLineKind::SmallAssetItem) {
        return QStringLiteral("少額減価償却資産");
    }
    if (line.beyondForm) {
        return QStringLiteral("別紙");
    }
    return {};
}

ScheduleTableModel::ScheduleTableModel(const ScheduleReport& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report), totals_(ScheduleTotalsLine(report)),
      shownRows_(std::min(kBatchRows, static_cast<int>(report.lines().size()) + 1)) {}

int ScheduleTableModel::totalRows() const {
    return static_cast<int>(report_.lines().size()) + 1;
}

const ScheduleLine& ScheduleTableModel::lineAt(int row) const {
    const auto index = static_cast<std::size_t>(row);
    return index < report_.lines().size() ? report_.lines()[index] : totals_;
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
    const int more = std::min(kBatchRows, totalRows() - shownRows_);
    beginInsertRows({}, shownRows_, shownRows_ + more - 1);
    shownRows_ += more;
    endInsertRows();
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shownRows_) {
        return {};
    }
    const ScheduleLine& line = lineAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == kNoteColumn) {
            return ScheduleLineNote(line);
        }
        return QString::fromStdString(
            ScheduleCellText(line, static_cast<ScheduleColumn>(column), true));
    case Qt::TextAlignmentRole:
        if (column < kNoteColumn && IsNumericColumn(static_cast<ScheduleColumn>(column))) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (line.kind == ScheduleLineKind::Totals) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (line.leftOut != ItemLeftOut::No) {
            return QBrush(QColor(0xfb, 0xe9, 0xe7));
        }
        if (line.kind == ScheduleLineKind::Totals) {
            return QBrush(QColor(0xe8, 0xee, 0xf8));
        }
        if (line.beyondForm) {
            return QBrush(QColor(0xf1, 0xf1, 0xf1));
        }
        return {};
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (orientation == Qt::Vertical) {
        const ScheduleLine& line = lineAt(section);
        return line.itemCount > 0 ? QString::number(line.itemCount) : QString();
    }
    if (section == kNoteColumn) {
        return QStringLiteral("区分");
    }
    return QString::fromStdString(
        std::string(ScheduleColumnTitle(static_cast<ScheduleColumn>(section))));
}

} // namespace verda
