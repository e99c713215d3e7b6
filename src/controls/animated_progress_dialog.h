#pragma once

#include "controls/progress_form_layout.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace verda {

class ProgressForm;

/// A small waiting window with a looping animation and one line of text, shown
/// while the program does long work on the user-interface thread. `show`
/// returns at once (the window stays modeless over its parent, which is
/// disabled meanwhile) unless `setOnShow` gave it work to run in a modal
/// window. The work polls `cancelPressed`.
///
/// Each show builds the window anew; `close` may be called any number of
/// times.
class AnimatedProgressDialog : public QObject {
    Q_OBJECT

public:
    explicit AnimatedProgressDialog(QObject* parent = nullptr);
    /// Re-enables the parent window and destroys the progress window.
    ~AnimatedProgressDialog() override;

    /// The progress window while it exists, else null.
    QWidget* handle() const;

    /// The window disabled while the progress window shows; `show` with an
    /// owner form replaces it with the owner's window.
    QWidget* parentHandle() const { return parentHandle_; }
    void setParentHandle(QWidget* window) { parentHandle_ = window; }

    QString caption() const { return caption_; }
    /// Applied at once to a shown window.
    void setCaption(const QString& caption);

    QString infoLabel() const { return infoLabel_; }
    /// Applied at once to a shown window, which is repainted before the call
    /// returns so the text is seen even when the thread blocks next.
    void setInfoLabel(const QString& text);

    LabelPosition labelPosition() const { return labelPosition_; }
    void setLabelPosition(LabelPosition position) { labelPosition_ = position; }

    /// The animation: any file QMovie plays (an animated GIF). Emptied when
    /// the window is built and the file does not exist.
    QString animationFile() const { return animationFile_; }
    void setAnimationFile(const QString& fileName) { animationFile_ = fileName; }

    /// True while the shown window's animation plays.
    bool animationActive() const;
    /// Starts or stops the animation of the shown window.
    void setAnimationActive(bool active);

    bool cancelButtonShown() const { return cancelButtonShown_; }
    void setCancelButtonShown(bool show) { cancelButtonShown_ = show; }

    /// Work to run inside a modal progress window by `show`; empty for the
    /// modeless window.
    void setOnShow(std::function<void()> work) { onShow_ = std::move(work); }

    /// True once the person pressed "キャンセル" during the current show.
    bool cancelPressed() const { return cancelPressed_; }
    /// True between `show` and `close`.
    bool shown() const { return !form_.isNull(); }

    /// Builds and shows the progress window over ownerForm's window (or over
    /// `parentHandle`, or on top of everything without either). Modeless:
    /// returns once the window is painted. With `setOnShow` work: runs it in
    /// a modal window, closes the window and rethrows what the work threw.
    void show(QWidget* ownerForm = nullptr);
    /// Re-enables the parent window and destroys the progress window; then
    /// `closed` is emitted. Nothing happens when nothing is shown.
    void close();

signals:
    /// The progress window closed.
    void closed();

private:
    void destroyForm();

    QPointer<QWidget> parentHandle_;
    QPointer<ProgressForm> form_;
    QString caption_;
    QString infoLabel_;
    QString animationFile_;
    LabelPosition labelPosition_ = LabelPosition::xlpRight;
    bool cancelButtonShown_ = true;
    bool cancelPressed_ = false;
    std::function<void()> onShow_;
};

} // namespace verda
