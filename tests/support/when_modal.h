#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace verda::test {

/// Runs act on the next modal window of type T once it is up, from inside
/// its event loop. Gives up after about five seconds so that a test without
/// the window fails instead of hanging (the box then stays for the test to
/// report).
template <typename T>
void WhenModal(std::function<void(T*)> act, int triesLeft = 500) {
    QTimer::singleShot(10, qApp, [act = std::move(act), triesLeft] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window != nullptr && window->isVisible()) {
            act(window);
            return;
        }
        if (triesLeft > 0) {
            WhenModal<T>(act, triesLeft - 1);
        }
    });
}

} // namespace verda::test
