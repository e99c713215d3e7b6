/*
 * Carries out the wizard's stepping rules on plain state. Setters and assign calls fill in
 * captions and label texts, and next and back move the active index. Each change ends in
 * changed(), which calls onChanged so the window can apply the new state. Label texts come from
 * the per-page caption lists through EntryFor.
 */
#include "controls/wizard_navigation.h"

namespace verda {

namespace {

// Returns the list's entry for the page, or the current text unchanged when the index falls
// outside the list: with two captions and index 3 the label keeps what it read.
std::optional<std::string> EntryFor(const std::vector<std::string>& list, int index,
                                    const std::optional<std::string>& current) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return current;
    }
    return list[static_cast<std::size_t>(index)];
}

} // namespace

void WizardNavigation::setNextButtonCap(std::string caption) {
    if (!caption.empty()) {
        nextButtonCap_ = std::move(caption);
    }
}

void WizardNavigation::setNextButtonFinCap(std::string caption) {
    if (!caption.empty()) {
        nextButtonFinCap_ = std::move(caption);
    }
}

void WizardNavigation::setBackButtonCap(std::string caption) {
    if (!caption.empty()) {
        backButtonCap_ = std::move(caption);
    }
}

void WizardNavigation::setPages(int count, int activeIndex) {
    pageCount_ = count < 0 ? 0 : count;
    activeIndex_ = activeIndex;
}

void WizardNavigation::assignNextButton() {
    nextCaption_ = pageCount_ == 1 ? nextButtonFinCap_ : nextButtonCap_;
    changed();
}

void WizardNavigation::assignBackButton() {
    backVisible_ = false;
    backCaption_ = backButtonCap_;
    changed();
}

void WizardNavigation::assignHeaderLabel() {
    // An empty list leaves the text as it is, which may still be "no value", so an assigned label
    // is not touched.
    if (!headerCaption_.empty()) {
        headerText_ = EntryFor(headerCaption_, activeIndex_, headerText_);
    }
    changed();
}

void WizardNavigation::assignInfoLabel() {
    if (!infoCaption_.empty()) {
        infoText_ = EntryFor(infoCaption_, activeIndex_, infoText_);
    }
    changed();
}

void WizardNavigation::next() {
    bool finalState = false;
    bool allowChange = true;
    if (onNextClicking) {
        onNextClicking(finalState, allowChange);
    }
    // The veto is asked before anything changes, so a refusal leaves index, captions and labels as
    // they were and skips both callbacks.
    if (!allowChange) {
        return;
    }
    if (isLastPage()) {
        finalState = true;
    } else {
        ++activeIndex_;
        updateLabels();
        backVisible_ = true;
    }
    // Checked after the move: stepping from index 1 to 2 in a three-page book gives the finish
    // caption, so the next click there is final.
    if (pageCount_ > 0 && activeIndex_ == pageCount_ - 1) {
        nextCaption_ = nextButtonFinCap_;
    }
    changed();
    if (onNextClick) {
        onNextClick(finalState);
    }
}

void WizardNavigation::back() {
    if (pageCount_ == 1 || activeIndex_ <= 0) {
        backVisible_ = false;
    } else {
        --activeIndex_;
        updateLabels();
        nextCaption_ = nextButtonCap_;
    }
    // After stepping from index 1 to 0 in a book of several pages, the back button hides again.
    if (activeIndex_ == 0 && pageCount_ > 1) {
        backVisible_ = false;
    }
    changed();
    if (onBackClick) {
        onBackClick();
    }
}

void WizardNavigation::updateLabels() {
    headerText_ = EntryFor(headerCaption_, activeIndex_, headerText_);
    infoText_ = EntryFor(infoCaption_, activeIndex_, infoText_);
}

void WizardNavigation::changed() {
    if (onChanged) {
        onChanged();
    }
}

} // namespace verda
