#pragma once

#include "controls/wizard_navigation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>

namespace verda {

/// The maker's wizard control: a page book whose pages are stepped through by
/// two ordinary buttons placed elsewhere on the form. It takes over the
/// buttons' clicks, shows the back button from the second page on, gives the
/// next button the finish caption on the last page and lets the form veto a
/// forward step (`nextClicking`). The rules live in `WizardNavigation`.
///
/// Pages are named by their object name. Removing pages does not update the
/// buttons; they follow on the next step.
class WizardControl : public QStackedWidget {
    Q_OBJECT

public:
    explicit WizardControl(QWidget* parent = nullptr);

    /// Appends a page and gives it the name; returns its index.
    int addPage(QWidget* page, const QString& name);
    /// Removes and deletes the named page; false when there is none.
    bool removePage(const QString& name);
    QWidget* page(const QString& name) const;
    /// Name of the active page; empty when the book has none.
    QString activePageName() const;

    QString nextButtonCap() const;
    QString nextButtonFinCap() const;
    QString backButtonCap() const;
    /// An empty caption keeps the default.
    void setNextButtonCap(const QString& caption);
    void setNextButtonFinCap(const QString& caption);
    void setBackButtonCap(const QString& caption);

    QAbstractButton* nextButton() const { return nextButton_; }
    QAbstractButton* backButton() const { return backButton_; }
    /// The button's clicks step forward from now on; any other click handler
    /// of the button is dropped. Its caption becomes the finish caption for a
    /// book of one page, else the next caption.
    void setNextButton(QAbstractButton* button);
    /// The button's clicks step back from now on; any other click handler is
    /// dropped. The button is hidden until the first forward step.
    void setBackButton(QAbstractButton* button);

    QLabel* lblHeader() const { return headerLabel_; }
    QLabel* lblInfo() const { return infoLabel_; }
    /// The label shows the caption list's entry for the active page, when the
    /// list has one, and follows every step.
    void setLblHeader(QLabel* label);
    void setLblInfo(QLabel* label);

    /// Header and information texts by page index (copied).
    QStringList headerCaption() const;
    QStringList infoCaption() const;
    void setHeaderCaption(const QStringList& captions);
    void setInfoCaption(const QStringList& captions);

public slots:
    /// What a click of the next button does.
    void nextStep();
    /// What a click of the back button does.
    void backStep();

signals:
    /// Before a forward step; clear allowChange to stay on the page. Connect
    /// directly only: allowChange refers to the caller's flag. finalState is
    /// always false here.
    void nextClicking(bool finalState, bool& allowChange);
    /// After a permitted forward click; finalState is true when the click
    /// came on the last page, which then stays.
    void nextClicked(bool finalState);
    /// After a step back.
    void backClicked();

private:
    void syncPages();
    void applyState();

    WizardNavigation navigation_;
    QPointer<QAbstractButton> nextButton_;
    QPointer<QAbstractButton> backButton_;
    QPointer<QLabel> headerLabel_;
    QPointer<QLabel> infoLabel_;
    QMetaObject::Connection nextConnection_;
    QMetaObject::Connection backConnection_;
};

} // namespace verda
