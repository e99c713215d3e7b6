/*
 * Builds and runs a modal progress window that the person cannot close. The constructor creates
 * the two labels. build places them from a precomputed layout, recreates the optional cancel
 * button and reloads the animation, so it can be called again. runModal queues the work onto the
 * dialog's own event loop and keeps any exception. It then sets the closing flag and ends the
 * dialog, and closeEvent lets a close through only after that flag is set.
 */
#include "controls/progress_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

namespace verda {

namespace {

QRect ToQRect(const ControlRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

} // namespace

ProgressForm::ProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    animation_ = new QLabel(this);
    animation_->setAlignment(Qt::AlignCenter);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
}

void ProgressForm::build(const ProgressFormLayout& layout, const QString& caption,
                         const QString& text, const QString& animationFile) {
    setWindowTitle(caption);
    setFixedSize(layout.clientWidth, layout.clientHeight);
    animation_->setGeometry(ToQRect(layout.animation));
    label_->setGeometry(ToQRect(layout.label));
    label_->setText(text);

    // A rebuild drops the earlier button first; deleting null does nothing, so the first build
    // passes through here unchanged.
    delete cancel_;
    cancel_ = nullptr;
    if (layout.cancelButton) {
        cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
        cancel_->setGeometry(ToQRect(*layout.cancelButton));
        cancel_->setAutoDefault(false);
        connect(cancel_, &QPushButton::clicked, this, &ProgressForm::cancelClicked);
    }

    // The label lets go of the old movie before the movie is deleted, so the label never points at
    // a deleted movie.
    animation_->setMovie(nullptr);
    delete movie_;
    movie_ = nullptr;
    if (animationFile.isEmpty()) {
        return;
    }
    auto* movie = new QMovie(animationFile, QByteArray(), this);
    // A file that cannot be read as an animation leaves the window without one, the same as an
    // empty name.
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    movie_ = movie;
    animation_->setMovie(movie_);
}

void ProgressForm::setText(const QString& text) {
    label_->setText(text);
}

QString ProgressForm::text() const {
    return label_->text();
}

bool ProgressForm::animating() const {
    return movie_ != nullptr && movie_->state() == QMovie::Running;
}

void ProgressForm::setAnimating(bool on) {
    if (movie_ == nullptr) {
        return;
    }
    if (!on) {
        movie_->setPaused(true);
        return;
    }
    // A paused movie resumes from the frame where it stopped; a stopped or never-started one
    // starts from its first frame.
    if (movie_->state() == QMovie::Paused) {
        movie_->setPaused(false);
        return;
    }
    movie_->start();
}

std::exception_ptr ProgressForm::runModal(const std::function<void()>& work) {
    std::exception_ptr error;
    // The work starts from the window's own event loop, once the window is up.
    QTimer::singleShot(0, this, [this, &work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        closing_ = true;
        done(QDialog::Accepted);
    });
    setModal(true);
    exec();
    return error;
}

void ProgressForm::closeEvent(QCloseEvent* event) {
    // Until the work has ended, every close request, such as the title bar's close box, is
    // refused.
    if (!closing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace verda
