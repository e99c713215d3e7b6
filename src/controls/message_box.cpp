/*
 * Builds and runs the framework's message box as a Qt dialog. The constructor makes the fixed
 * widgets once: three panels, an icon, ten line labels, three buttons and the agree check box.
 * prepare then resolves the message, measures the lines, hands those measurements to
 * MessageBoxLayout and places each widget from its results, so it must run before the box is
 * shown. Keys and mouse releases from the child widgets come through eventFilter, so Esc, Ctrl+C
 * and link clicks work whichever child has focus.
 */
#include "controls/message_box.h"

#include "controls/japanese_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace verda {

namespace {

constexpr int kMessageFontPixels = 12;

// Reads the 0x00BBGGRR form with red in the low byte: 0x0000FF gives (255, 0, 0) and 0xFF0000
// gives (0, 0, 255).
QColor FromColour(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

QRect ToQRect(const ControlRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

void SetTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

QStyle::StandardPixmap IconOf(MessageBoxType type) {
    switch (type) {
    case MessageBoxType::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageBoxType::Error:
        return QStyle::SP_MessageBoxCritical;
    case MessageBoxType::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageBoxType::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_CustomBase;
    }
}

// Scale against the 96 dots per inch of the design: a 144 dpi screen gives 1.5, and a widget with
// no screen yet gives 1.
double ScreenScale(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    if (screen == nullptr) {
        return 1.0;
    }
    return screen->logicalDotsPerInchX() / 96.0;
}

} // namespace

int CaptionWidth(const QWidget& window, const QString& caption) {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // The window icon and the title bar's buttons beside the text.
    const int titleBarRoom = 3 * metrics.height() + 120;
    int width = metrics.horizontalAdvance(caption) + titleBarRoom;
    if (const QScreen* screen = window.screen()) {
        // Capped at the screen's usable width, so a very long caption cannot make the box wider
        // than the screen.
        width = std::min(width, screen->availableGeometry().width());
    }
    return width;
}

MessageBox::MessageBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      linkOpener_([](const QString& address) { return QDesktopServices::openUrl(QUrl(address)); }) {
    setFont(PGothicFont(kMessageFontPixels));
    clientPanel_ = new QWidget(this);
    agreePanel_ = new QWidget(this);
    bottomPanel_ = new QWidget(this);
    icon_ = new QLabel(clientPanel_);
    icon_->setAlignment(Qt::AlignCenter);
    // Plain text keeps a line from being read as rich text; the filter sends its keys and mouse
    // releases to eventFilter.
    for (QLabel*& line : lines_) {
        line = new QLabel(clientPanel_);
        line->setTextFormat(Qt::PlainText);
        line->installEventFilter(this);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = new QPushButton(bottomPanel_);
        button->hide();
        button->installEventFilter(this);
        // The lambda reads results_ at click time, so each prepare can give the same button a new
        // result.
        connect(button, &QPushButton::clicked, this, [this, i] { done(results_[i]); });
        buttons_[i] = button;
    }
    agree_ = new QCheckBox(QStringLiteral("同意する"), agreePanel_);
    agree_->installEventFilter(this);
    // The check box only gates the first button, so a click just re-evaluates that rule.
    connect(agree_, &QCheckBox::clicked, this, [this] { updateFirstButton(); });
    agreePanel_->hide();
}

int MessageBox::showMessage(MessageBoxInfo& message, QWidget* owner) {
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    // Owned here and destroyed when showMessage returns, after the check box state has been read.
    auto box = std::make_unique<MessageBox>(owner);
    // The owner may be disabled under the progress window; the box must
    // still take clicks.
    box->setEnabled(true);
    box->prepare(message);
    const int result = box->exec();
    message.agreeTicked = box->agreeTicked();
    return result;
}

void MessageBox::prepare(const MessageBoxInfo& message) {
    message_ = ResolveMessageBox(message);
    setWindowTitle(QString::fromStdString(message_.caption));

    const double scale = ScreenScale(*this);
    std::array<int, MessageBoxLayout::kLineCount> rightEdges{};
    const QColor linkColour(0, 0, 255);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        QLabel* label = lines_[i];
        const MessageBoxCaption& line = message_.lines[i];
        QFont font = label->font();
        font.setUnderline(!line.link.empty());
        label->setFont(font);
        label->setCursor(line.link.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        SetTextColour(*label, line.link.empty() ? FromColour(line.colour) : linkColour);
        label->setText(QString::fromStdString(line.text));
        label->adjustSize();
        // An empty label gets zero width, so its right edge is the line start (80) and it cannot
        // widen the box.
        if (line.text.empty()) {
            label->resize(0, label->height());
        }
        label->move(MessageBoxLayout::kLineLeft, MessageBoxLayout::lineTop(static_cast<int>(i)));
        rightEdges[i] = label->x() + label->width();
    }

    // emplace replaces any earlier layout; the labels must be measured first because the width
    // depends on their right edges.
    layout_.emplace(message_, rightEdges, scale, CaptionWidth(*this, windowTitle()));
    const MessageBoxLayout& layout = *layout_;

    const QStyle::StandardPixmap icon = IconOf(message_.type);
    const ControlRect iconRect = layout.iconRect();
    icon_->setGeometry(ToQRect(iconRect));
    // SP_CustomBase is IconOf's value for a type without an icon, so the label is emptied.
    if (icon == QStyle::SP_CustomBase) {
        icon_->clear();
    } else {
        icon_->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(iconRect.width));
    }

    clientPanel_->setGeometry(0, 0, layout.clientWidth(), layout.clientPanelHeight());
    agreePanel_->setGeometry(ToQRect(layout.agreePanel()));
    bottomPanel_->setGeometry(ToQRect(layout.bottomPanel()));

    agree_->setGeometry(ToQRect(layout.agreeCheckBox()));
    agree_->setText(QString::fromStdString(message_.agreeCaption));
    agree_->setChecked(message_.agreeTicked);
    agreePanel_->setVisible(layout.agreeShown());

    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = buttons_[i];
        // Button slots past those the layout placed are hidden and given the close result.
        if (i >= layout.buttons().size()) {
            button->hide();
            results_[i] = kMessage2ResultClosed;
            continue;
        }
        const MessageBoxButtonPlace& place = layout.buttons()[i];
        button->setText(QString::fromStdString(place.caption));
        button->setGeometry(ToQRect(place.rect));
        button->setEnabled(true);
        button->show();
        results_[i] = place.result;
    }
    // The enabled state is set before default and focus, so in agree mode 1 with the box unticked
    // the disabled first button gets neither.
    updateFirstButton();
    if (!layout.buttons().empty() && buttons_[0]->isEnabled()) {
        buttons_[0]->setDefault(true);
        buttons_[0]->setFocus();
    }

    setFixedSize(layout.clientWidth(), layout.clientHeight());
    if (const QScreen* screen = this->screen()) {
        // Centres the fixed-size window on the screen's usable area, not over the owner.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool MessageBox::agreeTicked() const {
    return agree_->isChecked();
}

void MessageBox::reject() {
    done(kMessage2ResultClosed);
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event) {
    // Key events of any watched child go to handleKey first; unhandled ones carry on to the child.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (handleKey(event)) {
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // Only lines with a link react to a mouse release; other labels fall through.
            if (watched == lines_[i] && !message_.lines[i].link.empty()) {
                openLink(static_cast<int>(i));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event)) {
        QDialog::keyPressEvent(event);
    }
}

void MessageBox::keyReleaseEvent(QKeyEvent* event) {
    if (!handleKey(event)) {
        QDialog::keyReleaseEvent(event);
    }
}

bool MessageBox::handleKey(QEvent* event) {
    // The cast holds because both callers pass only KeyPress or KeyRelease events.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // Esc closes on release, so the key's release does not reach the
        // window below.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
            done(kMessage2ResultClosed);
        }
        // Esc presses and auto-repeats are swallowed too, so the box closes once and nothing below
        // sees the key.
        return true;
    }
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_C &&
        (key->modifiers() & Qt::ControlModifier) != 0) {
        copyToClipboard();
        return true;
    }
    return false;
}

void MessageBox::openLink(int line) {
    linkOpener_(QString::fromStdString(message_.lines[static_cast<std::size_t>(line)].link));
    // The line turns purple after every attempt, whatever the opener returns.
    SetTextColour(*lines_[static_cast<std::size_t>(line)], QColor(128, 0, 128));
}

void MessageBox::updateFirstButton() {
    // Before the first prepare, or with no buttons, there is no first button to gate.
    if (!layout_ || layout_->buttons().empty()) {
        return;
    }
    buttons_[0]->setEnabled(layout_->firstButtonEnabled(agree_->isChecked()));
}

void MessageBox::copyToClipboard() const {
    QApplication::clipboard()->setText(QString::fromStdString(Message2CopyText(message_)));
}

} // namespace verda
