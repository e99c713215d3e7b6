/*
 * Carries out the program's user interaction with message boxes and one shared progress window,
 * and creates and changes these only on the window thread. Each public call first checks its
 * thread. From a worker, it posts itself to the window thread as a blocking queued call and waits
 * until that call has run. runWork starts the worker and keeps serving events until the worker
 * reports it is done. owner picks the window that the boxes and the progress window belong to.
 */
#include "controls/qt_user_interaction.h"

#include "controls/display_text.h"
#include "controls/japanese_font.h"
#include "controls/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace verda {

namespace {

constexpr int kMessageFontPixels = 12;

// Links a message-box standard button to the interface's answer and to the Japanese caption shown
// on it.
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

// Lists the buttons in the order they are added to the box; an unlisted value falls back to OK
// alone, so the list is never empty.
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

/// Red as the message box's colour value (blue in the high byte).
constexpr std::uint32_t kRedColour = 0x000000FF;

MessageBoxType MessageBoxTypeOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return MessageBoxType::Information;
    case MessageKind::Warning:
        return MessageBoxType::Warning;
    case MessageKind::Error:
        return MessageBoxType::Error;
    case MessageKind::Question:
    case MessageKind::Confirmation:
        return MessageBoxType::Confirmation;
    }
    return MessageBoxType::Information;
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
    // Example: with Buttons::YesNo and the unset default Ok, no button matches, the second loop
    // finds Yes, and Enter presses はい.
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
    // front is valid here because ButtonsOf never returns an empty list.
    return buttons.front().button;
}

bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no window thread to hand calls to, so every thread
    // counts as being on it.
    return app == nullptr || QThread::currentThread() == app->thread();
}

/// Runs act on the window thread and waits for it.
template <typename Act>
void OnWindowThreadWaiting(Act act) {
    if (OnWindowThread()) {
        act();
        return;
    }
    // Blocks the calling worker until act has run in qApp's thread; act's references to the
    // caller's locals stay valid because the caller waits.
    QMetaObject::invokeMethod(qApp, act, Qt::BlockingQueuedConnection);
}

QString& DefaultCaptionText() {
    static QString caption;
    return caption;
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtUserInteraction::QtUserInteraction(QWidget* mainWindow, QString animationFile)
    : mainWindow_(mainWindow),
      animationFile_(animationFile.isEmpty() ? defaultAnimationFile() : std::move(animationFile)) {}

QString QtUserInteraction::defaultAnimationFile() {
    return animationFileFor(QApplication::applicationDirPath());
}

QString QtUserInteraction::animationFileFor(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("progress.gif"));
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral("../share/verda/progress.gif")));
    // Example: with no progress.gif beside the program but one in ../share/verda, the installed
    // path is returned; in every other case, even when neither file exists, the path beside the
    // program is returned.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

void QtUserInteraction::setDefaultCaption(const QString& caption) {
    DefaultCaptionText() = caption;
}

QString QtUserInteraction::defaultCaption() {
    return DefaultCaptionText().isEmpty() ? QApplication::applicationDisplayName()
                                          : DefaultCaptionText();
}

Answer QtUserInteraction::ask(const Message& message) {
    if (!OnWindowThread()) {
        Answer answer = Answer::Cancel;
        // The lambda calls ask again on the window thread, where the thread check passes and the
        // box is shown.
        OnWindowThreadWaiting([this, &message, &answer] { answer = ask(message); });
        return answer;
    }
    const QString caption = message.caption.empty() ? defaultCaption() : ToQString(message.caption);
    QMessageBox box(IconOf(message.kind), caption, ToDisplayText(message.text),
                    QMessageBox::NoButton, owner());
    box.setTextFormat(Qt::PlainText);
    // The owner may be disabled under the progress window; the box must
    // still take clicks.
    box.setEnabled(true);
    box.setFont(PGothicFont(kMessageFontPixels));

    const std::vector<ButtonAnswer> buttons = ButtonsOf(message.buttons);
    for (const ButtonAnswer& b : buttons) {
        // Only the text of each standard button is replaced; the button keeps its standard
        // identity, which the answer lookup below relies on.
        box.addButton(b.button)->setText(QString::fromUtf8(b.caption));
    }
    box.setDefaultButton(DefaultButton(buttons, message.defaultAnswer));
    // As wide as the caption needs, so that the title bar shows it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer fills a new bottom row across all columns, and its minimum width keeps the
        // box at least as wide as the caption needs.
        grid->addItem(new QSpacerItem(CaptionWidth(box, caption), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    for (const ButtonAnswer& b : buttons) {
        // A null clickedButton never matches, and any result that matches no button falls through
        // to Cancel.
        if (clicked != nullptr && clicked == box.button(b.button)) {
            return b.answer;
        }
    }
    return Answer::Cancel;
}

void QtUserInteraction::notify(const Notice& notice) {
    if (!OnWindowThread()) {
        OnWindowThreadWaiting([this, &notice] { notify(notice); });
        return;
    }
    // Starts from the framework's preset for the box type, whose fixed set of lines is filled
    // below.
    MessageBoxInfo info = InitMessage2Info(MessageBoxTypeOf(notice.kind));
    info.caption = notice.caption.empty() ? defaultCaption().toStdString() : notice.caption;
    for (std::size_t i = 0; i < notice.lines.size(); ++i) {
        // Lines beyond the box's last one join it.
        const std::size_t line = std::min(i, info.lines.size() - 1);
        MessageBoxCaption& caption = info.lines[line];
        caption.text += (line < i ? " " : "") + notice.lines[i].text;
        caption.colour = notice.lines[i].red ? kRedColour : 0;
    }
    MessageBox::showMessage(info, owner());
}

void QtUserInteraction::showProgress(std::string_view caption, std::string_view text,
                                     bool cancelButton) {
    if (!OnWindowThread()) {
        // The string_views are copied by value, and the text they point at stays alive because the
        // caller blocks until the call has run.
        OnWindowThreadWaiting([=, this] { showProgress(caption, text, cancelButton); });
        return;
    }
    progress_.setCaption(ToQString(caption));
    progressText_ = ToDisplayText(text);
    progress_.setInfoLabel(progressText_);
    // A window that is already up only gets the new caption and text; its cancel button, animation
    // and parent stay as they were when it was first shown.
    if (progress_.shown()) {
        return;
    }
    progress_.setCancelButtonShown(cancelButton);
    progress_.setAnimationFile(animationFile_);
    // The window that started the work owns its progress window and takes
    // no input meanwhile; a dialog up over the main window (the data
    // selection, the data details) is that window.
    QWidget* starter = owner();
    progress_.setParentHandle(starter != nullptr ? starter->window() : nullptr);
    progress_.show(starter);
}

void QtUserInteraction::setProgressText(std::string_view text) {
    if (!OnWindowThread()) {
        OnWindowThreadWaiting([=, this] { setProgressText(text); });
        return;
    }
    progressText_ = ToDisplayText(text);
    progress_.setInfoLabel(progressText_);
}

void QtUserInteraction::setAssetCountWindow(AnimatedProgressDialog* window) {
    countWindow_ = window;
    // The count window's text is read once here, and each later count is appended to this base,
    // not to the previous count.
    countBaseText_ = window != nullptr ? window->infoLabel() : QString();
}

void QtUserInteraction::reportAssetsDone(std::int64_t count) {
    if (!OnWindowThread()) {
        OnWindowThreadWaiting([=, this] { reportAssetsDone(count); });
        return;
    }
    // Without a count window the interaction's own progress window is used, and its base text is
    // progressText_.
    AnimatedProgressDialog& window = countWindow_ != nullptr ? *countWindow_ : progress_;
    if (!window.shown()) {
        return;
    }
    const QString base = countWindow_ != nullptr ? countBaseText_ : progressText_;
    // The whole text is replaced each time, so only the latest count shows.
    window.setInfoLabel(base + QString::fromStdString(AssetsDoneText(count)));
}

bool QtUserInteraction::progressCancelled() {
    bool cancelled = false;
    // Runs on the window thread even when called from a worker, so pending events, the cancel
    // click among them, are handled there before the flag is read.
    OnWindowThreadWaiting([this, &cancelled] {
        processEvents();
        cancelled = progress_.cancelPressed();
    });
    return cancelled;
}

void QtUserInteraction::processEvents() {
    // A worker's windows are served by the window thread meanwhile.
    if (OnWindowThread()) {
        QApplication::processEvents();
    }
}

void QtUserInteraction::closeProgress() {
    OnWindowThreadWaiting([this] { progress_.close(); });
}

void QtUserInteraction::runWork(const std::function<void()>& work) {
    // A nested call would start a second worker while the window thread is already waiting, and a
    // call from a worker has no event loop to serve, so both run the work directly.
    if (!OnWindowThread() || busy_) {
        work();
        return;
    }
    busy_ = true;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread worker([&work, &failure, &done] {
        try {
            work();
        } catch (...) {
            // The exception is carried across threads and rethrown on the window thread after the
            // join.
            failure = std::current_exception();
        }
        done.store(true);
        // Wakes the window thread's wait below.
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    // Not a nested event loop: a quit of the application while the work
    // runs must not leave this wait while the worker still needs the
    // window thread.
    while (!done.load()) {
        // WaitForMoreEvents sleeps until the worker's queued empty call or another event arrives;
        // leaving out user input keeps clicks and keys waiting until the work ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    // After done is set, join only waits for the worker's last statements; the worker's references
    // to these locals stay valid until then.
    worker.join();
    busy_ = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QWidget* QtUserInteraction::owner() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal == progress_.handle()) {
        // A box during the work belongs to the window the work runs for.
        modal = modal->parentWidget();
    }
    // A hidden modal widget is passed over, and the choice falls back to the main window, then to
    // the active window, which may be null.
    if (modal != nullptr && modal->isVisible()) {
        return modal;
    }
    if (mainWindow_ != nullptr) {
        return mainWindow_;
    }
    return QApplication::activeWindow();
}

} // namespace verda
