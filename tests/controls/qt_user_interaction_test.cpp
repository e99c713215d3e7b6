/*
 * Tests QtUserInteraction, which puts the program's questions, notices and progress on screen over
 * a main form, along with the plain-button style and the animation file lookup. The fixture shows
 * a main form and builds the interaction on it with the progress animation path. Standard
 * QMessageBox questions are answered by PressInNextBox, which records what the box showed and
 * presses a button by its caption; notices instead open the program's MessageBox. Progress tests
 * follow the window from showProgress through text updates and cancelling to closeProgress,
 * checking that the main form is disabled while it is up.
 */
#include "controls/japanese_font.h"
#include "controls/message_box.h"
#include "controls/plain_button_style.h"
#include "controls/progress_form.h"
#include "controls/qt_user_interaction.h"
#include "controls/screenshot.h"
#include "support/temp_folder.h"
#include "support/when_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace verda {
namespace {

class QtInteraction : public ::testing::Test {
protected:
    // The form is shown before the interaction is built, and its title is the one a box takes when
    // it has no caption of its own, as the question test checks.
    void SetUp() override {
        mainForm = std::make_unique<QWidget>();
        mainForm->setWindowTitle(QStringLiteral("連動ﾃﾞｰﾀの作成"));
        mainForm->setFont(PGothicFont(13));
        mainForm->resize(677, 439);
        mainForm->show();
        ui =
            std::make_unique<QtUserInteraction>(mainForm.get(), QStringLiteral(VERDA_PROGRESS_GIF));
    }

    std::unique_ptr<QWidget> mainForm;
    std::unique_ptr<QtUserInteraction> ui;
};

/// Presses the button with the caption in the next message box and records
/// what the box showed.
struct BoxSeen {
    QString title;
    QString text;
    QStringList captions;
    QString defaultCaption;
    // NoIcon and false are the starting values, so checks on a box that never opened do not pass
    // by chance.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool enabled = false;
};

// Sets up a callback for the next QMessageBox. It fills seen, saves a screenshot when a name is
// given, then clicks the first button whose text, mnemonic included, equals caption. An empty
// caption or no match closes the box instead, which is how the tests dismiss a box without a
// button.
void PressInNextBox(const QString& caption, BoxSeen& seen, const QString& screenshot = {}) {
    test::WhenModal<QMessageBox>([caption, &seen, screenshot](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.enabled = box->isEnabled();
        // Captions are appended, so each box needs a fresh BoxSeen.
        for (QAbstractButton* button : box->buttons()) {
            seen.captions.append(button->text());
        }
        if (box->defaultButton() != nullptr) {
            seen.defaultCaption = box->defaultButton()->text();
        }
        if (!screenshot.isEmpty()) {
            SaveScreenshot(*box, screenshot);
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        box->close();
    });
}

TEST_F(QtInteraction, QuestionAnsweredByAClick) {
    BoxSeen seen;
    PressInNextBox(QStringLiteral("いいえ(&N)"), seen,
                   QStringLiteral("qt_user_interaction_question"));
    // The '\r' in the text is turned into '\n' before the box shows it.
    const bool yes = ui->question("データリストの更新をおこないます。\rよろしいですか？");
    EXPECT_FALSE(yes);
    EXPECT_EQ(seen.text, QStringLiteral("データリストの更新をおこないます。\nよろしいですか？"));
    EXPECT_EQ(seen.title, QStringLiteral("連動ﾃﾞｰﾀの作成"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // Yes stays the default button even though No is pressed, and pressing No makes question()
    // return false.
    EXPECT_EQ(seen.defaultCaption, QStringLiteral("はい(&Y)"));
}

TEST_F(QtInteraction, EveryButtonSetAnswersByTheButtonPressed) {
    struct Case {
        Buttons buttons;
        QString press;
        Answer answer;
    };
    const QString ok = QStringLiteral("OK");
    const QString cancel = QStringLiteral("キャンセル");
    const QString yes = QStringLiteral("はい(&Y)");
    const QString no = QStringLiteral("いいえ(&N)");
    const QString retry = QStringLiteral("再試行(&R)");
    // Each row names a button set, the caption to press and the expected answer. A null caption
    // closes the box, which gives No for YesNo.
    const std::vector<Case> cases = {
        {Buttons::Ok, ok, Answer::Ok},
        {Buttons::OkCancel, ok, Answer::Ok},
        {Buttons::OkCancel, cancel, Answer::Cancel},
        {Buttons::Yes, yes, Answer::Yes},
        {Buttons::YesNo, yes, Answer::Yes},
        {Buttons::YesNoCancel, no, Answer::No},
        {Buttons::YesNoCancel, cancel, Answer::Cancel},
        {Buttons::RetryCancel, retry, Answer::Retry},
        {Buttons::RetryCancel, cancel, Answer::Cancel},
        // Closed without a button: Cancel where there is one.
        {Buttons::OkCancel, QString(), Answer::Cancel},
        {Buttons::YesNoCancel, QString(), Answer::Cancel},
        {Buttons::YesNo, QString(), Answer::No},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        BoxSeen seen;
        PressInNextBox(cases[i].press, seen);
        // The ask fields are, in order: kind, text, button set, caption and default answer.
        const Answer answer =
            ui->ask({MessageKind::Warning, "確認", cases[i].buttons, "警告", Answer::Ok});
        EXPECT_EQ(answer, cases[i].answer);
        EXPECT_EQ(seen.title, QStringLiteral("警告"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
    }
}

TEST_F(QtInteraction, DefaultAnswerPicksTheEnterButton) {
    struct Case {
        Buttons buttons;
        Answer wanted;
        QString defaultCaption;
    };
    // YesNoCancel and RetryCancel are asked for Ok, which neither set has, and the expected
    // default is then the set's first button, Yes or Retry.
    const std::vector<Case> cases = {
        {Buttons::YesNo, Answer::No, QStringLiteral("いいえ(&N)")},
        {Buttons::YesNoCancel, Answer::Ok, QStringLiteral("はい(&Y)")},
        {Buttons::OkCancel, Answer::Cancel, QStringLiteral("キャンセル")},
        {Buttons::RetryCancel, Answer::Ok, QStringLiteral("再試行(&R)")},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        BoxSeen seen;
        // Pressing the default caption is also what closes each box.
        PressInNextBox(cases[i].defaultCaption, seen);
        ui->ask({MessageKind::Confirmation, "?", cases[i].buttons, {}, cases[i].wanted});
        EXPECT_EQ(seen.defaultCaption, cases[i].defaultCaption);
    }
}

TEST_F(QtInteraction, KindsMapToIcons) {
    struct Case {
        MessageKind kind;
        QMessageBox::Icon icon;
    };
    // Error maps to Critical, and both Question and Confirmation map to the question icon.
    const Case cases[] = {
        {MessageKind::Information, QMessageBox::Information},
        {MessageKind::Warning, QMessageBox::Warning},
        {MessageKind::Error, QMessageBox::Critical},
        {MessageKind::Question, QMessageBox::Question},
        {MessageKind::Confirmation, QMessageBox::Question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        BoxSeen seen;
        // Only the Error case saves a screenshot.
        PressInNextBox(QStringLiteral("OK"), seen,
                       c.kind == MessageKind::Error ? QStringLiteral("qt_user_interaction_error")
                                                    : QString());
        ui->ask({c.kind,
                 "会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して"
                 "下さい。",
                 Buttons::Ok,
                 {},
                 Answer::Ok});
        EXPECT_EQ(seen.icon, c.icon);
    }
}

TEST_F(QtInteraction, ProgressWindowFollowsTheCore) {
    // The third argument asks for a cancel button, and the main form stays disabled while the
    // window is up.
    ui->showProgress("更新中", "データリストの更新中…", true);
    // progressDialog().handle() gives the underlying ProgressForm, or null when no window is up.
    auto* form = qobject_cast<ProgressForm*>(ui->progressDialog().handle());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(mainForm->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("更新中"));
    // The fixture's animation file was found, so the form has an animation to play.
    EXPECT_TRUE(form->hasAnimation());

    ui->setProgressText("データリスト（1行目）の更新中…");
    EXPECT_EQ(form->text(), QStringLiteral("データリスト（1行目）の更新中…"));
    // A second show only changes the texts.
    ui->showProgress("更新中", "データリスト（2行目）の更新中…", false);
    EXPECT_EQ(ui->progressDialog().handle(), form);
    ASSERT_NE(form->cancelButton(), nullptr);
    SaveScreenshot(*form, QStringLiteral("qt_user_interaction_progress"));

    EXPECT_FALSE(ui->progressCancelled());
    // The flag is false until the cancel button is clicked, and that click is what sets
    // progressCancelled().
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(ui->progressCancelled());

    // A message during the work can still be answered over the disabled form.
    BoxSeen seen;
    PressInNextBox(QStringLiteral("OK"), seen);
    ui->warn("共有データから受信できませんでした。");
    // The warning box is enabled even though its owner is disabled, so it can be answered.
    EXPECT_TRUE(seen.enabled);

    ui->closeProgress();
    // Closing drops the handle and enables the main form again; the second close below, with no
    // window up, is expected to do nothing.
    EXPECT_EQ(ui->progressDialog().handle(), nullptr);
    EXPECT_TRUE(mainForm->isEnabled());
    ui->closeProgress();
}

TEST_F(QtInteraction, CountOfAssetsDoneFollowsTheTextOfTheCountWindow) {
    // Nothing shown: the count goes nowhere.
    ui->reportAssetsDone(500);
    EXPECT_EQ(ui->progressDialog().handle(), nullptr);

    ui->showProgress("連動データの作成中", "連動データの作成中です…", false);
    auto* own = qobject_cast<ProgressForm*>(ui->progressDialog().handle());
    ASSERT_NE(own, nullptr);
    ui->reportAssetsDone(1500);
    // The count is appended to the showProgress text with thousands separators, so 1500 appears as
    // 1,500.
    EXPECT_EQ(own->text(), QStringLiteral("連動データの作成中です…（資産 1,500 件）"));
    ui->reportAssetsDone(2000);
    // A later count replaces the suffix rather than adding a second one.
    EXPECT_EQ(own->text(), QStringLiteral("連動データの作成中です…（資産 2,000 件）"));
    ui->closeProgress();

    // Another window, as the wizard's own progress window.
    AnimatedProgressDialog wizardWindow;
    wizardWindow.setCaption(QStringLiteral("連動データの作成中"));
    wizardWindow.setInfoLabel(QStringLiteral("作成中です…"));
    wizardWindow.show(mainForm.get());
    // From here on, counts go to the given window instead of the interaction's own.
    ui->setAssetCountWindow(&wizardWindow);
    ui->reportAssetsDone(10000);
    auto* form = qobject_cast<ProgressForm*>(wizardWindow.handle());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text(), QStringLiteral("作成中です…（資産 10,000 件）"));
    SaveScreenshot(*form, QStringLiteral("qt_user_interaction_asset_count"));
    // The window is detached before it closes so that no later count reaches it.
    ui->setAssetCountWindow(nullptr);
    wizardWindow.close();
}

// A program copied beside its animation plays that one; an installed program
// (bin/ without it) plays the one of the installation's data folder.
TEST(ProgressAnimation, BesideTheProgramElseInTheInstallationsDataFolder) {
    test::TempFolder temp;
    // The folder names contain a space and non-ASCII text, so the lookup must keep such paths
    // intact.
    const QString bin = QString::fromStdString((temp / "usr 経理/bin").string());
    const QString beside = bin + QStringLiteral("/progress.gif");
    const QString installed = QString::fromStdString((temp / "usr 経理/share/verda").string()) +
                              QStringLiteral("/progress.gif");
    std::filesystem::create_directories(temp / "usr 経理/bin");
    // With neither file present, the lookup still answers with the path beside the program.
    EXPECT_EQ(QtUserInteraction::animationFileFor(bin), beside);

    std::filesystem::create_directories(temp / "usr 経理/share/verda");
    test::WriteBytes(installed.toStdString(), "GIF89a");
    // Once the data folder's copy exists, bin/../share/verda/progress.gif is chosen over the
    // missing file beside the program.
    EXPECT_EQ(QtUserInteraction::animationFileFor(bin), installed);

    test::WriteBytes(beside.toStdString(), "GIF89a");
    // A file beside the program takes precedence even when the installed one exists.
    EXPECT_EQ(QtUserInteraction::animationFileFor(bin), beside);
}

/// A caption wider than the box's lines and its least width.
const char* kLongCaption = "所得税のヴェルダ for Korvan財務（減価償却） － 選択データの状態 － "
                           "共有サーバー上のデータの状態";

/// The width of a caption in the title bar's font.
int TitleTextWidth(const QString& caption) {
    // Measures with the font Qt keeps for the QMdiSubWindowTitleBar class.
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
}

TEST_F(QtInteraction, ANoticeIsShownInTheProgramsOwnBoxWithItsRedLines) {
    const QString caption = QString::fromUtf8(kLongCaption);
    bool seen = false;
    // A notice opens the program's MessageBox, not a QMessageBox, so that type is the one watched.
    test::WhenModal<MessageBox>([&](MessageBox* box) {
        seen = true;
        SaveScreenshot(*box, QStringLiteral("qt_user_interaction_notice"));
        EXPECT_EQ(box->windowTitle(), caption);
        // Lines keep the order given to notify, and only the line flagged true is drawn red; the
        // others stay black.
        EXPECT_EQ(box->lineLabel(0)->text(), QStringLiteral("【データフォルダ】"));
        EXPECT_EQ(box->lineLabel(0)->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(box->lineLabel(2)->text(),
                  QStringLiteral("このデータは、使用中のため処理が行えません。"));
        EXPECT_EQ(box->lineLabel(2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_FALSE(box->iconLabel()->pixmap().isNull());
        // Wide enough for the whole caption in the title bar.
        // Room for the title bar's icon and buttons beside the text.
        EXPECT_GE(box->width(), TitleTextWidth(caption) + 120);
        ASSERT_TRUE(box->button(0)->isVisible());
        EXPECT_EQ(box->button(0)->text(), QStringLiteral("OK(&O)"));
        // The OK button carries no icon.
        EXPECT_TRUE(box->button(0)->icon().isNull());
        // Ctrl+C copies the box's text between its rules.
        QApplication::clipboard()->clear();
        // Here the shortcut is sent to the box itself rather than to a button.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        // The copy holds a rule, the caption and a rule, then each line on its own line.
        EXPECT_TRUE(copied.startsWith(QString(27, '-') + "\n" + caption + "\n" + QString(27, '-') +
                                      "\n【データフォルダ】\n　/srv/data\n"))
            << copied.toStdString();
        box->button(0)->click();
    });
    // Each notice line is a text paired with a flag that asks for red.
    ui->notify({MessageKind::Error,
                kLongCaption,
                {{"【データフォルダ】", false},
                 {"　/srv/data", false},
                 {"このデータは、使用中のため処理が行えません。", true}}});
    // seen proves the box really opened; without it, the callback's checks might never have run.
    EXPECT_TRUE(seen);
}

/// A style that puts pictures on the standard buttons, as some desktop
/// themes do.
class ButtonsWithIconsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only the hint for icons on dialog buttons is forced to 1, and every other hint comes
        // from the wrapped style.
        return hint == SH_DialogButtonBox_ButtonsHaveIcons
                   ? 1
                   : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

TEST(PlainButtonStyle, StandardButtonsHaveNoPicturesWhateverTheStyleBelow) {
    // PlainButtonStyle wraps the icon-forcing style, which itself wraps Fusion.
    PlainButtonStyle plain(new ButtonsWithIconsStyle(QStyleFactory::create("Fusion")));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons.setStyle(&plain);
    // The style set after the buttons were made: make them again.
    buttons.setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    ASSERT_EQ(buttons.buttons().size(), 2);
    for (QAbstractButton* button : buttons.buttons()) {
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    }
    // The plain style reports 0 for the hint whatever the style below answers.
    EXPECT_EQ(plain.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
}

TEST_F(QtInteraction, AStandardBoxShowsItsWholeCaptionAndPlainButtons) {
    // Under the program's style no standard button of a dialog has a
    // picture.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
    const QString caption = QString::fromUtf8(kLongCaption);
    bool seen = false;
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        // Room for the title bar's icon and buttons beside the text.
        EXPECT_GE(box->width(), TitleTextWidth(caption) + 120);
        // YesNo gives exactly two buttons.
        ASSERT_EQ(box->buttons().size(), 2);
        for (QAbstractButton* button : box->buttons()) {
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        }
        // Either button ends the box, and the answer is not checked here.
        box->buttons().front()->click();
    });
    ui->ask({MessageKind::Question, "よろしいですか？", Buttons::YesNo, kLongCaption, Answer::Yes});
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace verda
