#pragma once

#include <QStyledItemDelegate>

namespace verda {

/// Draws cells as usual and shows the whole text of a cell as its tooltip
/// when the cell is too narrow for it (a cell that shows its text whole
/// gets none, unless the model gives one).
class CellTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// True when the display text of `index` does not fit the cell `option`
    /// describes.
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace verda
