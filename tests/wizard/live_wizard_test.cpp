#include "app/linkage_session.h"
#include "app/linkage_setup.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "selection_ui/data_selection_dialog.h"
#include "support/demo_system_query.h"
#include "support/printed_schedule_check.h"
#include "wizard/host_launch.h"
#include "wizard/live_wizard_road.h"
#include "wizard/schedule_table_model.h"
#include "wizard/schedule_view_dialog.h"
#include "wizard_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace verda {
namespace {

using test::BoxSeen;
using test::PressInNextBox;

/// Closes every message box that comes up while it lives and keeps its
/// text, so that a box where none is due fails the test instead of waiting
/// for an answer. Unlike a pending WhenModal it never outlives the test.
class UnexpectedBoxes {
public:
    UnexpectedBoxes() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_.append(box->text());
                box->reject();
            }
        });
        poll_.start(20);
    }
    const QStringList& texts() const { return texts_; }

private:
    QTimer poll_;
    QStringList texts_;
};

/// The wizard as verda-rendo assembles it, over the real start-up, exporter,
/// databases and windows of a demo installation built for the test. The
/// installation, the folder standing for the share and the output folder
/// lie below one temporary folder, named as `naming` says.
class LiveWizard : public ::testing::Test {
protected:
    explicit LiveWizard(test::FolderNaming naming = test::FolderNaming::Plain) : folder(naming) {}

    void SetUp() override {
        demo = demo::BuildDemoInstallation((folder / "inst").string());
        for (const auto& [name, value] : demo.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        programPath = demo.programFolder + "/verda-rendo";
    }
    void TearDown() override {
        form.reset();
        if (session) {
            session->close();
        }
    }

    /// Creates the form from the program's arguments the way verda-rendo
    /// does; with a host argument the host endpoint listens first.
    void open(const std::vector<std::string>& arguments = {}) {
        const HostArguments parsed = ParseHostArguments(arguments);
        ASSERT_NE(parsed.status, HostArgumentsStatus::WrongCount);
        ASSERT_NE(parsed.status, HostArgumentsStatus::NotANumber);
        if (parsed.launch.hostStarted()) {
            hostEnd = std::make_unique<HostEndpoint>(parsed.launch.window);
        }
        host = std::make_unique<HostWindowLink>(parsed.launch);
        host->start();
        ui = std::make_unique<QtUserInteraction>(nullptr, QStringLiteral(VERDA_PROGRESS_GIF));
        session = std::make_unique<LinkageSession>(*ui, programPath, "");
        ASSERT_TRUE(session->prepare(parsed.launch.functionNumber, parsed.launch.outputFile));
        road = std::make_unique<LiveWizardRoad>(*session, *ui);
        form = std::make_unique<LinkageWizardWindow>(
            *road, *host, *ui,
            LinkageWizardWindow::Setup{session->documentsFolder(), session->systemDrive(),
                                       QStringLiteral(VERDA_PROGRESS_GIF)});
        ASSERT_TRUE(session->initialize());
        road->attachDataModule();
    }

    /// Shows the form and signs on in the real sign-on dialog.
    bool showAndSignOn(const demo::DemoOperator& op) {
        test::WhenModal<SignOnDialog>([&op](SignOnDialog* box) {
            box->codeEdit()->setText(QString::number(op.number));
            box->passwordEdit()->setText(QString::fromStdString(op.password));
            box->okButton()->click();
        });
        QSignalSpy finished(form.get(), &LinkageWizardWindow::signOnFinished);
        form->show();
        if (!finished.wait(20000)) {
            ADD_FAILURE() << "the sign-on did not end";
            return false;
        }
        return finished.front().front().toBool();
    }

    /// Opens the real data selection dialog from page 2 and chooses the row
    /// named `name` with the arrow keys and `key` (Enter or F12).
    void chooseByKeyboard(const QString& name, Qt::Key key, const QString& screenshot = {}) {
        bool found = false;
        test::WhenModal<DataSelectionDialog>([&](DataSelectionDialog* box) {
            QTableWidget* grid = box->grid();
            int target = -1;
            for (int row = 0; row < grid->rowCount() && target < 0; ++row) {
                for (int column = 0; column < grid->columnCount(); ++column) {
                    if (grid->item(row, column) != nullptr &&
                        grid->item(row, column)->text() == name) {
                        target = row;
                        break;
                    }
                }
            }
            found = target >= 0;
            if (!found) {
                box->reject();
                return;
            }
            grid->setFocus();
            for (int step = 0; step < grid->rowCount() && grid->currentRow() != target; ++step) {
                QTest::keyClick(grid, grid->currentRow() < target ? Qt::Key_Down : Qt::Key_Up);
            }
            if (!screenshot.isEmpty()) {
                SaveScreenshot(*box, screenshot);
            }
            QTest::keyClick(grid, key);
        });
        form->openSelectionButton()->click();
        EXPECT_TRUE(found) << name.toStdString() << " is not in the data selection";
    }

    QString page() const { return form->wizard()->activePageName(); }

    std::vector<QString> infoLines() const {
        std::vector<QString> lines;
        QTableWidget* list = form->dataInfoList();
        for (int row = 0; row < list->rowCount(); ++row) {
            lines.push_back(list->item(row, 0)->text() + QLatin1Char('=') +
                            list->item(row, 1)->text());
        }
        return lines;
    }

    /// Sign-on records of the operator in the system database.
    int signOnRecords(const demo::DemoOperator& op) const { return test::SignOnRecords(demo, op); }

    static int stateOf(const demo::DemoDataSet& set) {
        return IniFile(set.stateFile).readInteger("DATASTS", "STATUS", -1);
    }

    static std::string golden(const char* name) {
        return test::ReadBytes(std::filesystem::path(VERDA_EXPORT_GOLDEN_DIR) / name);
    }

    test::TempFolder folder;
    demo::DemoInstallation demo;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    std::string programPath;
    std::unique_ptr<HostEndpoint> hostEnd;
    std::unique_ptr<HostWindowLink> host;
    std::unique_ptr<QtUserInteraction> ui;
    std::unique_ptr<LinkageSession> session;
    std::unique_ptr<LiveWizardRoad> road;
    std::unique_ptr<LinkageWizardWindow> form;
};

TEST_F(LiveWizard, SignOnRefusesCodeNineAndAWrongPasswordThenSignsTheOperatorOn) {
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("所得税のヴェルダ from Korvan財務（減価償却）"));
    std::vector<QString> refusals;
    bool codeKept = false;
    bool codeFocused = false;
    test::WhenModal<SignOnDialog>([&](SignOnDialog* box) {
        test::Later([&, box] {
            for (const char* code : {"9", "10"}) {
                box->codeEdit()->setText(QString::fromLatin1(code));
                box->passwordEdit()->setText(QStringLiteral("wrong"));
                BoxSeen seen;
                PressInNextBox(QStringLiteral("OK"), seen);
                box->okButton()->click();
                refusals.push_back(seen.text);
            }
            codeKept = box->codeEdit()->text() == QLatin1String("10");
            codeFocused = box->focusWidget() == box->codeEdit();
            box->passwordEdit()->setText(QStringLiteral("kanri"));
            box->okButton()->click();
        });
    });
    QSignalSpy finished(form.get(), &LinkageWizardWindow::signOnFinished);
    form->show();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.front().front().toBool());
    const QString wrong = QStringLiteral(
        "コードまたはパスワードが違います。\n正しいコードまたはパスワードを入力して下さい。");
    EXPECT_EQ(refusals, (std::vector<QString>{wrong, wrong}));
    EXPECT_TRUE(codeKept);
    EXPECT_TRUE(codeFocused);
    EXPECT_EQ(session->context().signedOnOperator.code, 10000 * 10000 + 10);

    // Without a data set the data page refuses to be left.
    form->nextButton()->click();
    BoxSeen none;
    PressInNextBox(QStringLiteral("OK"), none);
    form->nextButton()->click();
    EXPECT_TRUE(none.text.startsWith(QStringLiteral("会計データの選択が行われていません。")));
    EXPECT_EQ(form->wizard()->activePageName(), QStringLiteral("page2"));

    form->close();
    EXPECT_EQ(form->closeCode(), CloseCode::Cancelled);
}

/// The wizard's road in a plain folder and in one named in Japanese: the
/// same files, byte for byte.
class LiveWizardFolders : public LiveWizard,
                          public ::testing::WithParamInterface<test::FolderNaming> {
protected:
    LiveWizardFolders() : LiveWizard(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Folders, LiveWizardFolders,
                         ::testing::Values(test::FolderNaming::Plain, test::FolderNaming::Japanese),
                         test::FolderNamingName);

// The whole road by hand: sign-on, the data selection by keyboard, the output
// file, the summary and the export. The file is the one verda-export writes
// for the same data set, byte for byte.
TEST_P(LiveWizardFolders, WritesTheGoldenFileOfTheGeneralFormAndReleasesEverything) {
    const demo::DemoOperator& admin = demo.administrator();
    const demo::DemoDataSet& yamada = demo.dataSet(demo::DemoDataSetKind::General);
    open();
    ASSERT_TRUE(showAndSignOn(admin));
    EXPECT_EQ(signOnRecords(admin), 1);
    EXPECT_EQ(page(), "page1");
    form->nextButton()->click();
    ASSERT_EQ(page(), "page2");

    chooseByKeyboard(QStringLiteral("山田商店"), Qt::Key_Return,
                     QStringLiteral("live-data-sentaku"));
    EXPECT_EQ(session->context().currentDataSet.dataFolder, yamada.folder);
    EXPECT_EQ(stateOf(yamada), 2);
    EXPECT_EQ(infoLines(), (std::vector<QString>{
                               QStringLiteral("データ区分=個人／一般"),
                               QStringLiteral("データ名=山田商店"),
                               QStringLiteral("会計年度=18期"),
                               QStringLiteral("会計期間=2025/01/01 ～ 2025/12/31"),
                           }));
    SaveScreenshot(*form, QStringLiteral("live-page2-chosen"));

    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    const std::filesystem::path output = folder / "out" / "yamada.xml";
    std::filesystem::create_directories(output.parent_path());
    form->outputFileEdit()->setText(QString::fromStdString(output.string()));
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");
    EXPECT_EQ(form->summaryText()->toPlainText(),
              QStringLiteral("【連動元情報】\n"
                             " 会社名        : 山田商店\n"
                             " 会計年度      : 18 期\n"
                             " 会計期間      : 2025年 1月 1日 ～ 2025年12月31日\n"
                             "\n"
                             "【中間ﾌｧｲﾙ】\n ") +
                  QString::fromStdString(output.string()));
    SaveScreenshot(*form, QStringLiteral("live-page5"));

    BoxSeen done;
    PressInNextBox(QStringLiteral("OK"), done, QStringLiteral("live-completion"));
    form->nextButton()->click();
    EXPECT_EQ(done.icon, QMessageBox::Information);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::Written);

    ASSERT_TRUE(std::filesystem::exists(output));
    const std::string bytes = test::ReadBytes(output);
    EXPECT_EQ(bytes, golden("general.xml")) << SjisToUtf8Lenient(bytes);

    // The completion box names the file and the figures the file holds: its
    // items and the statement's total of amounts in necessary expenses. The
    // schedule overflows the form, so the small assets of the period stand
    // in the file twice, in the form's summary row and in the small-asset
    // item; the statement counts them once.
    const std::string text = SjisToUtf8Lenient(bytes);
    const std::regex item("<SISAN Count=\"[0-9]+\">\\s*<SISANMEI>([^<]*)</SISANMEI>[^]*?"
                          "<HITUYOUKEIHISANNYUUGAKU>(-?[0-9]*)</HITUYOUKEIHISANNYUUGAKU>");
    int items = 0;
    long long expenses = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item);
         it != std::sregex_iterator(); ++it) {
        ++items;
        if ((*it)[1].str() != "少額減価償却資産" && (*it)[2].length() > 0) {
            expenses += std::stoll((*it)[2].str());
        }
    }
    ASSERT_EQ(items, 24);
    const QLocale numbers(QLocale::Japanese, QLocale::Japan);
    EXPECT_EQ(done.text, QStringLiteral("中間ファイルが作成されました。\nファイル: ") +
                             QString::fromStdString(output.string()) + QStringLiteral("\n資産: ") +
                             numbers.toString(yamada.assetCount) +
                             QStringLiteral(" 件（中間ファイルの項目 ") + numbers.toString(items) +
                             QStringLiteral(" 件）\n本年分の必要経費算入額: ") +
                             numbers.toString(expenses) + QStringLiteral(" 円"));
    EXPECT_EQ(done.captions,
              (QStringList{QStringLiteral("OK"), QStringLiteral("フォルダを開く(&O)")}));
    EXPECT_EQ(stateOf(yamada), 1);
    EXPECT_EQ(signOnRecords(admin), 0);
}

// Started by the tax application: no output-file page, the path comes from
// the argument, no closing message, and the host hears close code 0 with its
// function number.
TEST_F(LiveWizard, StartedByTheHostWritesTheFileAndTellsTheHost) {
    using namespace std::chrono_literals;
    const demo::DemoOperator& admin = demo.administrator();
    const demo::DemoDataSet& yamada = demo.dataSet(demo::DemoDataSetKind::General);
    const std::filesystem::path output = folder / "host" / "st.xml";
    std::filesystem::create_directories(output.parent_path());
    open({"4242,32769,4," + output.string()});
    EXPECT_EQ(form->wizard()->page(QStringLiteral("page4")), nullptr);
    ASSERT_TRUE(showAndSignOn(admin));
    form->nextButton()->click();
    chooseByKeyboard(QStringLiteral("山田商店"), Qt::Key_F12);
    EXPECT_EQ(infoLines().size(), 4u);
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");
    EXPECT_FALSE(form->summaryText()->toPlainText().contains(QStringLiteral("【中間ﾌｧｲﾙ】")));

    {
        UnexpectedBoxes unexpected;
        form->nextButton()->click();
        EXPECT_EQ(unexpected.texts(), QStringList());
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeCode(), CloseCode::Written);
    EXPECT_EQ(stateOf(yamada), 1);
    EXPECT_EQ(signOnRecords(admin), 0);

    // The function number goes into the file header in place of the "2" of
    // a start by hand; everything else is the same file.
    std::string expected = golden("general.xml");
    const std::string handFunction = "<FUNCTIONID>2</FUNCTIONID>";
    const std::size_t at = expected.find(handFunction);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, handFunction.size(), "<FUNCTIONID>4</FUNCTIONID>");
    const std::string bytes = test::ReadBytes(output);
    EXPECT_EQ(bytes, expected) << SjisToUtf8Lenient(bytes);

    form.reset();
    host.reset();
    std::vector<HostOperation> posts;
    while (auto op = hostEnd->receive(300ms)) {
        if (op->kind == HostOperation::Kind::Post) {
            posts.push_back(*op);
        }
    }
    EXPECT_EQ(posts, (std::vector<HostOperation>{{HostOperation::Kind::Post, 32769, 4, 0}}));
    EXPECT_TRUE(hostEnd->enabled());
}

// Without the database account (no DbAccount.ini beside the program or
// installed, none in the environment) a missing local settings file is not written again with
// an empty account: the program refuses to start, with a box that says why.
TEST_F(LiveWizard, WithoutADatabaseAccountTheProgramRefusesAndWritesNothing) {
    std::filesystem::remove(demo.localSettingsFile);
    std::filesystem::remove(demo.programFolder + "/DbAccount.ini");
    const test::ScopedEnv noUser("VERDA_DB_USER", "");
    const test::ScopedEnv noPassword("VERDA_DB_PASSWORD", "");
    const test::ScopedEnv noInstalled("VERDA_DB_ACCOUNT_FILE", demo.root + "/no-account.ini");
    host = std::make_unique<HostWindowLink>(HostLaunch{});
    ui = std::make_unique<QtUserInteraction>(nullptr, QStringLiteral(VERDA_PROGRESS_GIF));
    session = std::make_unique<LinkageSession>(*ui, programPath, "");
    ASSERT_TRUE(session->loadApplicationInfo());
    BoxSeen refusal;
    PressInNextBox(QStringLiteral("はい"), refusal, QStringLiteral("message-no-db-account"));
    EXPECT_FALSE(session->initialize());
    EXPECT_TRUE(
        refusal.text.startsWith(QStringLiteral("データベースの接続アカウントが見つからないため\n")))
        << refusal.text.toStdString();
    EXPECT_EQ(refusal.icon, QMessageBox::Critical);
    EXPECT_FALSE(std::filesystem::exists(demo.localSettingsFile));
}

/// The captions of the windows shown while it lives (progress windows
/// included, however briefly they stay).
class WindowsShown : public QObject {
public:
    WindowsShown() { qApp->installEventFilter(this); }
    ~WindowsShown() override { qApp->removeEventFilter(this); }
    bool contains(const QString& caption) const { return captions_.contains(caption); }
    const QStringList& captions() const { return captions_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget != nullptr && widget->isWindow()) {
                captions_.append(widget->windowTitle());
            }
        }
        return false;
    }

private:
    QStringList captions_;
};

// The general data set kept on a folder standing for the mounted share. With
// the automation off the data selection does not choose it; with the check box
// "共有データの取得と保管を自動化する" ticked the wizard fetches it under the
// progress window, writes the same file as for the data set kept locally and
// stores it back when it closes.
TEST_P(LiveWizardFolders, ASharedDataSetIsFetchedExportedAndStoredBackAutomatically) {
    const demo::DemoOperator& admin = demo.administrator();
    const demo::DemoDataSet& yamada = demo.dataSet(demo::DemoDataSetKind::General);
    const std::filesystem::path server = folder / "share/zaltozaimu/sv0001";
    std::filesystem::create_directories(server.parent_path());
    std::filesystem::rename(yamada.folder, server);
    {
        Attachment db;
        db.attach(demo.systemDatabase, demo.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "UPDATE DATALIST SET NETDRIVE=1,KYOYULOCK=0,PASNAME=:PASNAME "
                         "WHERE REC=:REC");
        st.setText("PASNAME", server.string());
        st.setInt("REC", yamada.rec);
        st.execute();
        tr.commit();
    }
    char number[8];
    std::snprintf(number, sizeof number, "%.4d", yamada.rec);
    const std::string work = demo.systemFolder + "/" + number;
    const auto serverState = [&](const char* key) {
        return IniFile((server / "ztacc.ini").string()).readInteger("DATASTS", key, -1);
    };

    open();
    ASSERT_TRUE(showAndSignOn(admin));
    form->nextButton()->click();
    ASSERT_EQ(page(), "page2");
    ASSERT_FALSE(session->context().sharedAutoTransfer);

    // Automation off: the row kept on the server cannot be chosen.
    QString offCaption;
    test::WhenModal<DataSelectionDialog>([&](DataSelectionDialog* box) {
        QTableWidget* grid = box->grid();
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 2)->text() == QStringLiteral("山田商店")) {
                grid->setCurrentCell(row, 2);
            }
        }
        offCaption = box->keyButton(9)->text();
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_TRUE(box->isVisible());
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    form->openSelectionButton()->click();
    EXPECT_EQ(offCaption, QStringLiteral("F12:"));
    EXPECT_FALSE(std::filesystem::exists(work + "/ztacc.fdb"));
    EXPECT_EQ(serverState("SHARE_STATUS"), 1);

    // Automation on: ticked in the data selection, the row is chosen, fetched
    // and opened.
    WindowsShown shown;
    QString onCaption;
    test::WhenModal<DataSelectionDialog>([&](DataSelectionDialog* box) {
        QTableWidget* grid = box->grid();
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 2)->text() == QStringLiteral("山田商店")) {
                grid->setCurrentCell(row, 2);
            }
        }
        box->sharedAutoTransferBox()->click();
        onCaption = box->keyButton(9)->text();
        QTest::keyClick(grid, Qt::Key_Return);
    });
    {
        UnexpectedBoxes unexpected;
        form->openSelectionButton()->click();
        EXPECT_EQ(unexpected.texts(), QStringList());
    }
    EXPECT_EQ(onCaption, QStringLiteral("F12:選択"));
    EXPECT_TRUE(session->context().sharedAutoTransfer);
    ASSERT_EQ(session->context().currentDataSet.dataFolder, work);
    EXPECT_TRUE(shown.contains(QStringLiteral("共有データ受信中")))
        << shown.captions().join(u',').toStdString();
    EXPECT_EQ(serverState("SHARE_STATUS"), 2);
    EXPECT_EQ(IniFile(work + "/ztacc.ini").readInteger("DATASTS", "STATUS", -1), 2);
    EXPECT_EQ(infoLines().size(), 4u);

    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    const std::filesystem::path output = folder / "out" / "shared.xml";
    std::filesystem::create_directories(output.parent_path());
    form->outputFileEdit()->setText(QString::fromStdString(output.string()));
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");
    BoxSeen done;
    PressInNextBox(QStringLiteral("OK"), done);
    form->nextButton()->click();
    EXPECT_EQ(form->closeCode(), CloseCode::Written);
    EXPECT_FALSE(form->isVisible());
    // The file of the data set kept locally, byte for byte.
    const std::string bytes = test::ReadBytes(output);
    EXPECT_EQ(bytes, golden("general.xml")) << SjisToUtf8Lenient(bytes);

    // Stored back when the wizard closed: the server copy is free and on the
    // server again, the working copy says so, and the row shows it there.
    EXPECT_TRUE(shown.contains(QStringLiteral("共有データ送信中")))
        << shown.captions().join(u',').toStdString();
    EXPECT_EQ(serverState("STATUS"), 1);
    EXPECT_EQ(serverState("SHARE_STATUS"), 1);
    EXPECT_EQ(IniFile(work + "/ztacc.ini").readInteger("DATASTS", "SHARE_STATUS", -1), 1);
    EXPECT_EQ(IniFile(work + "/ztacc.ini").readInteger("DATASTS", "STATUS", -1), 1);
    {
        Attachment db;
        db.attach(demo.systemDatabase, demo.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "SELECT KYOYULOCK FROM DATALIST WHERE REC=:REC");
        st.setInt("REC", yamada.rec);
        st.open();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.getInt("KYOYULOCK"), 0);
        st.close();
        tr.commit();
    }
    EXPECT_EQ(signOnRecords(admin), 0);
}

/// The texts of one element in every SISAN of a written file, in order
/// (empty for an empty element).
std::vector<std::string> ElementTexts(const std::string& utf8, const std::string& element) {
    const std::regex pattern("<" + element + ">([^<]*)</" + element + ">|<" + element + "/>");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1].str());
    }
    return texts;
}

QString WithoutGrouping(QString text) {
    return text.remove(QLatin1Char(','));
}

/// Output of a command run through the shell.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

/// The PDF of the schedule, read back with pdftotext: the heading with the
/// client and the period on each page, every line's name, the totals adding
/// up page by page to the statement's, and the fonts embedded.
void ExpectPdfOfTheSchedule(const std::filesystem::path& pdf,
                            const std::vector<ScheduleLine>& lines, const QString& totalExpense,
                            const std::string& client) {
    const std::vector<std::string> pages = test::PdfPages(pdf, true);
    ASSERT_GE(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_NE(pages[i].find(client), std::string::npos);
        // (The wave dash comes back from the font as U+301C.)
        EXPECT_NE(pages[i].find("2025年1月1日"), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find("2025年12月31日"), std::string::npos) << pages[i];
    }
    test::PrintedScheduleFacts facts;
    facts.overflow = true;
    facts.expenseTotal = totalExpense.toLongLong();
    for (const ScheduleLine& line : lines) {
        facts.assetNames.push_back(line.row.assetName);
    }
    test::ExpectPrintedSchedule(pdf, facts);
    const std::string fonts = CommandOutput("pdffonts '" + pdf.string() + "'");
    EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
    // Every font is embedded (the "emb" column, fifth from the end).
    std::istringstream fontLines(fonts);
    std::string fontLine;
    int fontCount = 0;
    while (std::getline(fontLines, fontLine)) {
        std::istringstream words(fontLine);
        std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
        if (columns.size() < 6 || columns[0] == "name" || columns[0].starts_with("---")) {
            continue;
        }
        ++fontCount;
        EXPECT_EQ(columns[columns.size() - 5], "yes") << fontLine;
    }
    EXPECT_GT(fontCount, 0) << fonts;
}

struct ScheduleViewCase {
    demo::DemoDataSetKind kind;
    const char* name;
    const char* formName;
    const char* screenshot;
};

class LiveScheduleView : public LiveWizard, public testing::WithParamInterface<ScheduleViewCase> {};

// "内容の確認" on the summary page shows the schedule the file is made of:
// every item's name, ordinary depreciation, expense amount and closing
// balance equal the file written afterwards, the totals line names the
// file's sum, and Esc closes the view without leaving the summary page.
TEST_P(LiveScheduleView, ShowsTheFiguresOfTheFileWrittenAfterwards) {
    const ScheduleViewCase& param = GetParam();
    const demo::DemoDataSet& set = demo.dataSet(param.kind);
    open();
    ASSERT_TRUE(showAndSignOn(demo.administrator()));
    form->nextButton()->click();
    chooseByKeyboard(QString::fromUtf8(param.name), Qt::Key_Return);
    ASSERT_EQ(session->context().currentDataSet.dataFolder, set.folder);
    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    const std::filesystem::path output = folder / "out" / "schedule.xml";
    std::filesystem::create_directories(output.parent_path());
    form->outputFileEdit()->setText(QString::fromStdString(output.string()));
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");

    const std::filesystem::path pdf = folder / "out" / "schedule.pdf";
    struct Seen {
        bool shown = false;
        QString heading;
        QString totals;
        int smallAssets = 0;
        bool overflowShown = false;
        std::vector<std::pair<QString, QString>> leftOut;
        std::vector<ScheduleLine> lines;
        std::vector<std::map<ScheduleColumn, QString>> cells;
        QString totalExpense;
        bool closedByEsc = false;
        QString proposedFile;
        BoxSeen savedBox;
        QString openedFolder;
    } seen;
    test::WhenModal<ScheduleViewDialog>([&](ScheduleViewDialog* view) {
        seen.shown = true;
        seen.heading = view->heading()->text();
        seen.totals = view->totalsLabel()->text();
        seen.smallAssets = view->smallAssetModel()->assetCount();
        seen.overflowShown = !view->findChild<QLabel*>(QStringLiteral("labelOverflow"))->isHidden();
        for (int row = 0; row < view->leftOutList()->rowCount(); ++row) {
            seen.leftOut.emplace_back(view->leftOutList()->item(row, 0)->text(),
                                      view->leftOutList()->item(row, 1)->text());
        }
        SaveScreenshot(*view, QStringLiteral("schedule-view-") + QLatin1String(param.screenshot));
        ScheduleTableModel* model = view->model();
        while (model->canFetchMore({})) {
            model->fetchMore({});
        }
        for (int row = 0; row + 1 < model->rowCount(); ++row) {
            seen.lines.push_back(model->lineAt(row));
            std::map<ScheduleColumn, QString> cells;
            for (const ScheduleColumn column :
                 {ScheduleColumn::AssetName, ScheduleColumn::OrdinaryDepreciation,
                  ScheduleColumn::ExpenseAmount, ScheduleColumn::ClosingBookValue}) {
                cells[column] =
                    WithoutGrouping(model->index(row, static_cast<int>(column)).data().toString());
            }
            seen.cells.push_back(cells);
        }
        seen.totalExpense = WithoutGrouping(
            model->index(model->rowCount() - 1, static_cast<int>(ScheduleColumn::ExpenseAmount))
                .data()
                .toString());
        if (param.kind == demo::DemoDataSetKind::General) {
            // PDF保存 through its save dialog, which proposes the documents
            // folder and the client's name; the box after it names the file
            // and opens its folder.
            test::WhenModal<QFileDialog>([&](QFileDialog* box) {
                seen.proposedFile = box->selectedFiles().value(0);
                box->selectFile(QString::fromStdString(pdf.string()));
                static_cast<QDialog*>(box)->accept();
            });
            PressInNextBox(QStringLiteral("フォルダを開く"), seen.savedBox);
            view->setFolderOpener([&](const QString& folder) {
                seen.openedFolder = folder;
                return true;
            });
            view->pdfButton()->click();
        }
        QTest::keyClick(view->scheduleTable(), Qt::Key_Escape);
        seen.closedByEsc = !view->isVisible();
    });
    form->scheduleButton()->click();
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.closedByEsc);
    EXPECT_EQ(page(), "page5");
    EXPECT_TRUE(seen.heading.contains(QString::fromUtf8(param.formName)))
        << seen.heading.toStdString();
    EXPECT_TRUE(seen.heading.contains(QString::fromStdString(session->rememberedClientName())));

    BoxSeen done;
    PressInNextBox(QStringLiteral("OK"), done);
    form->nextButton()->click();
    EXPECT_EQ(form->closeCode(), CloseCode::Written);
    const std::string file = SjisToUtf8Lenient(test::ReadBytes(output));
    const std::vector<std::string> names = ElementTexts(file, "SISANMEI");
    const std::vector<std::string> ordinary = ElementTexts(file, "FUTUUSYOUKYAKUHI");
    const std::vector<std::string> expense = ElementTexts(file, "HITUYOUKEIHISANNYUUGAKU");
    const std::vector<std::string> closing = ElementTexts(file, "MISYOUKYAKUZANDAKA");
    ASSERT_FALSE(names.empty());
    ASSERT_EQ(expense.size(), names.size());

    std::size_t items = 0;
    for (std::size_t i = 0; i < seen.lines.size(); ++i) {
        const ScheduleLine& line = seen.lines[i];
        if (line.itemCount <= 0) {
            continue;
        }
        SCOPED_TRACE("item " + std::to_string(line.itemCount));
        ++items;
        if (line.summaryItemCount > 0) {
            // The small-asset line also stands for the loader's summary row,
            // which the file carries under the first small asset's name.
            ++items;
            const auto s = static_cast<std::size_t>(line.summaryItemCount - 1);
            ASSERT_LT(s, names.size());
            EXPECT_EQ(names[s], line.summaryItemName);
        }
        const auto k = static_cast<std::size_t>(line.itemCount - 1);
        ASSERT_LT(k, names.size());
        std::map<ScheduleColumn, QString>& cells = seen.cells[i];
        EXPECT_EQ(cells[ScheduleColumn::ExpenseAmount].toStdString(), expense[k]);
        if (line.kind == ScheduleLineKind::Asset) {
            EXPECT_EQ(cells[ScheduleColumn::AssetName].toStdString(), names[k]);
            EXPECT_EQ(cells[ScheduleColumn::OrdinaryDepreciation].toStdString(), ordinary[k]);
            EXPECT_EQ(cells[ScheduleColumn::ClosingBookValue].toStdString(), closing[k]);
        }
    }
    EXPECT_EQ(items, names.size());
    // The totals line under the table names the statement's total.
    EXPECT_FALSE(seen.totalExpense.isEmpty());
    EXPECT_TRUE(seen.totals.contains(
        QLocale(QLocale::Japanese, QLocale::Japan).toString(seen.totalExpense.toLongLong())))
        << seen.totals.toStdString();
    for (const auto& [name, reason] : seen.leftOut) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(reason.isEmpty());
    }
    if (param.kind == demo::DemoDataSetKind::General) {
        EXPECT_EQ(seen.proposedFile.toStdString(), demo.documentsFolder + "/" +
                                                       session->rememberedClientName() +
                                                       "_減価償却費の計算.pdf");
        EXPECT_TRUE(seen.savedBox.text.contains(QString::fromStdString(pdf.string())))
            << seen.savedBox.text.toStdString();
        EXPECT_EQ(seen.openedFolder.toStdString(), pdf.parent_path().string());
        ExpectPdfOfTheSchedule(pdf, seen.lines, seen.totalExpense, session->rememberedClientName());
    }
    if (param.kind == demo::DemoDataSetKind::General) {
        // 25 register assets, 24 items: the one left out is listed with
        // its reason, and the view says the form reads "別紙参照".
        EXPECT_FALSE(seen.leftOut.empty());
        EXPECT_TRUE(seen.overflowShown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachForm, LiveScheduleView,
    testing::Values(ScheduleViewCase{demo::DemoDataSetKind::General, "山田商店", "一般用",
                                     "general"},
                    ScheduleViewCase{demo::DemoDataSetKind::RealEstate, "中村一郎（不動産）",
                                     "不動産所得用", "real-estate"},
                    ScheduleViewCase{demo::DemoDataSetKind::Agriculture, "小林農園", "農業所得用",
                                     "agricultural"}),
    [](const testing::TestParamInfo<ScheduleViewCase>& info) {
        return std::string(info.param.screenshot) == "real-estate"
                   ? std::string("RealEstate")
                   : std::string(info.param.screenshot);
    });

// 山田商店 with the stored total of one asset raised by 1,000 yen and its
// closing value lowered by the same: before 完了, "内容の確認" lists the
// asset under 確認事項; the completion box then counts the finding.
TEST_F(LiveWizard, AStoredTotalOffByAThousandYenIsShownBeforeTheEndAndCounted) {
    const demo::DemoDataSet& yamada = demo.dataSet(demo::DemoDataSetKind::General);
    test::RaiseStoredTotal(demo, yamada, "店舗内装工事", 1000);
    open();
    ASSERT_TRUE(showAndSignOn(demo.administrator()));
    form->nextButton()->click();
    chooseByKeyboard(QStringLiteral("山田商店"), Qt::Key_Return);
    ASSERT_EQ(session->context().currentDataSet.dataFolder, yamada.folder);
    form->nextButton()->click();
    ASSERT_EQ(page(), "page4");
    const std::filesystem::path output = folder / "out" / "findings.xml";
    std::filesystem::create_directories(output.parent_path());
    form->outputFileEdit()->setText(QString::fromStdString(output.string()));
    form->nextButton()->click();
    ASSERT_EQ(page(), "page5");

    QString tabTitle;
    std::vector<QStringList> rows;
    test::WhenModal<ScheduleViewDialog>([&](ScheduleViewDialog* view) {
        view->tabs()->setCurrentWidget(view->findingsList()->parentWidget());
        tabTitle = view->tabs()->tabText(view->tabs()->currentIndex());
        const QTableWidget* list = view->findingsList();
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column) {
                cells.append(list->item(row, column)->text());
            }
            rows.push_back(cells);
        }
        SaveScreenshot(*view, QStringLiteral("live-schedule-view-findings"));
        QTest::keyClick(view->focusWidget(), Qt::Key_Escape);
    });
    form->scheduleButton()->click();
    EXPECT_EQ(tabTitle, QStringLiteral("確認事項 1 件(&K)"));
    EXPECT_EQ(rows, (std::vector<QStringList>{
                        {QStringLiteral("店舗内装工事"), QStringLiteral("償却費合計"),
                         QStringLiteral("161,800"), QStringLiteral("160,800"),
                         QStringLiteral("会計データの償却費合計 161,800円が、普通償却費と特別償却"
                                        "費の合計 160,800円と一致しません。")}}));
    EXPECT_EQ(page(), "page5");

    BoxSeen done;
    PressInNextBox(QStringLiteral("OK"), done, QStringLiteral("live-completion-findings"));
    form->nextButton()->click();
    EXPECT_EQ(form->closeCode(), CloseCode::Written);
    EXPECT_TRUE(done.text.endsWith(
        QStringLiteral("\n確認事項: 1 件（会計データの金額が一致しない資産があります。一覧は"
                       "「内容の確認」の「確認事項」にあります）")))
        << done.text.toStdString();
    EXPECT_EQ(stateOf(yamada), 1);
}

} // namespace
} // namespace verda
