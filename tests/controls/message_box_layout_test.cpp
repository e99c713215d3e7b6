/*
 * Tests the message box model. InitMessage2Info fills a MessageBoxInfo with the caption and
 * buttons of a type, and ResolveMessageBox replaces the content for a known message code.
 * Message2CopyText gives its clipboard text. MessageBoxLayout takes a message and the right edges
 * of its ten text lines and computes the client width and height, the button row and whether the
 * agree check box shows. An optional scale and caption width also feed the layout.
 */
#include "controls/message_box_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace verda {
namespace {

// Every line ends at kLineLeft, so the text has no width and the box falls back to its minimum
// width.
std::array<int, 10> NarrowLines() {
    std::array<int, 10> edges{};
    edges.fill(MessageBoxLayout::kLineLeft);
    return edges;
}

// Fills the first lines of a fresh message with one character each and leaves the rest empty.
MessageBoxInfo WithLines(MessageBoxType type, int filled) {
    MessageBoxInfo message = InitMessage2Info(type);
    for (int i = 0; i < filled; ++i) {
        message.lines[static_cast<std::size_t>(i)].text = "行";
    }
    return message;
}

TEST(Message2InfoRec, InitialisesByType) {
    struct Case {
        int type;
        MessageBoxType storedType;
        std::string caption;
        std::uint16_t buttons;
    };
    const std::uint16_t ok = Message2ButtonBit(MessageBoxButton::Ok);
    const std::uint16_t okCancel = ok | Message2ButtonBit(MessageBoxButton::Cancel);
    // Codes 0 to 4 give Warning, Error, Information, Confirmation and Plain; only Confirmation
    // gets OK plus Cancel, and a fresh message has no code, agree mode 0 and ten empty lines of
    // colour 0.
    const Case cases[] = {
        {0, MessageBoxType::Warning, "警告", ok},
        {1, MessageBoxType::Error, "エラー", ok},
        {2, MessageBoxType::Information, "情報", ok},
        {3, MessageBoxType::Confirmation, "確認", okCancel},
        {4, MessageBoxType::Plain, "", ok},
        // A type that is none of the above shows as plain.
        {200, MessageBoxType::Plain, "", ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const MessageBoxInfo message = InitMessage2Info(static_cast<MessageBoxType>(c.type));
        EXPECT_EQ(message.type, c.storedType);
        EXPECT_EQ(message.caption, c.caption);
        EXPECT_EQ(message.buttons, c.buttons);
        EXPECT_EQ(message.messageCode, 0);
        EXPECT_EQ(message.agreeMode, 0);
        EXPECT_FALSE(message.agreeTicked);
        for (const auto& line : message.lines) {
            EXPECT_TRUE(line.text.empty());
            EXPECT_EQ(line.colour, 0u);
        }
    }
}

// Code 4113 replaces the type, caption, buttons and lines with its own, but keeps the caller's
// agree settings.
TEST(Message2InfoRec, PredefinedCodeReplacesTheContent) {
    MessageBoxInfo message = WithLines(MessageBoxType::Warning, 1);
    message.messageCode = 4113;
    message.agreeMode = 1;
    message.agreeCaption = "同意する";
    const MessageBoxInfo shown = ResolveMessageBox(message);
    EXPECT_EQ(shown.type, MessageBoxType::Information);
    EXPECT_EQ(shown.caption, "情報");
    EXPECT_EQ(shown.buttons, Message2ButtonBit(MessageBoxButton::Ok));
    EXPECT_EQ(shown.lines[0].text,
              "このデータは、「データの更新」処理を行うことが禁止されています。");
    EXPECT_EQ(shown.lines[2].text, "開き、[データの更新: 禁止する]項目のチェックを外して下さい。");
    EXPECT_TRUE(shown.lines[3].text.empty());
    // The agree settings are the caller's.
    EXPECT_EQ(shown.agreeMode, 1);

    // An unknown code leaves the message as it was.
    message.messageCode = 4999;
    const MessageBoxInfo unknown = ResolveMessageBox(message);
    EXPECT_EQ(unknown.caption, "警告");
    EXPECT_EQ(unknown.lines[0].text, "行");
}

// The caption sits between two rules of 27 dashes, and all ten lines follow, each ending in a
// newline, whether empty or not.
TEST(Message2InfoRec, CopyTextFramesTheCaptionAndListsAllTenLines) {
    MessageBoxInfo message = WithLines(MessageBoxType::Information, 0);
    message.lines[0].text = "一行目";
    message.lines[1].text = "二行目";
    const std::string rule(27, '-');
    EXPECT_EQ(Message2CopyText(message),
              rule + "\n情報\n" + rule + "\n一行目\n二行目\n\n\n\n\n\n\n\n\n");
}

// Buttons are taken in bit order up to three, whatever order the bits were set in; with Abort,
// Retry and Ignore present, Help gets no place. Help alone gets result 0, and no bits give no
// buttons.
TEST(MessageBoxLayout, ButtonsTakeTheFirstThreeKindsInBitOrder) {
    struct Case {
        std::uint16_t set;
        std::vector<std::string> captions;
        std::vector<int> results;
    };
    auto bits = [](std::initializer_list<MessageBoxButton> kinds) {
        std::uint16_t set = 0;
        for (MessageBoxButton kind : kinds) {
            set |= Message2ButtonBit(kind);
        }
        return set;
    };
    const Case cases[] = {
        {bits({MessageBoxButton::Cancel, MessageBoxButton::Ok}), {"OK(&O)", "ｷｬﾝｾﾙ(&C)"}, {1, 2}},
        {bits({MessageBoxButton::Yes, MessageBoxButton::No, MessageBoxButton::Cancel}),
         {"はい(&Y)", "いいえ(&N)", "ｷｬﾝｾﾙ(&C)"},
         {6, 7, 2}},
        {bits({MessageBoxButton::Help, MessageBoxButton::Abort, MessageBoxButton::Retry,
               MessageBoxButton::Ignore}),
         {"中断(&A)", "再試行(&R)", "無視(&I)"},
         {3, 4, 5}},
        {bits({MessageBoxButton::All, MessageBoxButton::NoToAll, MessageBoxButton::YesToAll}),
         {"すべて(&A)", "すべていいえ", "すべてはい"},
         {8, 9, 10}},
        {bits({MessageBoxButton::Help}), {"ヘルプ(&H)"}, {0}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        MessageBoxInfo message = WithLines(MessageBoxType::Information, 1);
        message.buttons = c.set;
        const MessageBoxLayout layout(message, NarrowLines());
        std::vector<std::string> captions;
        std::vector<int> results;
        for (const auto& b : layout.buttons()) {
            captions.push_back(b.caption);
            results.push_back(b.result);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(results, c.results);
    }
}

// Buttons are 75 wide. One is centred at 227; two have a 20-pixel gap, 170 wide from 180; three
// have a 10-pixel gap, 245 wide from 142.
TEST(MessageBoxLayout, ButtonsAreCentredWithGaps) {
    struct Case {
        int count;
        std::vector<int> lefts;
    };
    // Client width 530: centre line at 265.
    const Case cases[] = {
        {1, {227}},
        {2, {180, 275}},
        {3, {142, 227, 312}},
    };
    // The row for n buttons is sets[n - 1].
    const std::uint16_t sets[] = {
        Message2ButtonBit(MessageBoxButton::Ok),
        static_cast<std::uint16_t>(Message2ButtonBit(MessageBoxButton::Ok) |
                                   Message2ButtonBit(MessageBoxButton::Cancel)),
        static_cast<std::uint16_t>(Message2ButtonBit(MessageBoxButton::Yes) |
                                   Message2ButtonBit(MessageBoxButton::No) |
                                   Message2ButtonBit(MessageBoxButton::Cancel)),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        MessageBoxInfo message = WithLines(MessageBoxType::Information, 1);
        message.buttons = sets[c.count - 1];
        const MessageBoxLayout layout(message, NarrowLines());
        ASSERT_EQ(layout.clientWidth(), 530);
        ASSERT_EQ(layout.buttons().size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            const ControlRect& rect = layout.buttons()[static_cast<std::size_t>(i)].rect;
            EXPECT_EQ(rect.left, c.lefts[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(rect.top, 3);
            EXPECT_EQ(rect.width, 75);
            EXPECT_EQ(rect.height, 25);
        }
    }
}

// The width is the longest line's right edge plus 30 (680 gives 710), but at least 530, or 530 ×
// scale (795 at 1.5). A caption width larger than that width sets the width instead; a smaller one
// has no effect.
TEST(MessageBoxLayout, WidthFollowsTheLongestLineAboveTheMinimum) {
    MessageBoxInfo message = WithLines(MessageBoxType::Information, 2);
    std::array<int, 10> edges = NarrowLines();
    edges[1] = 80 + 600;
    EXPECT_EQ(MessageBoxLayout(message, edges).clientWidth(), 710);
    EXPECT_EQ(MessageBoxLayout(message, NarrowLines(), 1.5).clientWidth(), 795);
    edges[1] = 80 + 400;
    EXPECT_EQ(MessageBoxLayout(message, edges).clientWidth(), 530);
    // A caption wider than the lines widens the box, the buttons centred in it.
    const MessageBoxLayout wide(message, edges, 1.0, 900);
    EXPECT_EQ(wide.clientWidth(), 900);
    EXPECT_EQ(wide.bottomPanel().width, 900);
    ASSERT_EQ(wide.buttons().size(), 1u);
    EXPECT_EQ(wide.buttons()[0].rect.left, (900 - MessageBoxLayout::kButtonWidth) / 2);
    EXPECT_EQ(MessageBoxLayout(message, edges, 1.0, 300).clientWidth(), 530);
}

// The text panel is 72 high for up to one line and gains 24 per further line (9 lines give 264),
// but the tenth line adds only 8; the button panel below is 38 high.
TEST(MessageBoxLayout, HeightFollowsTheFilledLines) {
    struct Case {
        int filled;
        int clientPanel;
    };
    const Case cases[] = {{0, 72}, {1, 72}, {2, 96}, {3, 120}, {9, 264}, {10, 272}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled);
        const MessageBoxLayout layout(WithLines(MessageBoxType::Information, c.filled),
                                      NarrowLines());
        EXPECT_EQ(layout.clientPanelHeight(), c.clientPanel);
        EXPECT_EQ(layout.clientHeight(), c.clientPanel + 38);
        EXPECT_EQ(layout.bottomPanel().top, c.clientPanel);
    }
    // Empty lines between the filled ones count: the state box's last line,
    // below two empty ones, is not cut off.
    MessageBoxInfo stateBox = WithLines(MessageBoxType::Error, 10);
    stateBox.lines[2].text.clear();
    stateBox.lines[5].text.clear();
    EXPECT_EQ(MessageBoxLayout(stateBox, NarrowLines()).clientPanelHeight(), 272);
    stateBox.lines[9].text.clear();
    EXPECT_EQ(MessageBoxLayout(stateBox, NarrowLines()).clientPanelHeight(), 264);
}

// Mode 0, or a caption of only blanks, hides the check box. Mode 1 with a caption shows it and
// keeps the first button disabled until ticked. Other modes show it without disabling the button,
// and a shown box adds 32 to the height.
TEST(MessageBoxLayout, AgreeModeAndCaptionDecideTheCheckBoxAndTheRule) {
    struct Case {
        int mode;
        std::string caption;
        bool shown;
        bool enabledUnticked;
    };
    const Case cases[] = {
        {0, "同意する", false, true}, {1, "同意する", true, false}, {1, "  ", false, true},
        {1, "", false, true},         {2, "確認した", true, true},  {-1, "確認した", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + c.caption);
        MessageBoxInfo message = WithLines(MessageBoxType::Confirmation, 1);
        message.agreeMode = c.mode;
        message.agreeCaption = c.caption;
        const MessageBoxLayout layout(message, NarrowLines());
        EXPECT_EQ(layout.agreeShown(), c.shown);
        EXPECT_EQ(layout.firstButtonEnabled(false), c.enabledUnticked);
        EXPECT_TRUE(layout.firstButtonEnabled(true));
        EXPECT_EQ(layout.clientHeight(), 72 + (c.shown ? 32 : 0) + 38);
        EXPECT_EQ(layout.bottomPanel().top, 72 + (c.shown ? 32 : 0));
    }
}

} // namespace
} // namespace verda
