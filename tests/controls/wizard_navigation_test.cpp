/*
 * Tests WizardNavigation, which steps a wizard through a count of pages. next() first asks
 * onNextClicking whether it may go on. If allowed, it moves the active index, or stays on the last
 * page and reports a final click. back() steps down towards page zero. Each test wires all four
 * handlers to a Recorder log, so the order of the calls can be compared as a list of strings. The
 * next caption switches between step and finish text as the index reaches or leaves the last page.
 */
#include "controls/wizard_navigation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace verda {
namespace {

/// Rules plus a log of the handler calls in the order they came.
struct Recorder {
    // Sets the pages before wiring the handlers. The log is cleared after both buttons are
    // assigned, so each test starts empty whatever the assignment itself reported.
    explicit Recorder(int pages, int active = 0) {
        nav.setPages(pages, active);
        // Logs whether the step is final, then answers with allowNext, which a test may flip
        // before calling next().
        nav.onNextClicking = [this](bool finalState, bool& allow) {
            log.push_back(std::string("clicking:") + (finalState ? "final" : "step"));
            allow = allowNext;
        };
        nav.onNextClick = [this](bool finalState) {
            log.push_back(std::string("click:") + (finalState ? "final" : "step"));
        };
        nav.onBackClick = [this] { log.emplace_back("back"); };
        // Reads the active index when the handler runs, so the logged page shows where the index
        // stood at that moment.
        nav.onChanged = [this] { log.push_back("page" + std::to_string(nav.activeIndex())); };
        nav.assignNextButton();
        nav.assignBackButton();
        log.clear();
    }
    WizardNavigation nav;
    // The answer every onNextClicking call gives; true lets each step through.
    bool allowNext = true;
    std::vector<std::string> log;
};

TEST(WizardNavigation, AssignedButtonsStartHiddenWithNextCaption) {
    Recorder r(4);
    EXPECT_EQ(r.nav.nextCaption(), "次へ(&N) >");
    EXPECT_EQ(r.nav.backCaption(), "< 戻る(&B)");
    EXPECT_FALSE(r.nav.backVisible());
}

TEST(WizardNavigation, ForwardWalksToTheLastPageThenFinishes) {
    Recorder r(3);
    struct Step {
        int page;
        std::string caption;
        std::vector<std::string> log;
    };
    // With three pages, next() goes 0 to 1 and 1 to 2, where the caption becomes the finish text.
    // Later calls stay on 2 and still log page2. The veto handler is told "step" even there; only
    // the click event carries the final flag.
    const std::vector<Step> steps = {
        {1, "次へ(&N) >", {"clicking:step", "page1", "click:step"}},
        {2, "完了(&F)", {"clicking:step", "page2", "click:step"}},
        // On the last page the click is final and the page stays.
        {2, "完了(&F)", {"clicking:step", "page2", "click:final"}},
        {2, "完了(&F)", {"clicking:step", "page2", "click:final"}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        r.log.clear();
        r.nav.next();
        EXPECT_EQ(r.nav.activeIndex(), steps[i].page);
        EXPECT_EQ(r.nav.nextCaption(), steps[i].caption);
        EXPECT_TRUE(r.nav.backVisible());
        EXPECT_EQ(r.log, steps[i].log);
    }
}

TEST(WizardNavigation, VetoStopsTheStepAndTheClickEvent) {
    Recorder r(3);
    r.allowNext = false;
    r.nav.next();
    EXPECT_EQ(r.log, std::vector<std::string>{"clicking:step"});
    EXPECT_EQ(r.nav.activeIndex(), 0);
    EXPECT_FALSE(r.nav.backVisible());

    // A veto on the last page also withholds the final click.
    Recorder last(2, 1);
    last.allowNext = false;
    last.nav.next();
    EXPECT_EQ(last.log, std::vector<std::string>{"clicking:step"});
}

TEST(WizardNavigation, BackRestoresNextCaptionAndHidesOnFirstPage) {
    Recorder r(3);
    r.nav.next();
    r.nav.next();
    ASSERT_EQ(r.nav.nextCaption(), "完了(&F)");

    r.log.clear();
    // Back logs the page change before its event, unlike next(), where the page change sits
    // between the two click events.
    r.nav.back();
    EXPECT_EQ(r.nav.activeIndex(), 1);
    EXPECT_EQ(r.nav.nextCaption(), "次へ(&N) >");
    EXPECT_TRUE(r.nav.backVisible());
    EXPECT_EQ(r.log, (std::vector<std::string>{"page1", "back"}));

    r.log.clear();
    r.nav.back();
    EXPECT_EQ(r.nav.activeIndex(), 0);
    EXPECT_FALSE(r.nav.backVisible());
    EXPECT_EQ(r.log, (std::vector<std::string>{"page0", "back"}));

    // Back on the first page stays there but still reports the click.
    r.log.clear();
    r.nav.back();
    EXPECT_EQ(r.nav.activeIndex(), 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{"page0", "back"}));
}

// With one page, index 0 is already the last, so the caption starts as the finish text and every
// next() ends in a final click.
TEST(WizardNavigation, OnePageBookIsFinalFromTheStart) {
    Recorder r(1);
    EXPECT_EQ(r.nav.nextCaption(), "完了(&F)");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        r.log.clear();
        r.nav.next();
        EXPECT_EQ(r.nav.activeIndex(), 0);
        EXPECT_EQ(r.nav.nextCaption(), "完了(&F)");
        EXPECT_EQ(r.log.back(), "click:final");
    }
}

TEST(WizardNavigation, RemovedPagesTakeEffectOnTheNextStep) {
    Recorder r(6);
    // Pages of other kinds are removed after the buttons were assigned.
    r.nav.setPages(4, 0);
    // Shrinking six pages to four after assignment leaves the step caption at index 0. Three steps
    // then reach index 3, the new last page.
    EXPECT_EQ(r.nav.nextCaption(), "次へ(&N) >");
    r.nav.next();
    r.nav.next();
    r.nav.next();
    EXPECT_EQ(r.nav.activeIndex(), 3);
    EXPECT_EQ(r.nav.nextCaption(), "完了(&F)");
}

TEST(WizardNavigation, LabelsFollowTheirListsAndKeepTextPastTheirEnd) {
    WizardNavigation nav;
    nav.setPages(4, 0);
    nav.setHeaderCaption({"はじめに", "データ"});
    nav.setInfoCaption({"i0", "i1", "i2", "i3"});
    nav.assignHeaderLabel();
    nav.assignInfoLabel();
    EXPECT_EQ(nav.headerText(), "はじめに");
    EXPECT_EQ(nav.infoText(), "i0");

    struct Expect {
        int page;
        std::string header;
        std::string info;
    };
    // The header list has two entries for four pages, so pages 2 and 3 keep the last header text.
    // The info list covers every page.
    const std::vector<Expect> forward = {
        {1, "データ", "i1"}, {2, "データ", "i2"}, {3, "データ", "i3"}};
    for (const Expect& e : forward) {
        SCOPED_TRACE(e.page);
        nav.next();
        EXPECT_EQ(nav.activeIndex(), e.page);
        EXPECT_EQ(nav.headerText(), e.header);
        EXPECT_EQ(nav.infoText(), e.info);
    }
    nav.back();
    nav.back();
    nav.back();
    EXPECT_EQ(nav.headerText(), "はじめに");
    EXPECT_EQ(nav.infoText(), "i0");
}

// The empty next caption is ignored and the default step text stays. The non-empty finish caption
// replaces its default and shows at once, since one page is already the last.
TEST(WizardNavigation, EmptyCaptionsKeepTheDefaults) {
    WizardNavigation nav;
    nav.setNextButtonCap("");
    nav.setNextButtonFinCap("終了");
    nav.setPages(1, 0);
    nav.assignNextButton();
    EXPECT_EQ(nav.nextButtonCap(), "次へ(&N) >");
    EXPECT_EQ(nav.nextCaption(), "終了");
}

} // namespace
} // namespace verda
