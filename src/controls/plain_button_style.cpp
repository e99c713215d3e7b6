/*
 * Removes the icons from the standard buttons of dialogs by answering 0 to that one style hint and
 * passing every other hint to the wrapped base style.
 */
#include "controls/plain_button_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace verda {

int PlainButtonStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void UsePlainButtonStyle() {
    if (qobject_cast<PlainButtonStyle*>(QApplication::style()) != nullptr) {
        return;
    }
    // A new instance of the present style, created by name, becomes the proxy's base, and the
    // proxy owns it.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new PlainButtonStyle(base));
}

} // namespace verda
