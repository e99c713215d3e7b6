/*
 * Drives the linkage wizard window through its pages by clicks and keys, as an operator would, on
 * top of the test::WizardWindow fixture. open() or openByHost() builds form, showAndSignOn() shows
 * it and signs on, and road is the scripted side that counts selections, hand-overs, exports and
 * releases and supplies their results. Message boxes and dialogs are answered ahead of time with
 * PressInNextBox or WhenModal, because a modal window runs its own event loop inside the click
 * that opens it. Three fixtures split the tests: Wizard covers the pages, Completion the run on
 * the summary page, and Closing every way the window ends and what the host hears then.
 */
#include "platform/sjis.h"
#include "support/temp_folder.h"
#include "wizard/wizard_completion.h"
#include "wizard_window.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace verda {
namespace {

using test::BoxSeen;
using test::PressInNextBox;
using test::ScriptedRoad;

// The warning for leaving the data page with nothing chosen; it is compared whole, line break
// included.
const QString kNoData = QStringLiteral("会計データの選択が行われていません。\n"
                                       "「データ選択を開く」ボタンを押して選択して下さい。");

/// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Keeps a reference to the caller's int, so that int must outlive every widget this filter is
    // installed on.
    explicit PaintCounter(int& paints) : paints_(paints) {}
    // Counts the event and then passes it on; the base filter returns false, so the watched widget
    // still paints as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int& paints_;
};

// Splits the memo's text on line breaks; a text ending in a break yields a last empty entry.
QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// Collects the object names of the wizard's pages in stack order; the tests identify pages by
// these names and never by index.
QStringList PageNames(const WizardControl* wizard) {
    QStringList names;
    for (int i = 0; i < wizard->count(); ++i) {
        names.append(wizard->widget(i)->objectName());
    }
    return names;
}

// Adds nothing to WizardWindow; it only groups the page tests under their own name.
class Wizard : public test::WizardWindow {};

TEST_F(Wizard, ByHandTheFourPagesShowWithTheirTexts) {
    open();
    EXPECT_EQ(form->size(), QSize(677, 439));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("所得税のヴェルダ from Korvan財務（減価償却）"));
    // By hand there are four pages and no page3. Every page() check compares against these exact
    // names.
    EXPECT_EQ(PageNames(form->wizard()), (QStringList{"page1", "page2", "page4", "page5"}));
    EXPECT_EQ(
        Lines(form->introText()),
        (QStringList{"『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータを連動させるための",
                     "中間ファイルを作成します。"}));
    EXPECT_EQ(Lines(form->introNote()).size(), 7);
    EXPECT_EQ(
        form->dataPageLabel()->text(),
        QStringLiteral("連動元となる対象データを「データ選択を開く」ボタンを押して指定します。"));
    ASSERT_NE(form->outputPageLabel(), nullptr);
    EXPECT_EQ(
        form->outputPageLabel()->text(),
        QStringLiteral(
            "連動先となる『所得税のヴェルダ（減価償却）』で使用する中間ファイルを指定します。"));
    // Before any edit, the output field holds st.xml in the fixture's documents folder.
    EXPECT_EQ(form->outputFileEdit()->text(), QString::fromStdString(documents() + "/st.xml"));
    // showAndSignOn returns false when the sign-on does not go through, so the page is only
    // checked after a successful one.
    ASSERT_TRUE(showAndSignOn());
    EXPECT_EQ(page(), "page1");
    SaveScreenshot(*form, QStringLiteral("wizard-page1"));
}

TEST_F(Wizard, StartedByTheHostThereIsNoOutputPage) {
    // Started by the host, the output page is left out, so page5 follows page2 and outputFileEdit
    // returns null because no field was built.
    openByHost();
    EXPECT_EQ(PageNames(form->wizard()), (QStringList{"page1", "page2", "page5"}));
    EXPECT_EQ(
        Lines(form->introText()),
        (QStringList{
            "『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータの連動をおこないます。"}));
    EXPECT_EQ(form->outputFileEdit(), nullptr);
    ASSERT_TRUE(showAndSignOn());
    SaveScreenshot(*form, QStringLiteral("wizard-page1-host"));
}

// On page1 the back button is hidden rather than disabled. The next button reads 完了 only on page5.
// Exports stay at 0 because the last click goes back instead of finishing.
TEST_F(Wizard, ButtonsStepForwardAndBackAndFinishOnTheLastPage) {
    open();
    ASSERT_TRUE(showAndSignOn());
    EXPECT_TRUE(form->backButton()->isHidden());
    EXPECT_EQ(form->nextButton()->text(), QStringLiteral("次へ(&N) >"));

    form->nextButton()->click();
    EXPECT_EQ(page(), "page2");
    EXPECT_FALSE(form->backButton()->isHidden());
    EXPECT_EQ(form->backButton()->text(), QStringLiteral("< 戻る(&B)"));
    // With nothing chosen the focus waits on the data selection button.
    EXPECT_EQ(form->focusWidget(), form->openSelectionButton());

    form->backButton()->click();
    EXPECT_EQ(page(), "page1");
    EXPECT_TRUE(form->backButton()->isHidden());

    form->nextButton()->click();
    // A data set has to be chosen before page2 lets the wizard go on, as the refusal test shows.
    chooseDataSet();
    form->nextButton()->click();
    form->nextButton()->click();
    EXPECT_EQ(page(), "page5");
    EXPECT_EQ(form->nextButton()->text(), QStringLiteral("完了(&F)"));

    form->backButton()->click();
    EXPECT_EQ(page(), "page4");
    EXPECT_EQ(form->nextButton()->text(), QStringLiteral("次へ(&N) >"));
    EXPECT_EQ(road.exports, 0);
}

TEST_F(Wizard, KeysReachTheSelectionAndTheBrowseButtonAndEnterGoesOnAfterAChoice) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    ASSERT_EQ(page(), "page2");
    // Keyboard shortcuts reach only the active window, so the form is made active and the test
    // waits for that before pressing Alt+D.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Alt+D opens the data selection.
    road.nextChoice = ScriptedRoad::individualDataSet();
    ASSERT_EQ(QApplication::activeWindow(), form.get());
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    // A button's key presses it after its short pressed look.
    EXPECT_TRUE(QTest::qWaitFor([&] { return road.selections == 1; }, 3000));
    ASSERT_EQ(form->dataInfoList()->rowCount(), 4);
    // After the choice Enter goes on (次へ), not into the selection again.
    EXPECT_EQ(form->focusWidget(), form->nextButton());
    // Return goes to the focused widget, which is the next button after a choice, so the wizard
    // steps to page4 and no second selection starts.
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(page(), "page4");
    EXPECT_EQ(road.selections, 1);

    // 参照 is out of the tab order; Alt+R reaches it. Its caption fits.
    QPushButton* browse = form->browseButton();
    // The caption, measured without its mnemonic ampersand and with 8 pixels added, must fit
    // within the button's width.
    EXPECT_LE(browse->fontMetrics().horizontalAdvance(browse->text().remove('&')) + 8,
              browse->width());
    bool browsed = false;
    // The dialog is answered before the key is pressed, since it is modal; rejecting it leaves the
    // output field as it was.
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        browsed = true;
        dialog->reject();
    });
    QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return browsed; }, 3000));
}

// Two refusals on the data page. The first comes from the wizard itself, so road.handOvers stays
// 0. The second comes from the hand-over, whose warning uses \r breaks that the box shows as \n.
TEST_F(Wizard, DataPageRefusesNoDataSetAndANonIndividualOne) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();

    BoxSeen none;
    PressInNextBox(QStringLiteral("OK"), none, QStringLiteral("message-no-data"));
    form->nextButton()->click();
    EXPECT_EQ(none.text, kNoData);
    EXPECT_EQ(none.icon, QMessageBox::Warning);
    EXPECT_EQ(page(), "page2");
    EXPECT_EQ(form->focusWidget(), form->openSelectionButton());
    EXPECT_EQ(road.handOvers, 0);

    CurrentDataSet company = ScriptedRoad::individualDataSet();
    // A corporation's data set with an empty code type name; its list shows 会社名 in the second row
    // instead of the data name.
    company.settings.dataType = DataType::Corporation;
    company.settings.dataTypeName = "法人";
    company.settings.codeTypeName.clear();
    chooseDataSet(company);
    ASSERT_EQ(form->dataInfoList()->rowCount(), 4);
    EXPECT_EQ(form->dataInfoList()->item(1, 0)->text(), QStringLiteral("会社名"));
    road.handOverWarning =
        "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r";
    BoxSeen notIndividual;
    PressInNextBox(QStringLiteral("OK"), notIndividual);
    form->nextButton()->click();
    EXPECT_EQ(notIndividual.text,
              QStringLiteral("指定された会計データは個人データではありません。\n"
                             "もう一度、選びなおしてください。\n"));
    EXPECT_EQ(page(), "page2");
    // handOvers is 1: the corporation's data set reached the hand-over and was refused there,
    // leaving the wizard on page2.
    EXPECT_EQ(road.handOvers, 1);
}

TEST_F(Wizard, DataInformationListShowsTheChosenDataSet) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    CurrentDataSet data = ScriptedRoad::individualDataSet();
    data.settings.statementForm = StatementForm::RealEstate;
    data.settings.codeTypeName = "不動産";
    chooseDataSet(data);
    QTableWidget* list = form->dataInfoList();
    ASSERT_EQ(list->rowCount(), 4);
    // Name and value pairs, row by row. The data type and the code type name are joined by ／, the
    // fiscal year is shown as its number followed by 期, and the period's two dates are joined by
    // ～.
    const QStringList expected = {
        "データ区分", "個人／不動産", "データ名", "山田商店",
        "会計年度",   "6期",          "会計期間", "2024/01/01 ～ 2024/12/31"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list->item(row, 0)->text(), expected[row * 2]);
        EXPECT_EQ(list->item(row, 1)->text(), expected[row * 2 + 1]);
    }
    // The name column is fixed at 150 pixels wide.
    EXPECT_EQ(list->columnWidth(0), 150);
    SaveScreenshot(*form, QStringLiteral("wizard-page2"));

    // A selection that ends with no data set current clears the list.
    road.nextChoice.reset();
    road.current = CurrentDataSet{};
    form->openSelectionButton()->click();
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(Wizard, OutputPageRefusesMissingNamesAndFilesInTheRoot) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    chooseDataSet();
    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    SaveScreenshot(*form, QStringLiteral("wizard-page4"));

    struct Case {
        QString text;
        QString warning;
    };
    const QString noFile =
        QStringLiteral("中間ﾌｧｲﾙが指定されていません。\n指定してから[次へ]をｸﾘｯｸしてください。\n");
    // An empty name and a path ending in a slash both count as no file. A file directly below /
    // gets a refusal of its own.
    const std::vector<Case> cases = {
        {QString(), noFile},
        {QStringLiteral("/tmp/"), noFile},
        {QStringLiteral("/out.xml"),
         QStringLiteral("ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下にﾌｧｲﾙは指定できません。\n"
                        "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        form->outputFileEdit()->setText(c.text);
        BoxSeen seen;
        PressInNextBox(QStringLiteral("OK"), seen);
        form->nextButton()->click();
        EXPECT_EQ(seen.text, c.warning);
        EXPECT_EQ(page(), "page4");
        EXPECT_EQ(form->nextButton()->text(), QStringLiteral("次へ(&N) >"));
    }
    // No refused name reaches the road; outputFile is only set once the page is left.
    EXPECT_TRUE(road.outputFile.empty());

    // A bare file name is written into the documents folder.
    form->outputFileEdit()->setText(QStringLiteral("out.xml"));
    form->nextButton()->click();
    EXPECT_EQ(page(), "page5");
    const std::string expected = documents() + "/out.xml";
    EXPECT_EQ(road.outputFile, expected);
    EXPECT_EQ(Lines(form->summaryText()).mid(4),
              (QStringList{"", "【中間ﾌｧｲﾙ】", QString::fromStdString(" " + expected)}));
}

TEST_F(Wizard, OutputPageChecksTheFolderBeforeTheSummary) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    chooseDataSet();
    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    // A plain file where a folder is needed, and a folder its owner may read and enter but not
    // write to.
    test::WriteBytes(folder / "Documents" / "plain", "x");
    std::filesystem::create_directories(folder / "Documents" / "locked");
    std::filesystem::permissions(folder / "Documents" / "locked",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);

    struct Case {
        std::string path;
        QString start;
        bool onlyWithoutPrivileges = false;
    };
    const std::vector<Case> cases = {
        {documents(), QStringLiteral("中間ﾌｧｲﾙにﾌｫﾙﾀﾞが指定されています。")},
        {documents() + "/missing/out.xml",
         QStringLiteral("中間ﾌｧｲﾙの保存先ﾌｫﾙﾀﾞ %1/missing がありません。")
             .arg(QString::fromStdString(documents()))},
        {documents() + "/plain/out.xml",
         QStringLiteral("中間ﾌｧｲﾙの保存先 %1/plain はﾌｫﾙﾀﾞではありません。")
             .arg(QString::fromStdString(documents()))},
        {documents() + "/locked/out.xml",
         QStringLiteral("中間ﾌｧｲﾙの保存先ﾌｫﾙﾀﾞ %1/locked に書き込む権限がありません。")
             .arg(QString::fromStdString(documents())),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.onlyWithoutPrivileges && ::geteuid() == 0) {
            continue; // the administrator writes everywhere
        }
        form->outputFileEdit()->setText(QString::fromStdString(c.path));
        BoxSeen seen;
        PressInNextBox(QStringLiteral("OK"), seen,
                       c.onlyWithoutPrivileges ? QStringLiteral("message-output-locked")
                                               : QString());
        form->nextButton()->click();
        // Only the start of each warning is compared, because the text may go on after that start.
        EXPECT_TRUE(seen.text.startsWith(c.start)) << seen.text.toStdString();
        EXPECT_EQ(page(), "page4");
    }
    // Write permission is given back so that the fixture can remove the folder and its contents at
    // the end.
    std::filesystem::permissions(folder / "Documents" / "locked",
                                 std::filesystem::perms::owner_all);
    EXPECT_TRUE(road.outputFile.empty());
}

TEST_F(Wizard, AFileOfAnotherClientIsReplacedOnlyWhenTheOperatorSaysSo) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    chooseDataSet();
    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    // Writes a Shift_JIS XML file with CRLF line ends whose KOMONSAKINAME element holds the given
    // client name; the wizard compares that name with the chosen data set's client.
    const auto write = [](const std::filesystem::path& path, const std::string& client) {
        test::WriteBytes(path, Utf8ToSjis("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                                          "<REPORT><BASIC><KOMONSAKINAME>" +
                                          client + "</KOMONSAKINAME></BASIC></REPORT>\r\n"));
    };
    const std::filesystem::path other = folder / "Documents" / "other.xml";
    write(other, "佐藤美容室");
    form->outputFileEdit()->setText(QString::fromStdString(other.string()));

    BoxSeen no;
    // いいえ keeps the wizard on page4. The question names the client stored in the file and offers
    // はい and いいえ with their mnemonics.
    PressInNextBox(QStringLiteral("いいえ"), no, QStringLiteral("message-replace-other-client"));
    form->nextButton()->click();
    EXPECT_EQ(no.text,
              QStringLiteral("中間ﾌｧｲﾙ %1 には別の顧問先（佐藤美容室）のﾃﾞｰﾀが保存されています。\n"
                             "上書きしてもよろしいですか？")
                  .arg(QString::fromStdString(other.string())));
    EXPECT_EQ(no.captions, (QStringList{"はい(&Y)", "いいえ(&N)"}));
    EXPECT_EQ(page(), "page4");

    BoxSeen yes;
    // はい goes on to the summary with the other client's file as the output.
    PressInNextBox(QStringLiteral("はい"), yes);
    form->nextButton()->click();
    EXPECT_TRUE(yes.shown);
    EXPECT_EQ(page(), "page5");
    EXPECT_EQ(road.outputFile, other.string());

    // The client's own file is replaced without a question.
    form->backButton()->click();
    const std::filesystem::path own = folder / "Documents" / "own.xml";
    write(own, "山田商店");
    form->outputFileEdit()->setText(QString::fromStdString(own.string()));
    form->nextButton()->click();
    EXPECT_EQ(page(), "page5");
    EXPECT_EQ(road.outputFile, own.string());
}

// The save dialog is built when 参照 is pressed, and speaks Japanese.
TEST_F(Wizard, TheSaveDialogComesWithTheBrowseButtonInJapanese) {
    open();
    // No save dialog exists before 参照 is pressed.
    EXPECT_EQ(form->saveDialog(), nullptr);
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    chooseDataSet();
    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    QStringList captions;
    QStringList pictures;
    QString title;
    const std::string chosen = documents() + "/chosen.xml";
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        // Only visible push buttons are gathered, so the lists hold what the operator can actually
        // see.
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isVisible()) {
                captions.append(button->text());
                // Standard buttons are plain captions in the program.
                if (!button->icon().isNull()) {
                    pictures.append(button->text());
                }
            }
        }
        SaveScreenshot(*dialog, QStringLiteral("save-dialog"));
        // Selecting the file and then accepting puts the chosen path into the output field, which
        // the last check reads back.
        dialog->selectFile(QString::fromStdString(chosen));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form->browseButton()->click();
    EXPECT_EQ(title, QStringLiteral("中間ﾌｧｲﾙの指定"));
    EXPECT_TRUE(captions.contains(QStringLiteral("保存(&S)"))) << captions.join(',').toStdString();
    EXPECT_TRUE(pictures.isEmpty()) << pictures.join(',').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("キャンセル")))
        << captions.join(',').toStdString();
    EXPECT_EQ(form->outputFileEdit()->text(), QString::fromStdString(chosen));
}

TEST_F(Wizard, SummaryShowsAHyphenForFiscalYearZero) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    CurrentDataSet data = ScriptedRoad::individualDataSet();
    // A fiscal year of 0 is shown in the summary as "- 期". The output goes into the "link" folder,
    // which is created first because the output page refuses a missing folder.
    data.settings.fiscalYear = 0;
    chooseDataSet(data);
    form->nextButton()->click();
    std::filesystem::create_directories(folder / "link");
    const QString output = QString::fromStdString((folder / "link" / "st.xml").string());
    form->outputFileEdit()->setText(output);
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");
    EXPECT_EQ(Lines(form->summaryText()),
              (QStringList{"【連動元情報】", " 会社名        : 山田商店", " 会計年度      : - 期",
                           " 会計期間      : 2024年 1月 1日 ～ 2024年12月31日", "", "【中間ﾌｧｲﾙ】",
                           " " + output}));
    // The summary's font is set in pixels, at 12.
    EXPECT_EQ(form->summaryText()->font().pixelSize(), 12);
    SaveScreenshot(*form, QStringLiteral("wizard-page5"));
}

// toSummary opens a new window each time, so the looping tests reset form and the road's counters
// after each case.
class Completion : public test::WizardWindow {
protected:
    /// Walks to the summary page by hand.
    void toSummary() {
        open();
        ASSERT_TRUE(showAndSignOn());
        form->nextButton()->click();
        chooseDataSet();
        form->nextButton()->click();
        form->nextButton()->click();
        ASSERT_EQ(page(), "page5");
    }
};

TEST_F(Completion, ResultsShowTheirMessageSetTheCloseCodeAndCloseOrStay) {
    struct Case {
        ExportResult result;
        QString message;
        CloseCode closeCode;
        bool closed;
    };
    // Success closes the window with Written. A Notice with no notice text shows no box and keeps
    // the window open with Cancelled as its close code. Failed closes the window with NoResult.
    const std::vector<Case> cases = {
        {ExportResult::Success, QStringLiteral("中間ファイルが作成されました。\n"),
         CloseCode::Written, true},
        {ExportResult::Notice, QString(), CloseCode::Cancelled, false},
        {ExportResult::Failed, QStringLiteral("中間ファイルの作成に失敗しました。\n"),
         CloseCode::NoResult, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        toSummary();
        road.exportResult = c.result;
        BoxSeen seen;
        // A box is answered only when one is expected; for a Notice none comes, so seen keeps its
        // empty text.
        if (!c.message.isEmpty()) {
            PressInNextBox(QStringLiteral("OK"), seen);
        }
        form->nextButton()->click();
        EXPECT_EQ(road.exports, 1);
        // A written file is named with its figures below the message.
        const QString figures =
            c.closeCode == CloseCode::Written
                ? QStringLiteral("ファイル: ") + QString::fromStdString(road.outputFile) +
                      QStringLiteral("\n資産: 1,234 件（中間ファイルの項目 1,233 件）"
                                     "\n本年分の必要経費算入額: 1,234,567 円")
                : QString();
        EXPECT_EQ(seen.text, c.message + figures);
        EXPECT_EQ(form->closeCode(), c.closeCode);
        EXPECT_EQ(form->isVisible(), !c.closed);
        // The road is released once, and only when the window closes.
        EXPECT_EQ(road.releases, c.closed ? 1 : 0);
        EXPECT_FALSE(form->progressDialog().shown());
        EXPECT_TRUE(form->isEnabled());
        // The window is destroyed before the next case so that toSummary builds a new one; the
        // road's counters are zeroed by hand.
        form.reset();
        road.exports = 0;
        road.releases = 0;
    }
}

// The box of a written file: OK by click, Enter or Esc leaves the folder
// alone; "フォルダを開く" hands the file's folder to the opener, and an opener
// that fails gives a Japanese error naming the folder.
TEST_F(Completion, TheWrittenFileBoxOpensTheFolderOfTheFile) {
    enum class Press { Ok, Enter, Escape, OpenFolder };
    struct Case {
        const char* name;
        Press press;
        bool openerSucceeds;
        bool opened;
        bool error;
    };
    // OK, Enter and Esc leave the opener uncalled. "open folder" calls it with the file's parent
    // folder, and an opener that fails adds an error box after the first box.
    const std::vector<Case> cases = {
        {"ok", Press::Ok, true, false, false},
        {"enter", Press::Enter, true, false, false},
        {"escape", Press::Escape, true, false, false},
        {"open folder", Press::OpenFolder, true, true, false},
        {"open folder fails", Press::OpenFolder, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toSummary();
        road.exportResult = ExportResult::Success;
        QStringList openedFolders;
        // The opener is replaced so the test sees the folder passed to it and decides whether
        // opening succeeds.
        form->setFolderOpener([&openedFolders, &c](const QString& folder) {
            openedFolders.append(folder);
            return c.openerSucceeds;
        });
        QStringList captions;
        bool shown = false;
        BoxSeen error;
        test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            shown = true;
            EXPECT_EQ(box->objectName(), QStringLiteral("WrittenFileBox"));
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            for (QAbstractButton* button : box->buttons()) {
                captions.append(button->text());
            }
            if (c.press == Press::OpenFolder) {
                SaveScreenshot(*box, QStringLiteral("completion-written-file"));
            }
            switch (c.press) {
            case Press::Ok:
                box->button(QMessageBox::Ok)->click();
                break;
            case Press::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Press::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Press::OpenFolder:
                if (c.error) {
                    // The error comes once this box has closed.
                    PressInNextBox(QStringLiteral("OK"), error);
                }
                // The button is found by its object name, not by its caption, which carries a
                // mnemonic.
                box->findChild<QPushButton*>(QStringLiteral("btnOpenFolder"))->click();
                break;
            }
        });
        form->nextButton()->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(captions,
                  (QStringList{QStringLiteral("OK"), QStringLiteral("フォルダを開く(&O)")}));
        const QString folderOfFile =
            QString::fromStdString(std::filesystem::path(road.outputFile).parent_path().string());
        EXPECT_EQ(openedFolders, c.opened ? QStringList{folderOfFile} : QStringList{});
        EXPECT_EQ(error.text, c.error ? QStringLiteral("フォルダを開けませんでした。\nフォルダ: ") +
                                            folderOfFile
                                      : QString());
        // Whichever way the box ends, the close code is Written and the window is gone.
        EXPECT_EQ(form->closeCode(), CloseCode::Written);
        EXPECT_FALSE(form->isVisible());
        form.reset();
        road.exports = 0;
        road.releases = 0;
    }
}

TEST_F(Completion, TheProgressWindowShowsDuringTheRun) {
    toSummary();
    QString caption;
    QString info;
    bool formEnabled = true;
    road.exportResult = ExportResult::Notice;
    road.exportNotice = "連動するデータがありません。";
    // The run's own notice comes while the progress window is up.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        // handle() is null when no progress window exists; the caption then stays empty and the
        // check on it fails.
        QWidget* progress = form->progressDialog().handle();
        if (progress != nullptr) {
            caption = progress->windowTitle();
            SaveScreenshot(*progress, QStringLiteral("progress-export"));
        }
        info = form->progressDialog().infoLabel();
        formEnabled = form->isEnabled();
        box->accept();
    });
    form->nextButton()->click();
    EXPECT_EQ(caption, QStringLiteral("連動データの作成中"));
    EXPECT_EQ(info, QStringLiteral("連動データの作成中です…"));
    // The form is disabled for as long as the progress window is up.
    EXPECT_FALSE(formEnabled);
    EXPECT_FALSE(form->progressDialog().cancelButtonShown());
    // A notice keeps the wizard on the summary; it may run again.
    EXPECT_EQ(page(), "page5");
    road.exportResult = ExportResult::Success;
    road.exportNotice.clear();
    BoxSeen done;
    PressInNextBox(QStringLiteral("OK"), done);
    form->nextButton()->click();
    // The second run is counted as well, so exports reaches 2 and this run ends with Written.
    EXPECT_EQ(road.exports, 2);
    EXPECT_EQ(form->closeCode(), CloseCode::Written);
}

TEST_F(Completion, AnotherFailureOfTheRunIsReportedAndTheWizardStays) {
    toSummary();
    road.exportThrows = true;
    BoxSeen seen;
    PressInNextBox(QStringLiteral("OK"), seen);
    form->nextButton()->click();
    // A throw from the run is caught. The box shows the output path and the road's failure text on
    // their own lines with a Critical icon, and the wizard stays enabled on page5 with NoResult.
    EXPECT_EQ(seen.text,
              QStringLiteral("中間ﾌｧｲﾙの作成に失敗しました。\n%1\nディスクの空き容量が足りません。")
                  .arg(QString::fromStdString(road.outputFile)));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(form->closeCode(), CloseCode::NoResult);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(page(), "page5");
}

// Failures of the system come with English texts of their own; the operator
// reads the file's path and the cause in Japanese instead.
TEST_F(Completion, SystemFailuresOfTheRunAreShownInJapanese) {
    toSummary();
    struct Case {
        std::function<void()> fail;
        QString cause;
    };
    // The Japanese cause follows the error code carried by a system_error or filesystem_error,
    // whatever its English text says; a runtime_error, which has no code, gets the general cause.
    const std::vector<Case> cases = {
        {[] { throw std::system_error(EACCES, std::generic_category(), "cannot write the file"); },
         QStringLiteral("アクセスが拒否されました（権限がありません）。")},
        {[] {
             throw std::filesystem::filesystem_error(
                 "rename", std::make_error_code(std::errc::no_space_on_device));
         },
         QStringLiteral("ディスクの空き容量が不足しています。")},
        {[] { throw std::system_error(EROFS, std::generic_category(), "write"); },
         QStringLiteral("読み取り専用の場所には書き込めません。")},
        {[] { throw std::runtime_error("xml: cannot serialise the document"); },
         QStringLiteral("予期しないエラーが発生しました。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        road.duringExport = c.fail;
        BoxSeen seen;
        PressInNextBox(QStringLiteral("OK"), seen,
                       c.cause.startsWith(QStringLiteral("書き込む"))
                           ? QStringLiteral("message-write-failure")
                           : QString());
        form->nextButton()->click();
        // The box gives the fixed heading, the output path and the Japanese cause, each on its own
        // line.
        EXPECT_EQ(seen.text, QStringLiteral("中間ﾌｧｲﾙの作成に失敗しました。\n%1\n%2")
                                 .arg(QString::fromStdString(road.outputFile), c.cause));
        EXPECT_EQ(page(), "page5");
        EXPECT_TRUE(form->isVisible());
    }
}

// The export runs on a worker thread: while it runs, the progress window
// keeps being painted (its animation moves) and a close request waits for
// the end of the run.
TEST_F(Completion, TheExportRunsOffTheWindowThreadWhileTheWindowsRepaint) {
    toSummary();
    std::atomic<bool> finish{false};
    road.exportResult = ExportResult::Notice;
    // The run blocks until finish is set, which the poll timer does on its 60th tick of 10 ms, so
    // the run lasts at least about 600 ms.
    road.duringExport = [&finish] {
        while (!finish.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    int paints = 0;
    int ticks = 0;
    bool visibleWhileRunning = false;
    std::unique_ptr<QObject> counter;
    QTimer poll;
    // The timer fires only while the window thread keeps handling events during the run, so
    // reaching 60 ticks shows the run is not blocking that thread.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* progress = form->progressDialog().handle();
        if (progress == nullptr) {
            return;
        }
        // On the first tick that finds a progress window, the counter is installed on it and on
        // its children, and the close request is sent exactly once.
        if (!counter) {
            counter = std::make_unique<PaintCounter>(paints);
            progress->installEventFilter(counter.get());
            for (QWidget* child : progress->findChildren<QWidget*>()) {
                child->installEventFilter(counter.get());
            }
            // A close request from outside arrives during the run.
            form->requestCloseFromOutside();
        }
        // Set on every tick, so it holds the window's visibility at the last tick of the run,
        // after the close request.
        visibleWhileRunning = form->isVisible();
        if (++ticks == 60) {
            finish.store(true);
        }
    });
    poll.start(10);
    form->nextButton()->click();
    poll.stop();
    EXPECT_EQ(road.exports, 1);
    // The road records the thread the export ran on, and it differs from the test's own thread.
    EXPECT_NE(road.exportThread, std::this_thread::get_id());
    EXPECT_GE(ticks, 60);
    // More than one paint means the progress window was redrawn during the run, not only when it
    // first appeared.
    EXPECT_GT(paints, 1);
    EXPECT_TRUE(visibleWhileRunning);
    // After the run the close request is carried out: a cancellation.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::Cancelled);
    EXPECT_EQ(road.releases, 1);
}

// Adds nothing to WizardWindow; it groups the tests of how the window ends.
class Closing : public test::WizardWindow {};

// いいえ keeps the window open with NoResult. はい closes it as Cancelled and releases the road once.
TEST_F(Closing, CancelAsksAndOnlyYesCloses) {
    open();
    ASSERT_TRUE(showAndSignOn());
    BoxSeen no;
    PressInNextBox(QStringLiteral("いいえ"), no, QStringLiteral("message-cancel"));
    form->cancelButton()->click();
    EXPECT_EQ(no.text, QStringLiteral("[キャンセル]ボタンが押されました。\n"
                                      "連動データの作成ウィザードを終了してもよろしいですか？\n"));
    EXPECT_EQ(no.captions, (QStringList{"はい(&Y)", "いいえ(&N)"}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::NoResult);

    BoxSeen yes;
    PressInNextBox(QStringLiteral("はい"), yes);
    form->cancelButton()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::Cancelled);
    EXPECT_EQ(road.releases, 1);
}

// Keys as on any desktop: Enter steps forward when no button has the focus,
// Esc is キャンセル with its question.
TEST_F(Closing, EnterStepsForwardAndEscapeAsksAsCancelDoes) {
    open();
    ASSERT_TRUE(showAndSignOn());
    ASSERT_EQ(page(), "page1");
    // The focus is put on the form itself rather than a button, so Return goes to the wizard's
    // step forward.
    form->setFocus();
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(page(), "page2");

    BoxSeen no;
    PressInNextBox(QStringLiteral("いいえ"), no);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(no.text.startsWith(QStringLiteral("[キャンセル]ボタンが押されました。")))
        << no.text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page(), "page2");

    BoxSeen yes;
    PressInNextBox(QStringLiteral("はい"), yes);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::Cancelled);
}

TEST_F(Closing, TheCloseBoxOrACloseRequestIsACancellation) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::Cancelled);
    EXPECT_EQ(road.releases, 1);
}

TEST_F(Closing, HostHearsTheCloseCodeOfEveryEnd) {
    struct Case {
        const char* name;
        std::function<void(Closing&)> run;
        std::int64_t closeCode;
    };
    // The close codes the host hears: 0 after a finished export, 1 after a confirmed cancel, and 2
    // after a cancelled sign-on.
    const std::vector<Case> cases = {
        {"finished export",
         [](Closing& t) {
             ASSERT_TRUE(t.showAndSignOn());
             t.form->nextButton()->click();
             t.chooseDataSet();
             t.form->nextButton()->click();
             ASSERT_EQ(t.page(), "page5");
             t.form->nextButton()->click();
         },
         0},
        {"cancel",
         [](Closing& t) {
             ASSERT_TRUE(t.showAndSignOn());
             BoxSeen seen;
             PressInNextBox(QStringLiteral("はい"), seen);
             t.form->cancelButton()->click();
         },
         1},
        {"cancelled sign-on",
         [](Closing& t) {
             EXPECT_FALSE(t.showAndSignOn([](SignOnDialog* box) { box->cancelButton()->click(); }));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openByHost();
        // openByHost sets up hostEnd; the first operation it receives is Disable, before the case
        // runs.
        const auto first = hostEnd->receive(std::chrono::seconds(1));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->kind, HostOperation::Kind::Disable);
        c.run(*this);
        EXPECT_FALSE(form->isVisible());
        // Exactly one operation is collected at the end: a Post carrying kHostMessage, function 4
        // and the case's close code. After it, the host is enabled again.
        const std::vector<HostOperation> posts = endAndCollect();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts.front(),
                  (HostOperation{HostOperation::Kind::Post, kHostMessage, 4, c.closeCode}));
        EXPECT_TRUE(hostEnd->enabled());
        // hostEnd is dropped before the next case opens a new one.
        hostEnd.reset();
    }
}

TEST_F(Closing, ARefusedSignOnEndsTheWizardWithoutAsking) {
    open();
    // With the operator settings unread, sign-on fails. afterSignOnCalls is 1, the window closes
    // without a question, the close code stays NoResult, and the road is released once.
    road.operatorSettingsRead = false;
    EXPECT_FALSE(showAndSignOn());
    EXPECT_EQ(road.afterSignOnCalls, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::NoResult);
    EXPECT_EQ(road.releases, 1);
}

} // namespace
} // namespace verda
