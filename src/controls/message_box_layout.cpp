/*
 * Computes the message box's geometry without widgets. The constructor takes the width from the
 * measured lines, the caption and a scaled minimum, and the height from the last filled line. It
 * stacks the agree panel and the bottom panel beneath, then centres the buttons in the bottom
 * panel. Everything is fixed at construction; the getters only read the results.
 */
#include "controls/message_box_layout.h"

#include <algorithm>
#include <cmath>

namespace verda {

namespace {

constexpr int kMaxButtons = 3;
constexpr int kMinTextWidth = 500;
constexpr int kMargin = 30;
constexpr int kButtonGap = 10;
constexpr int kButtonTop = 3;
/// Height of the client panel when all ten lines are used.
constexpr int kFullClientPanelHeight = 272;

// Empty text counts as blank, and so does text made only of spaces and control characters, tab
// included.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || c == '\t' || c < 0x20; });
}

} // namespace

MessageBoxLayout::MessageBoxLayout(const MessageBoxInfo& message,
                                   const std::array<int, kLineCount>& lineRightEdges, double scale,
                                   int captionWidth)
    : scale_(scale) {
    iconRect_ = {scaled(24), scaled(16), scaled(41), scaled(41)};

    const int widest = *std::max_element(lineRightEdges.begin(), lineRightEdges.end());
    // At scale 1 the minimum is 500+30 = 530; a line ending at 610 gives 640, and a wider caption
    // wins over both.
    clientWidth_ =
        std::max({scaled(kMargin) + widest, scaled(kMinTextWidth) + scaled(kMargin), captionWidth});

    const int filled = filledLines(message);
    // Fewer than two filled lines still leave room for two, lineTop(2) = 72; three filled lines
    // give lineTop(4) = 96; all ten use the fixed 272.
    if (filled < 2) {
        clientPanelHeight_ = lineTop(2);
    } else if (filled < kLineCount) {
        clientPanelHeight_ = lineTop(filled + 1);
    } else {
        clientPanelHeight_ = kFullClientPanelHeight;
    }

    // A blank caption forces mode 0, so the panel gets zero height and the first button is never
    // held back.
    agreeMode_ = IsBlank(message.agreeCaption) ? 0 : message.agreeMode;
    const int agreeHeight = agreeShown() ? kAgreePanelHeight : 0;
    agreePanel_ = {0, clientPanelHeight_, clientWidth_, agreeHeight};
    bottomPanel_ = {0, clientPanelHeight_ + agreeHeight, clientWidth_, kBottomPanelHeight};
    // E.g. three lines and no check box: 96 + 38 = 134.
    clientHeight_ = bottomPanel_.bottom();

    placeButtons(message.buttons);
}

int MessageBoxLayout::filledLines(const MessageBoxInfo& message) {
    // Up to the last line with text: empty lines between (as in the state
    // box) count, so that no line below them is cut off.
    const auto last = std::find_if(message.lines.rbegin(), message.lines.rend(),
                                   [](const auto& line) { return !line.text.empty(); });
    // If the last text is on line index 2, the reverse search stops there and the count is 3; with
    // no text at all it reaches rend and the count is 0.
    return static_cast<int>(message.lines.rend() - last);
}

ControlRect MessageBoxLayout::agreeCheckBox() const {
    return {82, 3, 375, 17};
}

int MessageBoxLayout::scaled(int length) const {
    return static_cast<int>(std::lround(length * scale_));
}

void MessageBoxLayout::placeButtons(std::uint16_t buttonSet) {
    // Stops after three kinds, so lower bits win: {Yes, No, Ok, Cancel} shows Yes, No and OK.
    for (int bit = 0; bit < kMessage2ButtonKinds && buttons_.size() < kMaxButtons; ++bit) {
        const auto kind = static_cast<MessageBoxButton>(bit);
        if ((buttonSet & Message2ButtonBit(kind)) == 0) {
            continue;
        }
        buttons_.push_back({kind, Message2ButtonCaption(kind), Message2ButtonResult(kind), {}});
    }

    const int centre = clientWidth_ / 2;
    const int gap = scaled(kButtonGap);
    // Only the gap is scaled; the button width stays 75. At width 530: one button at 227, two at
    // 180 and 275 around centre 265, three at 142, 227 and 312.
    const int centred = (clientWidth_ - kButtonWidth) / 2;
    std::vector<int> lefts;
    switch (buttons_.size()) {
    case 1:
        lefts = {centred};
        break;
    case 2:
        lefts = {centre - gap - kButtonWidth, centre + gap};
        break;
    case 3:
        lefts = {centred - gap - kButtonWidth, centred, centred + kButtonWidth + gap};
        break;
    default:
        break;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i].rect = {lefts[i], kButtonTop, kButtonWidth, kButtonHeight};
    }
}

} // namespace verda
