#pragma once

#include "controls/animated_progress_dialog.h"
#include "controls/wizard_control.h"
#include "wizard/folder_opener.h"
#include "wizard/host_window_link.h"
#include "wizard/wizard_completion.h"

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
/// page, the output-file page and the summary, driven by `WizardControl` with
/// the back and next buttons, and the cancel button. Signs the operator on
/// when first shown. Every way of closing it (finish, cancel, the close box,
/// a close request from outside) releases the data set and the sign-on;
/// destroying it notifies the host with `closeCode`.
class LinkageWizardWindow : public QWidget {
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

    LinkageWizardWindow(WizardRoad& road, HostWindowLink& host, QtUserInteraction& ui, Setup setup,
                        QWidget* parent = nullptr);
    /// Notifies the host with the close code, unless told not to.
    ~LinkageWizardWindow() override;

    /// False: the owner notifies the host itself, after its own clean-up.
    void setNotifiesHost(bool notifies) { notifiesHost_ = notifies; }
    /// A close request from outside (a stop signal): a cancellation. While
    /// the export runs it is kept and carried out when the run ends.
    void requestCloseFromOutside();
    /// True while the export or a connect runs off the window thread.
    bool workRunning() const;

    CloseCode closeCode() const { return closeCode_; }
    bool signedOn() const { return signedOn_; }
    bool hostStarted() const;

    WizardControl* wizard() const { return wizard_; }
    QPushButton* backButton() const { return backButton_; }
    QPushButton* nextButton() const { return nextButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPlainTextEdit* introText() const { return introText_; }
    QPlainTextEdit* introNote() const { return introNote_; }
    QLabel* dataPageLabel() const { return dataPageLabel_; }
    QPushButton* openSelectionButton() const { return openSelectionButton_; }
    QTableWidget* dataInfoList() const { return dataInfoList_; }
    /// Null when the host started the wizard (no output-file page).
    QLabel* outputPageLabel() const { return outputPageLabel_; }
    QLineEdit* outputFileEdit() const { return outputFileEdit_; }
    QPushButton* browseButton() const { return browseButton_; }
    /// The save dialog of the 参照 button; built when the button is first
    /// pressed, null before.
    QFileDialog* saveDialog() const { return saveDialog_; }
    QPlainTextEdit* summaryText() const { return summaryText_; }
    /// "内容の確認" on the summary page: the schedule view.
    QPushButton* scheduleButton() const { return scheduleButton_; }
    AnimatedProgressDialog& progressDialog() { return progressDialog_; }
    /// Replaces the way the completion box's "フォルダを開く" opens the
    /// folder of the file (the desktop's handler by default).
    void setFolderOpener(FolderOpener opener) { folderOpener_ = std::move(opener); }

signals:
    /// The sign-on at first display ended; false ends the program.
    void signOnFinished(bool signedOn);

protected:
    void showEvent(QShowEvent* event) override;
    /// A close the window did not start itself (the title bar, the desktop)
    /// is a cancellation (close code 1).
    void closeEvent(QCloseEvent* event) override;
    /// Enter presses the focused button, else the next (finish) button; Esc
    /// is the cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFrame();
    QWidget* buildIntroductionPage();
    QWidget* buildDataPage();
    QWidget* buildOutputPage();
    QWidget* buildCompletionPage();
    void applyTexts();

    void signOn();
    void nextClicking(bool finalState, bool& allowChange);
    void nextClicked(bool finalState);
    void pageChanged();
    void openSelectionClicked();
    void cancelClicked();
    void browseClicked();
    bool leaveDataPage();
    bool leaveOutputPage();
    void buildSummary();
    void showDataInfo();
    void closeByProgram();
    void buildSaveDialog();
    void closeIfRequestedDuringExport();
    void scheduleClicked();
    /// The completion box naming the written file and its figures, with
    /// OK (Enter, Esc) and "フォルダを開く".
    void showWrittenFile(const WrittenFileFigures& figures);
    /// Shows the progress window for work on the worker thread.
    void beginWork(const QString& caption, const QString& text);
    void endWork();

    WizardRoad& road_;
    HostWindowLink& host_;
    QtUserInteraction& ui_;
    Setup setup_;
    /// The intermediate file of the summary, named in failure messages.
    std::string outputPath_;
    CloseCode closeCode_ = CloseCode::NoResult;
    bool signedOn_ = false;
    bool firstShown_ = false;
    bool closingByProgram_ = false;
    bool released_ = false;
    bool notifiesHost_ = true;
    bool exportRunning_ = false;
    bool closeRequestedDuringExport_ = false;

    WizardControl* wizard_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPlainTextEdit* introText_ = nullptr;
    QPlainTextEdit* introNote_ = nullptr;
    QLabel* dataPageLabel_ = nullptr;
    QPushButton* openSelectionButton_ = nullptr;
    QTableWidget* dataInfoList_ = nullptr;
    QLabel* outputPageLabel_ = nullptr;
    QLineEdit* outputFileEdit_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    QPlainTextEdit* summaryText_ = nullptr;
    QPushButton* scheduleButton_ = nullptr;
    AnimatedProgressDialog progressDialog_;
    FolderOpener folderOpener_ = OpenFolderOnDesktop;
};

} // namespace verda
