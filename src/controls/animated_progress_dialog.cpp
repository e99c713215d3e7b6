#include "controls/animated_progress_dialog.h"

#include "controls/japanese_font.h"
#include "controls/progress_form.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace verda {

namespace {

/// Font of the window when it has no parent to copy one from.
constexpr int kDesignFontPixels = 12;

/// Lets the window paint before the caller's work blocks the thread.
void LetWindowPaint(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

QScreen* ScreenOf(const QWidget* window) {
    if (window != nullptr && window->screen() != nullptr) {
        return window->screen();
    }
    return QGuiApplication::primaryScreen();
}

/// Centres the window over area, kept inside the screen's available area.
void CentreOver(QWidget& window, const QRect& area, const QScreen* screen) {
    QRect frame(QPoint(0, 0), window.frameGeometry().size());
    frame.moveCenter(area.center());
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        frame.moveLeft(std::max(available.left(),
                                std::min(frame.left(), available.right() - frame.width() + 1)));
        frame.moveTop(std::max(available.top(),
                               std::min(frame.top(), available.bottom() - frame.height() + 1)));
    }
    window.move(frame.topLeft());
}

/// Centres the window over its parent, or on the screen without one.
void Place(QWidget& window, const QWidget* parent) {
    if (parent != nullptr) {
        CentreOver(window, parent->frameGeometry(), ScreenOf(parent));
        return;
    }
    if (const QScreen* screen = ScreenOf(nullptr)) {
        CentreOver(window, screen->availableGeometry(), screen);
    }
}

} // namespace

AnimatedProgressDialog::AnimatedProgressDialog(QObject* parent) : QObject(parent) {}

AnimatedProgressDialog::~AnimatedProgressDialog() {
    if (parentHandle_ != nullptr) {
        parentHandle_->setEnabled(true);
    }
    destroyForm();
}

QWidget* AnimatedProgressDialog::handle() const {
    return form_;
}

void AnimatedProgressDialog::setCaption(const QString& caption) {
    caption_ = caption;
    if (form_ != nullptr) {
        form_->setWindowTitle(caption);
    }
}

void AnimatedProgressDialog::setInfoLabel(const QString& text) {
    infoLabel_ = text;
    if (form_ == nullptr) {
        return;
    }
    form_->setText(text);
    form_->textLabel()->repaint();
    QThread::msleep(1);
}

bool AnimatedProgressDialog::animationActive() const {
    return form_ != nullptr && form_->animating();
}

void AnimatedProgressDialog::setAnimationActive(bool active) {
    if (form_ != nullptr) {
        form_->setAnimating(active);
    }
}

void AnimatedProgressDialog::show(QWidget* ownerForm) {
    if (ownerForm != nullptr) {
        parentHandle_ = ownerForm->window();
    }
    QWidget* parent = parentHandle_;

    if (form_ == nullptr) {
        form_ = new ProgressForm(parent);
        connect(form_, &ProgressForm::cancelClicked, this, [this] { cancelPressed_ = true; });
    }
    if (parent == nullptr) {
        form_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        form_->setFont(PGothicFont(kDesignFontPixels));
    } else {
        form_->setFont(parent->font());
    }

    animationFile_ = QString::fromStdString(
        ProgressFormLayout::checkedAnimationFile(animationFile_.toStdString()));
    const int lineHeight = QFontMetrics(form_->font()).boundingRect(QStringLiteral("Wq")).height();
    // The window takes over its parent's font, so its design and actual font
    // heights agree and the layout keeps its design size.
    const ProgressFormLayout layout =
        ProgressFormLayout::compute(labelPosition_, cancelButtonShown_, lineHeight);
    form_->build(layout, caption_, infoLabel_, animationFile_);

    cancelPressed_ = false;
    form_->setAnimating(true);

    if (onShow_) {
        Place(*form_, parent);
        const std::exception_ptr error = form_->runModal(onShow_);
        close();
        if (error) {
            std::rethrow_exception(error);
        }
        return;
    }

    Place(*form_, parent);
    if (parent != nullptr) {
        // Modal over its parent only: the parent takes no input, the
        // progress window (its cancel button) does.
        form_->setWindowModality(Qt::WindowModal);
        parent->setEnabled(false);
        // A disabled parent disables its child windows too; the progress
        // window must stay live for its cancel button.
        form_->setEnabled(true);
    }
    const QSize frameBeforeShow = form_->frameGeometry().size();
    form_->show();
    form_->raise();
    // The frame is known only once the window is up; centre again with it.
    if (form_->frameGeometry().size() != frameBeforeShow) {
        Place(*form_, parent);
    }
    LetWindowPaint(50);
}

void AnimatedProgressDialog::close() {
    if (parentHandle_ != nullptr) {
        parentHandle_->setEnabled(true);
    }
    if (form_ == nullptr) {
        return;
    }
    destroyForm();
    emit closed();
}

void AnimatedProgressDialog::destroyForm() {
    if (form_ == nullptr) {
        return;
    }
    ProgressForm* form = form_;
    form_ = nullptr;
    form->hide();
    delete form;
}

} // namespace verda
