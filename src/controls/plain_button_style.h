#pragma once

#include <QProxyStyle>

namespace verda {

/// The program's style over the desktop's: the standard buttons of dialogs
/// and boxes (OK, キャンセル, はい, いいえ, 保存, ...) are plain captions, as
/// on every other button of the program, without the pictures some styles
/// and desktop themes put on them.
class PlainButtonStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

/// Puts `PlainButtonStyle` over the application's present style (the one
/// chosen by -style or the desktop); a second call changes nothing.
void UsePlainButtonStyle();

} // namespace verda
