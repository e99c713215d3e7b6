/*
 * Exercises MessageBox, the program's own dialog, in two ways: prepare() on a stack box for layout
 * checks, and the static showMessage() for modal runs. For modal runs, test::WhenModal is set up
 * first with a callback that inspects and answers the box once it opens. Each case starts from
 * InitMessage2Info for a box type and fills in lines, buttons or agree settings before showing.
 * The expected numbers pin the layout: one text line gives a 72-pixel body, three lines give 120,
 * an agree check box adds 32 and the button row adds 38. Some cases also save screenshots under
 * fixed names.
 */
#include "controls/message_box.h"
#include "controls/screenshot.h"
#include "support/when_modal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace verda {
namespace {

// Builds a confirmation with a single text line, shared by the layout test and the result test so
// both see the same box.
MessageBoxInfo ConfirmOneLine() {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Confirmation);
    message.lines[0].text = "共有データの取得を行います。よろしいですか？";
    return message;
}

TEST(MessageBox, ConfirmationShowsQuestionAndTwoButtonsAroundTheCentre) {
    MessageBox box;
    box.prepare(ConfirmOneLine());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("確認"));
    EXPECT_FALSE(box.iconLabel()->pixmap().isNull());
    EXPECT_EQ(box.button(0)->text(), QStringLiteral("OK(&O)"));
    EXPECT_EQ(box.button(1)->text(), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
    EXPECT_TRUE(box.button(2)->isHidden());
    // The two buttons sit symmetrically around the middle: the first ends 10 pixels left of it and
    // the second begins 10 pixels right. In a 530-wide box the centre is 265, so the gap runs from
    // 255 to 275.
    const int centre = box.width() / 2;
    EXPECT_EQ(box.button(0)->geometry().right() + 1, centre - 10);
    EXPECT_EQ(box.button(1)->geometry().left(), centre + 10);
    // isVisibleTo is used because this box is never shown, so isVisible would be false for every
    // child.
    EXPECT_FALSE(box.agreeCheckBox()->isVisibleTo(&box));
    // The height 110 is the one-line body of 72 plus the button row of 38, and a short line leaves
    // the box at its 530 width.
    EXPECT_EQ(box.size(), QSize(530, 72 + 38));
}

TEST(MessageBox, ShowReturnsThePressedButtonsResult) {
    struct Case {
        int button;
        int result;
    };
    // Each pair is a pressed button index and the expected return: the first button yields 1, the
    // second 2.
    for (const Case c : {Case{0, 1}, Case{1, 2}}) {
        SCOPED_TRACE(c.button);
        MessageBoxInfo message = ConfirmOneLine();
        test::WhenModal<MessageBox>([c](MessageBox* box) {
            if (c.button == 0) {
                // Only the first case saves a screenshot, so the image is written once per run.
                SaveScreenshot(*box, QStringLiteral("message_box2_confirmation"));
            }
            box->button(c.button)->click();
        });
        // WhenModal is set up before showMessage, whose modal loop then runs the click and returns
        // the button's result.
        EXPECT_EQ(MessageBox::showMessage(message), c.result);
    }
}

TEST(MessageBox, EscapeAndCloseBoxGiveTwo) {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Information);
    message.lines[0].text = "情報です。";
    // There are only Yes and No, with no Cancel button, so the result 2 below comes from the
    // escape and close handling, not from a pressed Cancel.
    message.buttons =
        Message2ButtonBit(MessageBoxButton::Yes) | Message2ButtonBit(MessageBoxButton::No);
    test::WhenModal<MessageBox>([](MessageBox* box) {
        // The press alone does not close the box; its release does.
        QTest::keyPress(box->button(0), Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        QTest::keyRelease(box->button(0), Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBox::showMessage(message), 2);

    // The same info is shown a second time, now closed through the window's own close, and the
    // result is again 2.
    test::WhenModal<MessageBox>([](MessageBox* box) { box->close(); });
    EXPECT_EQ(MessageBox::showMessage(message), 2);
}

TEST(MessageBox, AgreeModeOneHoldsBackTheFirstButtonUntilTicked) {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Warning);
    message.lines[0].text = "データを削除します。";
    message.lines[1].text = "削除したデータは元に戻せません。";
    // Mode 1 ties the first button's enabled state to the check box, as the clicks below show.
    message.agreeMode = 1;
    message.agreeCaption = "内容を確認しました";
    test::WhenModal<MessageBox>([](MessageBox* box) {
        QCheckBox* agree = box->agreeCheckBox();
        EXPECT_TRUE(agree->isVisible());
        EXPECT_EQ(agree->text(), QStringLiteral("内容を確認しました"));
        EXPECT_FALSE(box->button(0)->isEnabled());
        SaveScreenshot(*box, QStringLiteral("message_box2_agree"));
        // Each click flips the tick and the first button with it: ticked enables it, unticked
        // disables it again. The third click leaves it ticked so the button can be pressed.
        agree->click();
        EXPECT_TRUE(box->button(0)->isEnabled());
        agree->click();
        EXPECT_FALSE(box->button(0)->isEnabled());
        agree->click();
        box->button(0)->click();
    });
    EXPECT_EQ(MessageBox::showMessage(message), 1);
    // showMessage writes the final tick state back into the info it was given, which is why
    // message is read after the call.
    EXPECT_TRUE(message.agreeTicked);
}

TEST(MessageBox, OtherAgreeModesLeaveTheButtonFree) {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Information);
    message.lines[0].text = "お知らせ";
    message.agreeMode = 2;
    message.agreeCaption = "次回から表示しない";
    // The box starts ticked here, and prepare() carries that into the box's agreeTicked().
    message.agreeTicked = true;
    MessageBox box;
    box.prepare(message);
    EXPECT_TRUE(box.agreeCheckBox()->isVisibleTo(&box));
    EXPECT_TRUE(box.agreeTicked());
    // Unticking in mode 2 must leave the first button untouched.
    box.agreeCheckBox()->click();
    EXPECT_TRUE(box.button(0)->isEnabled());
    // The height is the same one-line body of 72 and button row of 38 as the confirmation, plus 32
    // for the check box row.
    EXPECT_EQ(box.height(), 72 + 32 + 38);
}

TEST(MessageBox, LinkLineOpensAndTurnsPurple) {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Information);
    message.lines[0].text = "詳しくは次のページをご覧下さい。";
    message.lines[1].text = "https://example.invalid/help";
    message.lines[1].link = "https://example.invalid/help";
    message.lines[2].text = "赤い行";
    // The colour is read with red in the low byte: 0x0000FF is expected to come out as QColor(255,
    // 0, 0).
    message.lines[2].colour = 0x0000FF;
    MessageBox box;
    std::vector<QString> opened;
    // The opener records each address instead of opening it, and it is set before prepare().
    box.setLinkOpener([&opened](const QString& address) {
        opened.push_back(address);
        return true;
    });
    box.prepare(message);
    QLabel* link = box.lineLabel(1);
    // A line with a link is drawn underlined, in blue, with a pointing hand cursor.
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(box.lineLabel(2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // The box is shown so the mouse clicks below reach real widgets.
    box.show();
    SaveScreenshot(box, QStringLiteral("message_box2_link"));

    // A click on a plain line must open nothing.
    QTest::mouseClick(box.lineLabel(0), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("https://example.invalid/help"));
    // After being opened, the link's text turns purple (128, 0, 128).
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(128, 0, 128));
}

TEST(MessageBox, CtrlCCopiesTheMessage) {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Error);
    message.lines[0].text = "財務システムデータベースの接続処理に失敗しました。";
    message.lines[1].text = "[例外内容]";
    MessageBox box;
    box.prepare(message);
    box.show();
    // Clearing first ensures the text checked below came from this key press.
    QApplication::clipboard()->clear();
    // The shortcut is sent to a child button, so it must work from there and not only on the box
    // itself.
    QTest::keyClick(box.button(0), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    // The copy opens with a rule of 27 dashes and a newline, and as a whole must equal
    // Message2CopyText on the box's info.
    EXPECT_TRUE(copied.startsWith(QString(27, QLatin1Char('-')) + QLatin1Char('\n')));
    EXPECT_EQ(copied, QString::fromStdString(Message2CopyText(box.message())));
    // The box type's title appears on a line of its own inside the copy.
    EXPECT_TRUE(copied.contains(QStringLiteral("\nエラー\n")));
    // Copying leaves the box open.
    EXPECT_TRUE(box.isVisible());
}

TEST(MessageBox, PredefinedMessageFillsTheBox) {
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Warning);
    // Only the code is set; prepare() takes the title and lines from it, and the title comes out
    // as 情報 even though the type is Warning.
    message.messageCode = 4113;
    MessageBox box;
    box.prepare(message);
    box.show();
    SaveScreenshot(box, QStringLiteral("message_box2_4113"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("情報"));
    EXPECT_EQ(box.lineLabel(1)->text(),
              QStringLiteral("データを選択したい場合は、「データ選択」画面の[情報]ボタンを押し"
                             "「データの詳細情報」画面を"));
    // Three lines: the window reaches down to the fifth line's top.
    EXPECT_EQ(box.height(), 120 + 38);
    // The second line is the longest and sets the width.
    EXPECT_EQ(box.width(), std::max(530, box.lineLabel(1)->geometry().right() + 1 + 30));
}

} // namespace
} // namespace verda

namespace verda {
namespace {

// Checks that a box whose owner is disabled still takes input: while modal, the box and its first
// button are enabled, and the click returns 1.
TEST(MessageBox, TakesClicksOverADisabledOwner) {
    // The shared-data transfer shows its notices while the progress window
    // keeps the main form disabled.
    QWidget mainForm;
    mainForm.show();
    // The owner is shown and then disabled before the box opens, as a progress window would leave
    // it.
    mainForm.setEnabled(false);
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Information);
    message.lines[0].text = "共有サーバーが起動していない、接続が切断されている または "
                            "共有サーバー上のデータ領域が削除された可能性があります。";
    message.lines[1].text = "共有データパス: //server/share/data";
    bool enabled = false;
    test::WhenModal<MessageBox>([&enabled](MessageBox* box) {
        // The state is recorded inside the callback and checked after showMessage returns, because
        // it only exists while the box is open.
        enabled = box->isEnabled() && box->button(0)->isEnabled();
        SaveScreenshot(*box, QStringLiteral("message_box2_shared"));
        box->button(0)->click();
    });
    EXPECT_EQ(MessageBox::showMessage(message, &mainForm), 1);
    EXPECT_TRUE(enabled);
}

} // namespace
} // namespace verda
