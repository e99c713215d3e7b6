#pragma once

#include "controls/progress_form_layout.h"

#include <QDialog>
#include <exception>
#include <functional>

class QLabel;
class QMovie;
class QPushButton;

namespace verda {

/// The window of the progress dialog: a looping animation, one line of text
/// and an optional "キャンセル" button. The person cannot close it; only its
/// component does. Built and driven by `AnimatedProgressDialog`.
class ProgressForm : public QDialog {
    Q_OBJECT

public:
    explicit ProgressForm(QWidget* parent = nullptr);

    /// Places the controls; an empty animation file means no animation.
    void build(const ProgressFormLayout& layout, const QString& caption, const QString& text,
               const QString& animationFile);

    void setText(const QString& text);
    QString text() const;
    /// True while the animation plays.
    bool animating() const;
    /// Starts or stops the animation; no effect without one.
    void setAnimating(bool on);
    /// True when an animation file was loaded.
    bool hasAnimation() const { return movie_ != nullptr; }

    QLabel* textLabel() const { return label_; }
    QLabel* animationLabel() const { return animation_; }
    /// Null when the window was built without the button.
    QPushButton* cancelButton() const { return cancel_; }

    /// Shows the window modally, runs work once it is up, and closes it when
    /// the work ends. An exception of the work is kept and returned.
    std::exception_ptr runModal(const std::function<void()>& work);

signals:
    void cancelClicked();

public slots:
    /// The window stays until its component closes it: Esc does nothing.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* animation_ = nullptr;
    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QMovie* movie_ = nullptr;
    bool closing_ = false;
};

} // namespace verda
