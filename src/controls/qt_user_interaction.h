#pragma once

#include "common/user_interaction.h"
#include "controls/animated_progress_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace verda {

/// The user interaction of the windowed program: the platform's message boxes
/// (Japanese button captions, "\r" line breaks shown as line breaks) and the
/// animated progress window, owned by the window that started the work (the
/// dialog that is up, else the main window), which takes no input but the
/// progress window's while it shows.
///
/// Work handed to `runWork` runs on a worker thread while the window thread
/// keeps painting and serving events; every call the work makes on this
/// object from there is carried out on the window thread, the caller
/// waiting for it.
class QtUserInteraction : public UserInteraction {
public:
    /// mainWindow owns the boxes and the progress window while no dialog is
    /// up over it; without it the active window owns the boxes. animationFile is
    /// the progress animation (`defaultAnimationFile` when empty).
    explicit QtUserInteraction(QWidget* mainWindow = nullptr, QString animationFile = {});

    /// `animationFileFor` the running program's folder.
    static QString defaultAnimationFile();
    /// "progress.gif" in programFolder; for an installed program, which has
    /// none beside it, the one in the installation's data folder
    /// ("../share/verda" from programFolder) when that exists.
    static QString animationFileFor(const QString& programFolder);
    /// The caption of boxes whose message names none: the program's name.
    /// It is kept here rather than as the application's display name, which
    /// the platform would append to every window title.
    static void setDefaultCaption(const QString& caption);
    static QString defaultCaption();

    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    AnimatedProgressDialog& progressDialog() { return progress_; }

    /// A modal message box. Closing the box (Esc, close box) answers Cancel
    /// where the box has a cancel button; a Yes/No box answers No.
    Answer ask(const Message& message) override;
    /// The framework's message box (`MessageBox`) with the notice's lines,
    /// red ones in red, and OK.
    void notify(const Notice& notice) override;
    void showProgress(std::string_view caption, std::string_view text, bool cancelButton) override;
    void setProgressText(std::string_view text) override;
    /// Serves pending events first, so that a click on the cancel button is
    /// seen.
    bool progressCancelled() override;
    void processEvents() override;
    void closeProgress() override;
    /// Shows the count after the text of the count window (see
    /// setAssetCountWindow), when that window is shown.
    void reportAssetsDone(std::int64_t count) override;

    /// The progress window that shows the count of assets done, with its
    /// present text in front of the count; null (the default) means the
    /// interaction's own progress window.
    void setAssetCountWindow(AnimatedProgressDialog* window);

    /// Runs work on a worker thread while the window thread serves its
    /// events (input to the windows waits until the work ends); nested
    /// calls and calls from other threads run the work at once.
    void runWork(const std::function<void()>& work) override;
    /// True while work handed to runWork is under way.
    bool busy() const { return busy_; }

private:
    /// The window a box belongs to (and is centred over): the dialog that is
    /// up, else the main window, else the active window.
    QWidget* owner() const;

    QPointer<QWidget> mainWindow_;
    QString animationFile_;
    AnimatedProgressDialog progress_;
    AnimatedProgressDialog* countWindow_ = nullptr;
    /// The own progress window's text without the count.
    QString progressText_;
    /// The count window's text without the count.
    QString countBaseText_;
    bool busy_ = false;
};

} // namespace verda
