/*
 * Joins a stacked widget to a navigation object that holds the wizard's stepping logic, its
 * captions and its button states, while this widget shows them. Pages are found by their object
 * names. A click on the attached next or back button first gives the navigation the present page
 * count and index, then steps it. The navigation answers through callbacks that become signals or
 * a call to applyState. applyState copies its index, captions and visibility onto the stack, the
 * buttons and the labels.
 */
#include "controls/wizard_control.h"

#include <QAbstractButton>
#include <QLabel>
#include <string>
#include <vector>

namespace verda {

namespace {

std::vector<std::string> ToStdList(const QStringList& list) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& item : list) {
        result.push_back(item.toStdString());
    }
    return result;
}

QStringList ToQtList(const std::vector<std::string>& list) {
    QStringList result;
    for (const std::string& item : list) {
        result.append(QString::fromStdString(item));
    }
    return result;
}

} // namespace

WizardControl::WizardControl(QWidget* parent) : QStackedWidget(parent) {
    // allowChange passes through the signal by reference, so a directly connected slot can change
    // the caller's bool.
    navigation_.onNextClicking = [this](bool finalState, bool& allowChange) {
        emit nextClicking(finalState, allowChange);
    };
    navigation_.onNextClick = [this](bool finalState) { emit nextClicked(finalState); };
    navigation_.onBackClick = [this] { emit backClicked(); };
    // The navigation's change callback is the only path that calls applyState.
    navigation_.onChanged = [this] { applyState(); };
}

int WizardControl::addPage(QWidget* page, const QString& name) {
    // The name becomes the page's object name, which page and removePage search by; with duplicate
    // names, the lowest index wins.
    page->setObjectName(name);
    return addWidget(page);
}

bool WizardControl::removePage(const QString& name) {
    QWidget* found = page(name);
    if (found == nullptr) {
        return false;
    }
    removeWidget(found);
    // removeWidget only takes the page out of the stack, so the page is destroyed here, and
    // pointers to it held elsewhere no longer point at a live widget.
    delete found;
    return true;
}

QWidget* WizardControl::page(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->objectName() == name) {
            return widget(i);
        }
    }
    return nullptr;
}

QString WizardControl::activePageName() const {
    const QWidget* active = currentWidget();
    return active == nullptr ? QString() : active->objectName();
}

QString WizardControl::nextButtonCap() const {
    return QString::fromStdString(navigation_.nextButtonCap());
}

QString WizardControl::nextButtonFinCap() const {
    return QString::fromStdString(navigation_.nextButtonFinCap());
}

QString WizardControl::backButtonCap() const {
    return QString::fromStdString(navigation_.backButtonCap());
}

void WizardControl::setNextButtonCap(const QString& caption) {
    navigation_.setNextButtonCap(caption.toStdString());
}

void WizardControl::setNextButtonFinCap(const QString& caption) {
    navigation_.setNextButtonFinCap(caption.toStdString());
}

void WizardControl::setBackButtonCap(const QString& caption) {
    navigation_.setBackButtonCap(caption.toStdString());
}

void WizardControl::setNextButton(QAbstractButton* button) {
    // Disconnecting the stored connection first means a replaced button no longer steps this
    // wizard.
    disconnect(nextConnection_);
    nextButton_ = button;
    if (button == nullptr) {
        return;
    }
    // Every clicked connection the button had, to any receiver, is dropped, so a click only steps
    // the wizard.
    disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    nextConnection_ = connect(button, &QAbstractButton::clicked, this, &WizardControl::nextStep);
    // The pages are synced before the navigation learns of the button, so it sees the present
    // count and index.
    syncPages();
    navigation_.assignNextButton();
}

void WizardControl::setBackButton(QAbstractButton* button) {
    disconnect(backConnection_);
    backButton_ = button;
    if (button == nullptr) {
        return;
    }
    disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    backConnection_ = connect(button, &QAbstractButton::clicked, this, &WizardControl::backStep);
    syncPages();
    navigation_.assignBackButton();
}

void WizardControl::setLblHeader(QLabel* label) {
    headerLabel_ = label;
    if (label == nullptr) {
        return;
    }
    syncPages();
    navigation_.assignHeaderLabel();
}

void WizardControl::setLblInfo(QLabel* label) {
    infoLabel_ = label;
    if (label == nullptr) {
        return;
    }
    syncPages();
    navigation_.assignInfoLabel();
}

QStringList WizardControl::headerCaption() const {
    return ToQtList(navigation_.headerCaption());
}

QStringList WizardControl::infoCaption() const {
    return ToQtList(navigation_.infoCaption());
}

void WizardControl::setHeaderCaption(const QStringList& captions) {
    navigation_.setHeaderCaption(ToStdList(captions));
}

void WizardControl::setInfoCaption(const QStringList& captions) {
    navigation_.setInfoCaption(ToStdList(captions));
}

void WizardControl::nextStep() {
    // The stack may have changed since the last step, through addPage, removePage or a direct
    // index change, so it is synced before each step.
    syncPages();
    navigation_.next();
}

void WizardControl::backStep() {
    syncPages();
    navigation_.back();
}

void WizardControl::syncPages() {
    navigation_.setPages(count(), currentIndex());
}

void WizardControl::applyState() {
    // A negative index from the navigation leaves the current page as it is.
    if (navigation_.activeIndex() >= 0 && navigation_.activeIndex() != currentIndex()) {
        setCurrentIndex(navigation_.activeIndex());
    }
    // An empty caption leaves the button's text as it is instead of blanking it.
    if (nextButton_ != nullptr && !navigation_.nextCaption().empty()) {
        nextButton_->setText(QString::fromStdString(navigation_.nextCaption()));
    }
    if (backButton_ != nullptr) {
        if (!navigation_.backCaption().empty()) {
            backButton_->setText(QString::fromStdString(navigation_.backCaption()));
        }
        backButton_->setVisible(navigation_.backVisible());
    }
    // An unset header or info text leaves the label untouched, while a set empty one clears it.
    if (headerLabel_ != nullptr && navigation_.headerText()) {
        headerLabel_->setText(QString::fromStdString(*navigation_.headerText()));
    }
    if (infoLabel_ != nullptr && navigation_.infoText()) {
        infoLabel_->setText(QString::fromStdString(*navigation_.infoText()));
    }
}

} // namespace verda
