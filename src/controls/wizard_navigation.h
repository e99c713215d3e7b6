#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verda {

/// The stepping rules of the wizard control, without any window: which page is
/// active, what the next and back buttons show, what the header and
/// information labels read, and in which order the form's handlers are asked.
/// The window keeps the page count and active index in step (`setPages`)
/// before each step and applies the state when `onChanged` fires.
class WizardNavigation {
public:
    /// Captions of the two buttons. Defaults are the program's usual texts.
    const std::string& nextButtonCap() const { return nextButtonCap_; }
    const std::string& nextButtonFinCap() const { return nextButtonFinCap_; }
    const std::string& backButtonCap() const { return backButtonCap_; }
    /// An empty caption keeps the current one, as the control only ever
    /// fills in captions that were left empty.
    void setNextButtonCap(std::string caption);
    void setNextButtonFinCap(std::string caption);
    void setBackButtonCap(std::string caption);

    /// Tells the rules how many pages the book holds and which one shows.
    /// Changing them does not touch the buttons: those follow on the next step.
    void setPages(int count, int activeIndex);
    int pageCount() const { return pageCount_; }
    int activeIndex() const { return activeIndex_; }
    bool isLastPage() const { return pageCount_ <= 1 || activeIndex_ >= pageCount_ - 1; }

    /// A next button was assigned: it shows the finish caption when the book
    /// has exactly one page, else the next caption.
    void assignNextButton();
    /// A back button was assigned: it is hidden and shows the back caption.
    void assignBackButton();
    /// A label was assigned: it shows the list's entry for the active page
    /// when the list has one.
    void assignHeaderLabel();
    void assignInfoLabel();

    /// Per-page texts of the labels, by page index; the lists may be shorter
    /// than the book.
    void setHeaderCaption(std::vector<std::string> captions) {
        headerCaption_ = std::move(captions);
    }
    void setInfoCaption(std::vector<std::string> captions) { infoCaption_ = std::move(captions); }
    const std::vector<std::string>& headerCaption() const { return headerCaption_; }
    const std::vector<std::string>& infoCaption() const { return infoCaption_; }

    /// What the buttons and labels should show now. A label text without a
    /// value means "leave the label as it is".
    const std::string& nextCaption() const { return nextCaption_; }
    const std::string& backCaption() const { return backCaption_; }
    bool backVisible() const { return backVisible_; }
    const std::optional<std::string>& headerText() const { return headerText_; }
    const std::optional<std::string>& infoText() const { return infoText_; }

    /// One click of the next button. Asks `onNextClicking` (final state
    /// always false, allow true); a refusal ends the step without any change
    /// or further call. On the last page (or a book of one page) the step is
    /// final and the page stays; otherwise the next page becomes active.
    /// `onChanged` fires after the state changed, then `onNextClick` with the
    /// final state.
    void next();
    /// One click of the back button: one page back, the next button gets the
    /// next caption, the back button hides on the first page. Never vetoed;
    /// `onBackClick` always follows.
    void back();

    std::function<void(bool finalState, bool& allowChange)> onNextClicking;
    std::function<void(bool finalState)> onNextClick;
    std::function<void()> onBackClick;
    /// The active page, captions, back button or label texts changed.
    std::function<void()> onChanged;

private:
    void updateLabels();
    void changed();

    std::string nextButtonCap_ = "次へ(&N) >";
    std::string nextButtonFinCap_ = "完了(&F)";
    std::string backButtonCap_ = "< 戻る(&B)";
    int pageCount_ = 0;
    int activeIndex_ = -1;
    std::vector<std::string> headerCaption_;
    std::vector<std::string> infoCaption_;
    std::string nextCaption_;
    std::string backCaption_;
    bool backVisible_ = true;
    std::optional<std::string> headerText_;
    std::optional<std::string> infoText_;
};

} // namespace verda
