#include "controls/qt_user_interaction.h"

#include "controls/display_text.h"
#include "controls/japanese_font.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace verda {

namespace {

constexpr int kMessageFontPixels = 12;

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    Answer answer;
    const char* caption;
};

constexpr ButtonAnswer kOk{QMessageBox::Ok, Answer::Ok, "OK"};
constexpr ButtonAnswer kCancel{QMessageBox::Cancel, Answer::Cancel, "キャンセル"};
constexpr ButtonAnswer kYes{QMessageBox::Yes, Answer::Yes, "はい(&Y)"};
constexpr ButtonAnswer kNo{QMessageBox::No, Answer::No, "いいえ(&N)"};
constexpr ButtonAnswer kRetry{QMessageBox::Retry, Answer::Retry, "再試行(&R)"};

std::vector<ButtonAnswer> ButtonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {kOk};
    case Buttons::OkCancel:
        return {kOk, kCancel};
    case Buttons::Yes:
        return {kYes};
    case Buttons::YesNo:
        return {kYes, kNo};
    case Buttons::YesNoCancel:
        return {kYes, kNo, kCancel};
    case Buttons::RetryCancel:
        return {kRetry, kCancel};
    }
    return {kOk};
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

/// The button Enter presses: the one of the default answer; Ok (the unset
/// default) stands for Yes in a box without OK; otherwise the first button.
QMessageBox::StandardButton DefaultButton(const std::vector<ButtonAnswer>& buttons, Answer wanted) {
    for (const ButtonAnswer& b : buttons) {
        if (b.answer == wanted) {
            return b.button;
        }
    }
    if (wanted == Answer::Ok) {
        for (const ButtonAnswer& b : buttons) {
            if (b.answer == Answer::Yes) {
                return b.button;
            }
        }
    }
    return buttons.front().button;
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtUserInteraction::QtUserInteraction(QWidget* mainWindow, QString animationFile)
    : mainWindow_(mainWindow),
      animationFile_(animationFile.isEmpty() ? DefaultAnimationFile() : std::move(animationFile)) {}

QString QtUserInteraction::DefaultAnimationFile() {
    return QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("progress.gif"));
}

Answer QtUserInteraction::ask(const Message& message) {
    const QString caption = message.caption.empty() ? QApplication::applicationDisplayName()
                                                    : ToQString(message.caption);
    QMessageBox box(IconOf(message.kind), caption, ToDisplayText(message.text),
                    QMessageBox::NoButton, owner());
    box.setTextFormat(Qt::PlainText);
    // The owner may be disabled under the progress window; the box must
    // still take clicks.
    box.setEnabled(true);
    box.setFont(PGothicFont(kMessageFontPixels));

    const std::vector<ButtonAnswer> buttons = ButtonsOf(message.buttons);
    for (const ButtonAnswer& b : buttons) {
        box.addButton(b.button)->setText(QString::fromUtf8(b.caption));
    }
    box.setDefaultButton(DefaultButton(buttons, message.defaultAnswer));
    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    for (const ButtonAnswer& b : buttons) {
        if (clicked != nullptr && clicked == box.button(b.button)) {
            return b.answer;
        }
    }
    return Answer::Cancel;
}

void QtUserInteraction::showProgress(std::string_view caption, std::string_view text,
                                     bool cancelButton) {
    progress_.setCaption(ToQString(caption));
    progressText_ = ToDisplayText(text);
    progress_.setInfoLabel(progressText_);
    if (progress_.shown()) {
        return;
    }
    progress_.setCancelButtonShown(cancelButton);
    progress_.setAnimationFile(animationFile_);
    progress_.show(mainWindow_);
}

void QtUserInteraction::setProgressText(std::string_view text) {
    progressText_ = ToDisplayText(text);
    progress_.setInfoLabel(progressText_);
}

void QtUserInteraction::setAssetCountWindow(AnimatedProgressDialog* window) {
    countWindow_ = window;
    countBaseText_ = window != nullptr ? window->infoLabel() : QString();
}

void QtUserInteraction::reportAssetsDone(std::int64_t count) {
    AnimatedProgressDialog& window = countWindow_ != nullptr ? *countWindow_ : progress_;
    if (!window.shown()) {
        return;
    }
    const QString base = countWindow_ != nullptr ? countBaseText_ : progressText_;
    window.setInfoLabel(base + QString::fromStdString(AssetsDoneText(count)));
}

bool QtUserInteraction::progressCancelled() {
    processEvents();
    return progress_.cancelPressed();
}

void QtUserInteraction::processEvents() {
    QApplication::processEvents();
}

void QtUserInteraction::closeProgress() {
    progress_.close();
}

QWidget* QtUserInteraction::owner() const {
    if (mainWindow_ != nullptr) {
        return mainWindow_;
    }
    return QApplication::activeWindow();
}

} // namespace verda
