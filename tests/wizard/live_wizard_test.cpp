#include "app/app_startup.h"
#include "app/linkage_setup.h"
#include "demo/demo_installation.h"
#include "export/syotokuzei_genka_data_export.h"
#include "wizard/live_wizard_road.h"
#include "wizard_window.h"

#include <QLineEdit>
#include <QTest>
#include <vector>

namespace verda {
namespace {

using test::BoxSeen;
using test::PressInNextBox;

/// The wizard over the real start-up, exporter and databases of the demo
/// installation.
class LiveWizard : public ::testing::Test {
protected:
    void SetUp() override {
        demo = demo::BuildDemoInstallation((folder / "inst").string());
        for (const auto& [name, value] : demo.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        programPath = demo.programFolder + "/verda-rendo";
        ui = std::make_unique<QtUserInteraction>();
        startup = std::make_unique<AppStartup>(context, *ui, programPath);
        ASSERT_TRUE(startup->LoadApplicationInfo());
        exporter = CreateExporter(context, programPath, 0, {});
        road = std::make_unique<LiveWizardRoad>(*startup, *exporter, *ui);
        host = std::make_unique<HostWindowLink>(HostLaunch{});
        form = std::make_unique<TForm1>(
            *road, *host, *ui,
            TForm1::Setup{startup->documentsFolder(), startup->systemDrive(), {}});
        ASSERT_TRUE(startup->StartupInitialize());
        road->attachDataModule();
    }
    void TearDown() override {
        form.reset();
        startup->CloseQuery();
    }

    test::TempFolder folder;
    demo::DemoInstallation demo;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    std::string programPath;
    AppContext context;
    std::unique_ptr<QtUserInteraction> ui;
    std::unique_ptr<AppStartup> startup;
    std::unique_ptr<TSyotokuzeiGenkaDataExport> exporter;
    std::unique_ptr<LiveWizardRoad> road;
    std::unique_ptr<HostWindowLink> host;
    std::unique_ptr<TForm1> form;
};

TEST_F(LiveWizard, SignOnRefusesCodeNineAndAWrongPasswordThenSignsTheOperatorOn) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("所得税のヴェルダ from Korvan財務（減価償却）"));
    std::vector<QString> refusals;
    bool codeKept = false;
    bool codeFocused = false;
    test::WhenModal<TLogonBox>([&](TLogonBox* box) {
        test::Later([&, box] {
            for (const char* code : {"9", "10"}) {
                box->txtCode()->setText(QString::fromLatin1(code));
                box->txtPassword()->setText(QStringLiteral("wrong"));
                BoxSeen seen;
                PressInNextBox(QStringLiteral("OK"), seen);
                box->okBtn()->click();
                refusals.push_back(seen.text);
            }
            codeKept = box->txtCode()->text() == QLatin1String("10");
            codeFocused = box->focusWidget() == box->txtCode();
            box->txtPassword()->setText(QStringLiteral("kanri"));
            box->okBtn()->click();
        });
    });
    QSignalSpy finished(form.get(), &TForm1::signOnFinished);
    form->show();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.front().front().toBool());
    const QString wrong = QStringLiteral(
        "コードまたはパスワードが違います。\n正しいコードまたはパスワードを入力して下さい。");
    EXPECT_EQ(refusals, (std::vector<QString>{wrong, wrong}));
    EXPECT_TRUE(codeKept);
    EXPECT_TRUE(codeFocused);
    EXPECT_EQ(context.logonOperator.code, 10000 * 10000 + 10);

    // Without a data set the data page refuses to be left.
    form->button2()->click();
    BoxSeen none;
    PressInNextBox(QStringLiteral("OK"), none);
    form->button2()->click();
    EXPECT_TRUE(none.text.startsWith(QStringLiteral("会計データの選択が行われていません。")));
    EXPECT_EQ(form->wizard1()->activePageName(), QStringLiteral("page2"));

    form->close();
    EXPECT_EQ(form->closeCode(), 1);
}

} // namespace
} // namespace verda
