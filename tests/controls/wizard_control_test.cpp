/*
 * Drives WizardControl, a stacked widget of named pages that takes over a back button, a next
 * button and a header label. It keeps their captions, visibility and text in step with the current
 * page. The fixture builds a form with four pages, two header captions and both buttons. Tests
 * click the buttons and read activePageName(), the captions and the signals nextClicked,
 * nextClicking, backClicked and currentChanged. A click on the last page does not move but signals
 * finishing, with nextClicked carrying true.
 */
#include "controls/japanese_font.h"
#include "controls/screenshot.h"
#include "controls/wizard_control.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace verda {
namespace {

/// A form like the main window: the wizard over three pages, back and next
/// buttons below it, a header label above.
class WizardForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<QWidget>();
        form->setWindowTitle(QStringLiteral("所得税のヴェルダ from テスト（減価償却）"));
        form->setFont(PGothicFont(13));
        form->resize(677, 439);
        header = new QLabel(form.get());
        header->setGeometry(32, 8, 600, 20);
        wizard = new WizardControl(form.get());
        wizard->setGeometry(0, 30, 673, 355);
        // There are four pages, in order: page1, page2, page4, page5.
        for (const char* name : {"page1", "page2", "page4", "page5"}) {
            auto* page = new QLabel(QStringLiteral("ページ %1").arg(QString::fromLatin1(name)));
            wizard->addPage(page, QString::fromLatin1(name));
        }
        back = new QPushButton(form.get());
        back->setGeometry(370, 404, 77, 25);
        next = new QPushButton(form.get());
        next->setGeometry(466, 404, 77, 25);
        // There are two captions for four pages, so only indexes 0 and 1 have a header text.
        wizard->setHeaderCaption({QStringLiteral("はじめに"), QStringLiteral("データの選択")});
        // Header, back and next are handed over after all pages are added, and each takes its text
        // from the current page at once, as the first test checks.
        wizard->setLblHeader(header);
        wizard->setBackButton(back);
        wizard->setNextButton(next);
        form->show();
    }

    std::unique_ptr<QWidget> form;
    WizardControl* wizard = nullptr;
    QLabel* header = nullptr;
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;
};

TEST_F(WizardForm, ButtonsStartOnTheFirstPage) {
    EXPECT_EQ(wizard->activePageName(), "page1");
    EXPECT_EQ(next->text(), QStringLiteral("次へ(&N) >"));
    EXPECT_EQ(back->text(), QStringLiteral("< 戻る(&B)"));
    // Back is hidden on the first page.
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(header->text(), QStringLiteral("はじめに"));
}

TEST_F(WizardForm, ClicksStepThroughThePagesToTheFinish) {
    QSignalSpy clicked(wizard, &WizardControl::nextClicked);
    QSignalSpy changed(wizard, &QStackedWidget::currentChanged);
    next->click();
    EXPECT_EQ(wizard->activePageName(), "page2");
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(header->text(), QStringLiteral("データの選択"));
    next->click();
    next->click();
    EXPECT_EQ(wizard->activePageName(), "page5");
    // On the last page the next caption becomes the finish caption.
    EXPECT_EQ(next->text(), QStringLiteral("完了(&F)"));
    // The header list has no entry for the last pages: the label keeps its text.
    EXPECT_EQ(header->text(), QStringLiteral("データの選択"));
    SaveScreenshot(*form, QStringLiteral("tx_wizard_last_page"));

    // A click on the last page stays on page5.
    next->click();
    EXPECT_EQ(wizard->activePageName(), "page5");
    // Four clicks give four nextClicked signals: the third, moving from page4 to page5, carries
    // false, and only the one on page5 carries true.
    ASSERT_EQ(clicked.count(), 4);
    EXPECT_FALSE(clicked.at(2).at(0).toBool());
    EXPECT_TRUE(clicked.at(3).at(0).toBool());
    // There are only three page changes, because the finishing click moves nowhere.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(WizardForm, VetoKeepsThePage) {
    bool leave = false;
    // The handler writes through allow, which only reaches the wizard because a same-thread
    // connection runs the lambda at once, before the wizard decides whether to move.
    QObject::connect(wizard, &WizardControl::nextClicking, wizard,
                     [&leave](bool finalState, bool& allow) {
                         EXPECT_FALSE(finalState);
                         allow = leave;
                     });
    QSignalSpy clicked(wizard, &WizardControl::nextClicked);
    next->click();
    EXPECT_EQ(wizard->activePageName(), "page1");
    // A veto also holds back nextClicked.
    EXPECT_EQ(clicked.count(), 0);
    leave = true;
    next->click();
    EXPECT_EQ(wizard->activePageName(), "page2");
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(WizardForm, BackFromTheSecondPageHidesBackAndRestoresNext) {
    next->click();
    next->click();
    next->click();
    ASSERT_EQ(next->text(), QStringLiteral("完了(&F)"));
    QSignalSpy backs(wizard, &WizardControl::backClicked);
    back->click();
    EXPECT_EQ(wizard->activePageName(), "page4");
    // Leaving the last page puts back the next caption.
    EXPECT_EQ(next->text(), QStringLiteral("次へ(&N) >"));
    back->click();
    back->click();
    EXPECT_EQ(wizard->activePageName(), "page1");
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(header->text(), QStringLiteral("はじめに"));
    // Each of the three clicks emits backClicked.
    EXPECT_EQ(backs.count(), 3);
}

TEST_F(WizardForm, RemovedPageIsSkipped) {
    // removePage returns true for a page it removed and false for a name it no longer has.
    ASSERT_TRUE(wizard->removePage(QStringLiteral("page4")));
    EXPECT_FALSE(wizard->removePage(QStringLiteral("page4")));
    next->click();
    next->click();
    // With page4 gone, two clicks go page1 → page2 → page5, which is then the last page.
    EXPECT_EQ(wizard->activePageName(), "page5");
    EXPECT_EQ(next->text(), QStringLiteral("完了(&F)"));
}

TEST_F(WizardForm, AssignedButtonLosesItsOtherClickHandlers) {
    QPushButton other(form.get());
    int foreignClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&foreignClicks] { ++foreignClicks; });
    // Taking over the button disconnects its other clicked handlers, and the button it replaces
    // stops stepping.
    wizard->setNextButton(&other);
    other.click();
    EXPECT_EQ(foreignClicks, 0);
    EXPECT_EQ(wizard->activePageName(), "page2");
    // The button that was replaced no longer steps.
    next->click();
    EXPECT_EQ(wizard->activePageName(), "page2");
    // The stack button is detached from the wizard before it goes out of scope.
    wizard->setNextButton(nullptr);
}

TEST(WizardControl, OnePageBookShowsTheFinishCaption) {
    QWidget form;
    WizardControl wizard(&form);
    wizard.addPage(new QWidget, QStringLiteral("only"));
    QPushButton next(&form);
    wizard.setNextButton(&next);
    // A single page is both first and last, so the finish caption appears as soon as the button is
    // assigned.
    EXPECT_EQ(next.text(), QStringLiteral("完了(&F)"));
    QSignalSpy clicked(&wizard, &WizardControl::nextClicked);
    next.click();
    ASSERT_EQ(clicked.count(), 1);
    // The one click finishes at once.
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
}

} // namespace
} // namespace verda
