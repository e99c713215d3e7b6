#pragma once

#include "controls/message_box_info.h"
#include "controls/message_box_layout.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace verda {

/// The width a window needs to show its caption whole in the title bar: the
/// text in the title font with room for the window icon and the title bar's
/// buttons, at most the width of the window's screen.
int CaptionWidth(const QWidget& window, const QString& caption);

/// The framework's message box for longer messages: up to ten lines, each in
/// its own colour and optionally a link, an icon by message type, up to three
/// buttons and an optional "agree" check box that can hold back the first
/// button. Esc and the close box give 2; Ctrl+C copies the message. The
/// layout and rules live in `MessageBoxLayout`.
class MessageBox : public QDialog {
    Q_OBJECT

public:
    /// Opens a link; true when the system took it.
    using LinkOpener = std::function<bool(const QString& address)>;

    explicit MessageBox(QWidget* owner = nullptr);

    /// Shows the message modally over owner (the active window when null) and
    /// returns the result of the pressed button (`Message2ButtonResult`, 2
    /// when closed by Esc or the close box). Writes the check box state into
    /// message.agreeTicked.
    static int showMessage(MessageBoxInfo& message, QWidget* owner = nullptr);

    /// Fills the box from the message (a predefined message code is resolved
    /// here) and lays it out.
    void prepare(const MessageBoxInfo& message);

    /// State of the agree check box (its initial state before it is shown).
    bool agreeTicked() const;

    /// Replaces the way links are opened (the system's default handler).
    void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }

    /// The message as shown, after `prepare`.
    const MessageBoxInfo& message() const { return message_; }
    /// Layout of the last `prepare`; null before.
    const MessageBoxLayout* layout() const { return layout_ ? &*layout_ : nullptr; }
    QLabel* iconLabel() const { return icon_; }
    QLabel* lineLabel(int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    /// Button i of three (hidden when the set has fewer buttons).
    QPushButton* button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    QCheckBox* agreeCheckBox() const { return agree_; }

public slots:
    /// Esc and the close box end the box with 2.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool handleKey(QEvent* event);
    void openLink(int line);
    void updateFirstButton();
    void copyToClipboard() const;

    MessageBoxInfo message_;
    std::optional<MessageBoxLayout> layout_;
    QWidget* clientPanel_ = nullptr;
    QWidget* agreePanel_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QLabel* icon_ = nullptr;
    std::array<QLabel*, MessageBoxLayout::kLineCount> lines_{};
    std::array<QPushButton*, 3> buttons_{};
    std::array<int, 3> results_{};
    QCheckBox* agree_ = nullptr;
    LinkOpener linkOpener_;
};

} // namespace verda
