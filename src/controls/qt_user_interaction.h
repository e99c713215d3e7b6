#pragma once

#include "common/user_interaction.h"
#include "controls/animated_progress_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace verda {

/// The user interaction of the windowed program: the platform's message boxes
/// (Japanese button captions, "\r" line breaks shown as line breaks) and the
/// animated progress window over the main window.
class QtUserInteraction : public UserInteraction {
public:
    /// mainWindow owns the boxes and is disabled while the progress window
    /// shows; without it the active window owns the boxes. animationFile is
    /// the progress animation (`DefaultAnimationFile` when empty).
    explicit QtUserInteraction(QWidget* mainWindow = nullptr, QString animationFile = {});

    /// "progress.gif" in the program's folder.
    static QString DefaultAnimationFile();

    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    AnimatedProgressDialog& progressDialog() { return progress_; }

    /// A modal message box. Closing the box (Esc, close box) answers Cancel
    /// where the box has a cancel button; a Yes/No box answers No.
    Answer ask(const Message& message) override;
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

private:
    QWidget* owner() const;

    QPointer<QWidget> mainWindow_;
    QString animationFile_;
    AnimatedProgressDialog progress_;
    AnimatedProgressDialog* countWindow_ = nullptr;
    /// The own progress window's text without the count.
    QString progressText_;
    /// The count window's text without the count.
    QString countBaseText_;
};

} // namespace verda
