/*
 * Shows the wait cursor as an application override cursor; Qt stacks these, so restore pops them
 * until none is left.
 */
#include "selection_ui/qt_busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace verda {

bool QtBusyCursor::isBusy() const {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

void QtBusyCursor::setBusy() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtBusyCursor::restore() {
    while (QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace verda
