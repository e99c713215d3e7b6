#pragma once

#include "controls/tx_anime_progress_dialog.h"
#include "controls/tx_wizard.h"

#include <QFileDialog>
#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace verda {

class HostWindowLink;
class QtUserInteraction;
class WizardRoad;

/// The main form: the fixed wizard window with the introduction, the data
/// page, the output-file page and the summary, driven by `TxWizard` with
/// the back and next buttons, and the cancel button. Signs the operator on
/// when first shown. Every way of closing it (finish, cancel, the close box,
/// a close request from outside) releases the data set and the sign-on;
/// destroying it notifies the host with `closeCode`.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    /// Facts of the machine the form works with.
    struct Setup {
        /// The user's documents folder (bare output file names go there).
        std::string documentsFolder;
        /// The system drive's root; no output file may lie directly in it.
        std::string systemDrive;
        /// The progress animation of the export run.
        QString animationFile;
    };

    TForm1(WizardRoad& road, HostWindowLink& host, QtUserInteraction& ui, Setup setup,
           QWidget* parent = nullptr);
    /// Notifies the host with the close code, unless told not to.
    ~TForm1() override;

    /// False: the owner notifies the host itself, after its own clean-up.
    void setNotifiesHost(bool notifies) { notifiesHost_ = notifies; }
    /// A close request from outside (a stop signal): a cancellation. While
    /// the export runs it is kept and carried out when the run ends.
    void requestCloseFromOutside();
    /// True while the export or a connect runs off the window thread.
    bool workRunning() const;

    /// 0 written, 1 cancelled or ended with a notice, 2 no result or failed.
    std::int32_t closeCode() const { return closeCode_; }
    bool signedOn() const { return signedOn_; }
    bool hostStarted() const;

    TxWizard* wizard1() const { return wizard1_; }
    QPushButton* button1() const { return button1_; }
    QPushButton* button2() const { return button2_; }
    QPushButton* btnCancel() const { return btnCancel_; }
    QPlainTextEdit* memo1a() const { return memo1a_; }
    QPlainTextEdit* memo1b() const { return memo1b_; }
    QLabel* label2a() const { return label2a_; }
    QPushButton* btnDataSentaku() const { return btnDataSentaku_; }
    QTableWidget* listDataInfo() const { return listDataInfo_; }
    /// Null when the host started the wizard (no output-file page).
    QLabel* label4a() const { return label4a_; }
    QLineEdit* edit4a() const { return edit4a_; }
    QPushButton* bitBtn4a() const { return bitBtn4a_; }
    /// The save dialog of the 参照 button; built when the button is first
    /// pressed, null before.
    QFileDialog* saveDialog1() const { return saveDialog1_; }
    QPlainTextEdit* memo5b() const { return memo5b_; }
    TxAnimeProgressDialog& xAnimeProgressDialog1() { return xAnimeProgressDialog1_; }

signals:
    /// The sign-on at first display ended; false ends the program.
    void signOnFinished(bool signedOn);

protected:
    void showEvent(QShowEvent* event) override;
    /// FormCloseQuery: a close the form did not start itself is a
    /// cancellation (close code 1).
    void closeEvent(QCloseEvent* event) override;
    /// Enter presses the focused button, else the next (finish) button; Esc
    /// is the cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFrame();
    QWidget* buildPage1();
    QWidget* buildPage2();
    QWidget* buildPage4();
    QWidget* buildPage5();
    void applyTexts();

    void signOn();
    void wizard1NextClicking(bool finalState, bool& allowChange);
    void wizard1NextClick(bool finalState);
    void wizard1PageChanged();
    void btnDataSentakuClick();
    void btnCancelClick();
    void bitBtn4aClick();
    bool leaveDataPage();
    bool leaveOutputPage();
    void buildSummary();
    void showDataInfo();
    void closeByProgram();
    void buildSaveDialog();
    void closeIfRequestedDuringExport();

    WizardRoad& road_;
    HostWindowLink& host_;
    QtUserInteraction& ui_;
    Setup setup_;
    /// The intermediate file of the summary, named in failure messages.
    std::string outputPath_;
    std::int32_t closeCode_ = 2;
    bool signedOn_ = false;
    bool firstShown_ = false;
    bool closingByProgram_ = false;
    bool released_ = false;
    bool notifiesHost_ = true;
    bool exportRunning_ = false;
    bool closeRequestedDuringExport_ = false;

    TxWizard* wizard1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPlainTextEdit* memo1a_ = nullptr;
    QPlainTextEdit* memo1b_ = nullptr;
    QLabel* label2a_ = nullptr;
    QPushButton* btnDataSentaku_ = nullptr;
    QTableWidget* listDataInfo_ = nullptr;
    QLabel* label4a_ = nullptr;
    QLineEdit* edit4a_ = nullptr;
    QPushButton* bitBtn4a_ = nullptr;
    QFileDialog* saveDialog1_ = nullptr;
    QPlainTextEdit* memo5b_ = nullptr;
    TxAnimeProgressDialog xAnimeProgressDialog1_;
};

} // namespace verda
