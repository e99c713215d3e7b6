#pragma once

#include "selection/incremental_search.h"

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QTableWidget;
class QTimer;

namespace verda {

/// The incremental search of a selection grid: the characters typed on the
/// grid gather in a small box above it and, when the timer fires, the next
/// row whose code begins with them gets the focus (IncrementalSearch).
///
///     search_ = new GridIncrementalSearch(grid_, 1, this);
///     // in the grid's key handler:
///     if (search_->keyPressed(key)) return true;
class GridIncrementalSearch : public QObject {
    Q_OBJECT

public:
    /// codeColumn: the grid column holding the code; owner holds the box.
    GridIncrementalSearch(QTableWidget* grid, int codeColumn, QWidget* owner);

    /// A key press on the grid. True when it was taken for the search (a
    /// character key while the grid holds rows); the key is then swallowed.
    bool keyPressed(const QKeyEvent* event);

    /// Searches now: focuses the matching row and clears the text, the box
    /// and the timer.
    void run();

    QLineEdit* box() const { return box_; }
    QTimer* timer() const { return timer_; }

private:
    QTableWidget* grid_;
    int codeColumn_;
    IncrementalSearch search_;
    QLineEdit* box_ = nullptr;
    QTimer* timer_ = nullptr;
};

/// The Windows virtual key of a Qt key press (0 when it has none that the
/// incremental search takes).
int VirtualKeyOf(const QKeyEvent* event);

} // namespace verda
