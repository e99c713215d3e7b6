#pragma once

#include "controls/control_rect.h"
#include "controls/message_box_info.h"

#include <array>
#include <string>
#include <vector>

namespace verda {

/// One of the message box's buttons as laid out.
struct MessageBoxButtonPlace {
    MessageBoxButton kind = MessageBoxButton::Ok;
    std::string caption;
    int result = 0;
    /// Inside the bottom panel.
    ControlRect rect;
};

/// The layout and rules of the framework's message box, without any window:
/// window size, which buttons show where, the agree check box and its rule.
/// Lengths are pixels; the design is at 96 dots per inch and the lengths the
/// design scales (icon, minimum width, margins, button gaps) are multiplied
/// by scale.
class MessageBoxLayout {
public:
    static constexpr int kLineCount = 10;
    static constexpr int kLineLeft = 80;
    static constexpr int kLineStep = 24;
    static constexpr int kBottomPanelHeight = 38;
    static constexpr int kAgreePanelHeight = 32;
    static constexpr int kButtonWidth = 75;
    static constexpr int kButtonHeight = 25;

    /// message: as shown (`ResolveMessageBox`). lineRightEdges: right edge of
    /// each line's label at its natural width (an empty label has width 0).
    /// captionWidth: the width the window needs to show its caption whole in
    /// the title bar; the box is at least as wide.
    MessageBoxLayout(const MessageBoxInfo& message,
                     const std::array<int, kLineCount>& lineRightEdges, double scale = 1.0,
                     int captionWidth = 0);

    /// Top of line i (0-based) in the client panel.
    static int lineTop(int i) { return kLineStep * (i + 1); }
    /// Number of lines down to the last one with text (empty lines between
    /// count).
    static int filledLines(const MessageBoxInfo& message);

    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    /// The part with icon and lines: down to the line below the last filled
    /// line but one (lines are expected to be filled from the top).
    int clientPanelHeight() const { return clientPanelHeight_; }
    ControlRect iconRect() const { return iconRect_; }

    /// False when the mode is 0 or the caption is blank.
    bool agreeShown() const { return agreeMode_ != 0; }
    /// The mode after a blank caption turned it off.
    int agreeMode() const { return agreeMode_; }
    /// Panel between the lines and the buttons; zero height when not shown.
    ControlRect agreePanel() const { return agreePanel_; }
    /// The check box inside the agree panel.
    ControlRect agreeCheckBox() const;
    ControlRect bottomPanel() const { return bottomPanel_; }

    /// The buttons in order, at most three: the first kinds of the set, from
    /// bit 0 upwards.
    const std::vector<MessageBoxButtonPlace>& buttons() const { return buttons_; }
    /// Whether the first button may be pressed with the check box in this
    /// state: in mode 1 only while ticked.
    bool firstButtonEnabled(bool agreeTicked) const { return agreeMode_ != 1 || agreeTicked; }

private:
    int scaled(int length) const;
    void placeButtons(std::uint16_t buttonSet);

    double scale_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int clientPanelHeight_ = 0;
    int agreeMode_ = 0;
    ControlRect iconRect_;
    ControlRect agreePanel_;
    ControlRect bottomPanel_;
    std::vector<MessageBoxButtonPlace> buttons_;
};

} // namespace verda
