#include "wizard_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace verda {
namespace {

using test::BoxSeen;
using test::PressInNextBox;
using test::ScriptedRoad;

const QString kNoData = QStringLiteral("会計データの選択が行われていません。\n"
                                       "「データ選択を開く」ボタンを押して選択して下さい。");

QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

QStringList PageNames(const WizardControl* wizard) {
    QStringList names;
    for (int i = 0; i < wizard->count(); ++i) {
        names.append(wizard->widget(i)->objectName());
    }
    return names;
}

class Wizard : public test::WizardWindow {};

TEST_F(Wizard, ByHandTheFourPagesShowWithTheirTexts) {
    open();
    EXPECT_EQ(form->size(), QSize(677, 439));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("所得税のヴェルダ from Korvan財務（減価償却）"));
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
    EXPECT_EQ(form->outputFileEdit()->text(), QStringLiteral("/home/kei/Documents/Verda/st.xml"));
    ASSERT_TRUE(showAndSignOn());
    EXPECT_EQ(page(), "page1");
    SaveScreenshot(*form, QStringLiteral("wizard-page1"));
}

TEST_F(Wizard, StartedByTheHostThereIsNoOutputPage) {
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

    CurrentDataSet company = ScriptedRoad::IndividualDataSet();
    company.accInf.dataType = 1;
    company.accInf.dataTypeName = "法人";
    company.accInf.codeTypeName.clear();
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
    EXPECT_EQ(road.handOvers, 1);
}

TEST_F(Wizard, DataInformationListShowsTheChosenDataSet) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    CurrentDataSet data = ScriptedRoad::IndividualDataSet();
    data.accInf.codeType = 2;
    data.accInf.codeTypeName = "不動産";
    chooseDataSet(data);
    QTableWidget* list = form->dataInfoList();
    ASSERT_EQ(list->rowCount(), 4);
    const QStringList expected = {
        "データ区分", "個人／不動産", "データ名", "山田商店",
        "会計年度",   "6期",          "会計期間", "2024/01/01 ～ 2024/12/31"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list->item(row, 0)->text(), expected[row * 2]);
        EXPECT_EQ(list->item(row, 1)->text(), expected[row * 2 + 1]);
    }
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

TEST_F(Wizard, SummaryShowsAHyphenForFiscalYearZero) {
    open();
    ASSERT_TRUE(showAndSignOn());
    form->nextButton()->click();
    CurrentDataSet data = ScriptedRoad::IndividualDataSet();
    data.accInf.fiscalYear = 0;
    chooseDataSet(data);
    form->nextButton()->click();
    form->outputFileEdit()->setText(QStringLiteral("/srv/link/st.xml"));
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");
    EXPECT_EQ(Lines(form->summaryText()),
              (QStringList{"【連動元情報】", " 会社名        : 山田商店", " 会計年度      : - 期",
                           " 会計期間      : 2024年 1月 1日 ～ 2024年12月31日", "", "【中間ﾌｧｲﾙ】",
                           " /srv/link/st.xml"}));
    EXPECT_EQ(form->summaryText()->font().pixelSize(), 12);
    SaveScreenshot(*form, QStringLiteral("wizard-page5"));
}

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
        if (!c.message.isEmpty()) {
            PressInNextBox(QStringLiteral("OK"), seen);
        }
        form->nextButton()->click();
        EXPECT_EQ(road.exports, 1);
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(form->closeCode(), c.closeCode);
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(road.releases, c.closed ? 1 : 0);
        EXPECT_FALSE(form->progressDialog().shown());
        EXPECT_TRUE(form->isEnabled());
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
    EXPECT_FALSE(formEnabled);
    EXPECT_FALSE(form->progressDialog().cancelButtonShown());
    // A notice keeps the wizard on the summary; it may run again.
    EXPECT_EQ(page(), "page5");
    road.exportResult = ExportResult::Success;
    road.exportNotice.clear();
    BoxSeen done;
    PressInNextBox(QStringLiteral("OK"), done);
    form->nextButton()->click();
    EXPECT_EQ(road.exports, 2);
    EXPECT_EQ(form->closeCode(), CloseCode::Written);
}

TEST_F(Completion, AnotherFailureOfTheRunIsReportedAndTheWizardStays) {
    toSummary();
    road.exportThrows = true;
    BoxSeen seen;
    PressInNextBox(QStringLiteral("OK"), seen);
    form->nextButton()->click();
    EXPECT_EQ(seen.text, QStringLiteral("ディスクの空き容量が足りません。"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(form->closeCode(), CloseCode::NoResult);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(page(), "page5");
}

class Closing : public test::WizardWindow {};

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
        const auto first = hostEnd->receive(std::chrono::seconds(1));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->kind, HostOperation::Kind::Disable);
        c.run(*this);
        EXPECT_FALSE(form->isVisible());
        const std::vector<HostOperation> posts = endAndCollect();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts.front(),
                  (HostOperation{HostOperation::Kind::Post, kHostMessage, 4, c.closeCode}));
        EXPECT_TRUE(hostEnd->enabled());
        hostEnd.reset();
    }
}

TEST_F(Closing, ARefusedSignOnEndsTheWizardWithoutAsking) {
    open();
    road.operatorSettingsRead = false;
    EXPECT_FALSE(showAndSignOn());
    EXPECT_EQ(road.afterSignOnCalls, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::NoResult);
    EXPECT_EQ(road.releases, 1);
}

} // namespace
} // namespace verda
