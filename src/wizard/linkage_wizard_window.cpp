/*
 * The wizard's main form. It builds fixed-geometry pages inside a WizardControl, drops the pages
 * not used by the linkage kind, and runs sign-on through a queued call after the first show. Next
 * clicks are vetted page by page in nextClicking; the final Next runs the export on a worker
 * through ui_.runWork under a progress window, then picks a completion step and close code. Every
 * close passes closeEvent, which defers while work runs, treats closes not made by the program as
 * cancellations and releases the road once. The destructor hands closeCode_ to the host link.
 */
#include "wizard/linkage_wizard_window.h"

#include "app/export_summary.h"
#include "controls/display_text.h"
#include "controls/japanese_file_dialog.h"
#include "controls/japanese_font.h"
#include "controls/qt_user_interaction.h"
#include "selection/data_info_lines.h"
#include "wizard/failure_text.h"
#include "wizard/host_window_link.h"
#include "wizard/output_file_check.h"
#include "wizard/saved_file_box.h"
#include "wizard/schedule_view_dialog.h"
#include "wizard/sign_on_dialog.h"
#include "wizard/wizard_completion.h"
#include "wizard/wizard_page_texts.h"
#include "wizard/wizard_road.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <exception>
#include <optional>

namespace verda {

namespace {

constexpr int kFormFontPixels = 13;
constexpr int kSummaryFontPixels = 12;
// Kept as a constant because leaveOutputPage puts this caption back on Next whenever it keeps the
// operator on the page.
constexpr const char* kNextCaption = "次へ(&N) >";

// QString::fromStdString reads the bytes as UTF-8, which is how the Japanese texts are held in
// std::string.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

/// A memo that only shows text: no border, the form's background, no input.
QPlainTextEdit* TextMemo(QWidget* parent, const QRect& rect) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(rect);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // With no margin, the text starts at the memo's edge, as a label's would.
    memo->document()->setDocumentMargin(0);
    return memo;
}

// Lines are joined with '\n' into one text; an empty vector clears the memo.
void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list.append(Q(line));
    }
    memo->setPlainText(list.join(QLatin1Char('\n')));
}

// adjustSize sizes the label to its text at creation; a later setText needs another adjustSize, as
// applyTexts does.
QLabel* PlacedLabel(QWidget* parent, int x, int y, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

// The order matters: buildFrame creates every page, the pages not used by the linkage kind are
// removed by name, and only then can applyTexts tell whether page4 is still there.
LinkageWizardWindow::LinkageWizardWindow(WizardRoad& road, HostWindowLink& host,
                                         QtUserInteraction& ui, Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      road_(road), host_(host), ui_(ui), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("Form1"));
    setFont(PGothicFont(kFormFontPixels));
    setFixedSize(677, 439);
    setWindowTitle(Q(road_.windowCaption()));
    buildFrame();
    for (const std::string& name : RemovedWizardPages(road_.linkageKind(), hostStarted())) {
        wizard_->removePage(Q(name));
    }
    applyTexts();
    wizard_->setCurrentIndex(0);
    ui_.setMainWindow(this);
    // Placed by the program, centred on the screen, so that the sign-on can
    // be centred over it before the window manager has placed the form.
    if (const QScreen* display = screen()) {
        // The offset between the screen centre and the form's own centre gives the top-left corner
        // that centres the form.
        move(display->availableGeometry().center() - rect().center());
    }
}

LinkageWizardWindow::~LinkageWizardWindow() {
    // host_.finish ignores any call after the first, so this is the single notification unless the
    // link was already finished.
    if (notifiesHost_) {
        host_.finish(closeCode_);
    }
}

bool LinkageWizardWindow::workRunning() const {
    // exportRunning_ covers the span from beginWork to endWork; ui_.busy() adds whatever work ui_
    // itself reports.
    return exportRunning_ || ui_.busy();
}

// Deferred while work runs and replayed by closeIfRequestedDuringExport. closingByProgram_ is
// cleared so that closeEvent records the close as Cancelled.
void LinkageWizardWindow::requestCloseFromOutside() {
    if (workRunning()) {
        closeRequestedDuringExport_ = true;
        return;
    }
    closingByProgram_ = false;
    close();
}

// Enter clicks the focused button when it belongs to this form and is enabled and visible (for
// example, Browse); otherwise it clicks Next when Next can be used. Escape goes through
// cancelClicked, so the operator is still asked.
void LinkageWizardWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (focused != nullptr && isAncestorOf(focused) && focused->isEnabled() &&
            focused->isVisible()) {
            focused->click();
        } else if (nextButton_->isEnabled() && nextButton_->isVisible()) {
            nextButton_->click();
        }
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        cancelButton_->click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool LinkageWizardWindow::hostStarted() const {
    return host_.hostStarted();
}

void LinkageWizardWindow::buildFrame() {
    wizard_ = new WizardControl(this);
    wizard_->setObjectName(QStringLiteral("Wizard1"));
    wizard_->setGeometry(0, 0, 673, 385);
    wizard_->setNextButtonCap(QString::fromUtf8(kNextCaption));
    wizard_->setNextButtonFinCap(QStringLiteral("完了(&F)"));
    wizard_->setBackButtonCap(QStringLiteral("< 戻る(&B)"));

    // The family's pages in form order; those of other linkage kinds are
    // removed right after.
    wizard_->addPage(buildIntroductionPage(), QStringLiteral("page1"));
    wizard_->addPage(buildDataPage(), QStringLiteral("page2"));
    // Empty pages that only keep their names in the page order, so that RemovedWizardPages can
    // address them.
    for (const char* name : {"page3", "page10", "page6", "page7", "page9", "page8"}) {
        wizard_->addPage(new QWidget, QString::fromLatin1(name));
    }
    wizard_->addPage(buildOutputPage(), QStringLiteral("page4"));
    wizard_->addPage(buildCompletionPage(), QStringLiteral("page5"));

    auto* bevel1 = new QFrame(this);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    bevel1->setGeometry(8, 391, 661, 2);

    backButton_ = new QPushButton(this);
    backButton_->setObjectName(QStringLiteral("Button1"));
    backButton_->setGeometry(370, 404, 77, 25);
    nextButton_ = new QPushButton(this);
    nextButton_->setObjectName(QStringLiteral("Button2"));
    nextButton_->setGeometry(466, 404, 77, 25);
    nextButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    cancelButton_->setGeometry(586, 404, 77, 25);

    wizard_->setBackButton(backButton_);
    wizard_->setNextButton(nextButton_);
    // Direct, because the slot writes the bool& allowChange that the control reads right after the
    // emit; a queued call would run too late and with a dangling reference.
    connect(wizard_, &WizardControl::nextClicking, this, &LinkageWizardWindow::nextClicking,
            Qt::DirectConnection);
    connect(wizard_, &WizardControl::nextClicked, this, &LinkageWizardWindow::nextClicked);
    connect(wizard_, &QStackedWidget::currentChanged, this, &LinkageWizardWindow::pageChanged);
    connect(cancelButton_, &QPushButton::clicked, this, &LinkageWizardWindow::cancelClicked);
}

QWidget* LinkageWizardWindow::buildIntroductionPage() {
    auto* page = new QWidget;
    // The panel only shows text; it takes no input.
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(32, 32, 545, 305);
    // Clicks pass through the panel, so its memos never take focus or a selection.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    introText_ = TextMemo(panel, QRect(0, 0, 545, 49));
    introText_->setObjectName(QStringLiteral("Memo1a"));
    introNote_ = TextMemo(panel, QRect(0, 56, 545, 161));
    introNote_->setObjectName(QStringLiteral("Memo1b"));
    return page;
}

QWidget* LinkageWizardWindow::buildDataPage() {
    auto* page = new QWidget;
    dataPageLabel_ = PlacedLabel(page, 32, 32);
    dataPageLabel_->setObjectName(QStringLiteral("Label2a"));

    openSelectionButton_ = new QPushButton(QStringLiteral("データ選択を開く(&D)"), page);
    openSelectionButton_->setObjectName(QStringLiteral("btnDataSentaku"));
    openSelectionButton_->setGeometry(32, 80, 161, 26);
    openSelectionButton_->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #6d87b3; border-radius: 3px; color: #10203f;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c5d6f2); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #a9c3ee); }"
        "QPushButton:focus { border: 2px solid #3160b0; }"
        "QPushButton:pressed { background: #a9c3ee; }"));
    connect(openSelectionButton_, &QPushButton::clicked, this,
            &LinkageWizardWindow::openSelectionClicked);

    // Two columns, key and value, filled by showDataInfo; the headers are hidden so that only the
    // rows show.
    dataInfoList_ = new QTableWidget(0, 2, page);
    dataInfoList_->setObjectName(QStringLiteral("listDataInfo"));
    dataInfoList_->setGeometry(32, 120, 417, 129);
    dataInfoList_->horizontalHeader()->hide();
    dataInfoList_->verticalHeader()->hide();
    dataInfoList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dataInfoList_->setColumnWidth(0, 150);
    dataInfoList_->setColumnWidth(1, 261);
    dataInfoList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dataInfoList_->setSelectionMode(QAbstractItemView::SingleSelection);
    dataInfoList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataInfoList_->setShowGrid(true);
    dataInfoList_->verticalHeader()->setDefaultSectionSize(18);

    auto* label2c = PlacedLabel(
        page, 32, 328,
        QStringLiteral(
            "対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。"));
    label2c->setObjectName(QStringLiteral("Label2c"));
    return page;
}

QWidget* LinkageWizardWindow::buildOutputPage() {
    auto* page = new QWidget;
    outputPageLabel_ = PlacedLabel(page, 32, 32);
    outputPageLabel_->setObjectName(QStringLiteral("Label4a"));

    auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"), page);
    group->setObjectName(QStringLiteral("GroupBox4a"));
    group->setGeometry(40, 64, 521, 57);
    outputFileEdit_ = new QLineEdit(group);
    outputFileEdit_->setObjectName(QStringLiteral("Edit4a"));
    // The box leaves the button room for its caption with the key.
    outputFileEdit_->setGeometry(24, 24, 409, 21);
    // Out of the tab order beside its box, so reached by its key (Alt+R).
    browseButton_ = new QPushButton(QStringLiteral("参照(&R)"), group);
    browseButton_->setObjectName(QStringLiteral("BitBtn4a"));
    browseButton_->setGeometry(440, 23, 65, 22);
    browseButton_->setFocusPolicy(Qt::ClickFocus);
    connect(browseButton_, &QPushButton::clicked, this, &LinkageWizardWindow::browseClicked);

    auto* label4b = PlacedLabel(
        page, 32, 168,
        QStringLiteral(
            "中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。"));
    label4b->setObjectName(QStringLiteral("Label4b"));
    return page;
}

// Called before every use; the guard makes sure the dialog is built only once.
void LinkageWizardWindow::buildSaveDialog() {
    if (saveDialog_ != nullptr) {
        return;
    }
    // Built on first use: the dialog reads its folder when it is made, which
    // must not hold up the start.
    saveDialog_ = new QFileDialog(this);
    saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    // The program's own dialog, so that it looks the same everywhere and
    // can be driven on the offscreen platform; no overwrite prompt.
    saveDialog_->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    MakeFileDialogJapanese(*saveDialog_);
}

QWidget* LinkageWizardWindow::buildCompletionPage() {
    auto* page = new QWidget;
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setGeometry(32, 32, 577, 321);
    auto* memo5a = TextMemo(panel, QRect(0, 0, 441, 41));
    memo5a->setObjectName(QStringLiteral("Memo5a"));
    memo5a->setPlainText(
        QStringLiteral("以上で設定が完了しました。\n"
                       "内容を確認し、よろしければ[完了]をクリックしてください。"));
    summaryText_ = new QPlainTextEdit(panel);
    summaryText_->setObjectName(QStringLiteral("Memo5b"));
    summaryText_->setGeometry(0, 48, 529, 273);
    summaryText_->setReadOnly(true);
    summaryText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summaryText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    summaryText_->setFont(GothicFont(kSummaryFontPixels));
    summaryText_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); }"));
    // The schedule as the file will carry it, looked at before the finish.
    scheduleButton_ = new QPushButton(QStringLiteral("内容の確認(&V)"), panel);
    scheduleButton_->setObjectName(QStringLiteral("btnSchedule"));
    scheduleButton_->setGeometry(432, 12, 97, 25);
    connect(scheduleButton_, &QPushButton::clicked, this, &LinkageWizardWindow::scheduleClicked);
    return page;
}

// The texts depend on the source, the target and whether the host started the wizard.
void LinkageWizardWindow::applyTexts() {
    const WizardPageTexts texts =
        MakeWizardPageTexts(road_.sourceName(), road_.targetName(), hostStarted());
    SetLines(introText_, texts.introText);
    SetLines(introNote_, texts.introNote);
    dataPageLabel_->setText(Q(texts.dataPageLabel));
    dataPageLabel_->adjustSize();
    // When page4 was removed, its widget pointers are set to null and nothing else is filled; the
    // code that reads the output edit later runs only when the host did not start the wizard.
    if (wizard_->page(QStringLiteral("page4")) == nullptr) {
        outputPageLabel_ = nullptr;
        outputFileEdit_ = nullptr;
        browseButton_ = nullptr;
        return;
    }
    outputPageLabel_->setText(Q(texts.outputPageLabel));
    outputPageLabel_->adjustSize();
    outputFileEdit_->setText(Q(road_.defaultOutputFile()));
}

void LinkageWizardWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // firstShown_ makes sign-on run once in the form's life, not on every later show such as a
    // restore.
    if (firstShown_) {
        return;
    }
    firstShown_ = true;
    // After the form has painted. Queued, not timed: the sign-on dialog's
    // own timers must run while it is open.
    QMetaObject::invokeMethod(this, &LinkageWizardWindow::signOn, Qt::QueuedConnection);
}

// If prepare fails, no dialog opens and the run counts as a failed sign-on. A successful sign-on
// still ends the wizard when afterSignOn returns false. signOnFinished is emitted before any
// close.
void LinkageWizardWindow::signOn() {
    SignOnModel model(road_.signOnSetup());
    bool signedOn = false;
    if (model.prepare()) {
        SignOnDialog box(model, ui_, this);
        // Centred over the form, whatever the window manager would choose.
        box.move(frameGeometry().center() - box.rect().center());
        signedOn = box.exec() == QDialog::Accepted;
    }
    signedOn_ = signedOn;
    bool running = false;
    if (signedOn) {
        running = road_.afterSignOn();
    } else {
        road_.signOnFailed();
    }
    emit signOnFinished(running);
    if (!running) {
        // A close by the program, so closeEvent keeps closeCode_ as it stands rather than setting
        // Cancelled.
        closeByProgram();
    }
}

// Denied by default: page1 and page5 always pass, page2 and page4 are checked, and Next does not
// move from any other page name.
void LinkageWizardWindow::nextClicking(bool /*finalState*/, bool& allowChange) {
    allowChange = false;
    const QString page = wizard_->activePageName();
    if (page == QLatin1String("page1") || page == QLatin1String("page5")) {
        allowChange = true;
        return;
    }
    if (page == QLatin1String("page2")) {
        allowChange = leaveDataPage();
        return;
    }
    if (page == QLatin1String("page4")) {
        allowChange = leaveOutputPage();
    }
}

bool LinkageWizardWindow::leaveDataPage() {
    // A list of one row or fewer counts as nothing chosen, even when a data folder is set.
    if (road_.currentDataSet().dataFolder.empty() || dataInfoList_->rowCount() <= 1) {
        ui_.warn("会計データの選択が行われていません。\r"
                 "「データ選択を開く」ボタンを押して選択して下さい。");
        openSelectionButton_->setFocus();
        return false;
    }
    // An empty string means the data set was handed over; any other text is the warning, and the
    // page stays.
    const std::string warning = road_.handOverDataSet();
    if (!warning.empty()) {
        ui_.warn(warning);
        return false;
    }
    if (hostStarted()) {
        // No output-file page: the summary is due now.
        buildSummary();
    }
    return true;
}

// The checks run in order: the typed name, the place it resolves to, then a file that already
// belongs to another client. Each failure keeps the page and puts Next's caption back.
bool LinkageWizardWindow::leaveOutputPage() {
    if (hostStarted()) {
        return true;
    }
    const std::string warning =
        OutputFileProblem(outputFileEdit_->text().toStdString(), setup_.systemDrive);
    if (!warning.empty()) {
        ui_.warn(warning);
        nextButton_->setText(QString::fromUtf8(kNextCaption));
        return false;
    }
    // Resolved in the same way as in buildSummary, so the place checked is the path that is later
    // set on the road.
    const std::string path =
        ResolveOutputPath(outputFileEdit_->text().toStdString(), setup_.documentsFolder);
    if (const std::string problem = OutputPlaceProblem(path); !problem.empty()) {
        ui_.warn(problem);
        nextButton_->setText(QString::fromUtf8(kNextCaption));
        outputFileEdit_->setFocus();
        return false;
    }
    // A file of another client is only replaced when the operator says so.
    if (const std::optional<std::string> fileClient = ClientNameInFile(path);
        fileClient && !SameClientName(*fileClient, road_.summaryFacts().clientName)) {
        // Only a file naming a different client triggers the question; the default answer is No,
        // and anything but Yes keeps the operator on the page.
        const Answer answer = ui_.ask({MessageKind::Confirmation,
                                       ReplaceOtherClientQuestion(path, *fileClient),
                                       Buttons::YesNo,
                                       {},
                                       Answer::No});
        if (answer != Answer::Yes) {
            nextButton_->setText(QString::fromUtf8(kNextCaption));
            outputFileEdit_->setFocus();
            return false;
        }
    }
    buildSummary();
    return true;
}

// Sets outputPath_, which ExportFailureMessage names if the export throws. A host start takes the
// road's default output file instead of the edit, which may not exist.
void LinkageWizardWindow::buildSummary() {
    SummaryFacts facts = road_.summaryFacts();
    if (!hostStarted()) {
        const std::string path =
            ResolveOutputPath(outputFileEdit_->text().toStdString(), setup_.documentsFolder);
        road_.setOutputFile(path);
        facts.outputPath = path;
        outputPath_ = path;
    } else {
        outputPath_ = road_.defaultOutputFile();
    }
    SetLines(summaryText_, BuildSummaryLines(facts, road_.eras()));
}

// Only the finishing Next, on the last page, starts the export; earlier Next clicks end here.
void LinkageWizardWindow::nextClicked(bool finalState) {
    if (!finalState) {
        return;
    }
    beginWork(QStringLiteral("連動データの作成中"), QStringLiteral("連動データの作成中です…"));
    ExportResult result = ExportResult::Failed;
    try {
        // On a worker thread: the progress window keeps moving and the
        // form keeps painting. The form is disabled under it meanwhile.
        ui_.runWork([this, &result] { result = road_.runExport(ui_); });
    } catch (const std::exception& error) {
        endWork();
        // The wizard stays; the message names the file and the cause.
        ui_.error(ExportFailureMessage(outputPath_, error));
        closeIfRequestedDuringExport();
        return;
    }
    endWork();

    // CompletionFor maps the export result and the host start to an optional message, a close code
    // and whether to close.
    const CompletionStep step = CompletionFor(result, hostStarted());
    const std::optional<WrittenFileFigures> written = road_.writtenFileFigures();
    // The written-file box replaces the plain message only for a Written close code when the road
    // reports the written file's figures.
    if (step.message && step.closeCode == CloseCode::Written && written) {
        showWrittenFile(*written);
    } else if (step.message) {
        ui_.ask(*step.message);
    }
    // Set before closeByProgram, so closeEvent keeps this code instead of Cancelled.
    closeCode_ = step.closeCode;
    if (step.close) {
        closeByProgram();
        return;
    }
    closeIfRequestedDuringExport();
}

// exportRunning_ is set before the progress window shows, because showing it already serves events
// and a close arriving then must be deferred.
void LinkageWizardWindow::beginWork(const QString& caption, const QString& text) {
    // From here on a close request waits for the end of the work (showing
    // the progress window already serves events).
    exportRunning_ = true;
    progressDialog_.setCaption(caption);
    progressDialog_.setInfoLabel(text);
    progressDialog_.setAnimationFile(setup_.animationFile);
    progressDialog_.setCancelButtonShown(false);
    progressDialog_.show(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui_.setAssetCountWindow(&progressDialog_);
}

// Undoes beginWork; restoreOverrideCursor pairs with the single setOverrideCursor there.
void LinkageWizardWindow::endWork() {
    ui_.setAssetCountWindow(nullptr);
    exportRunning_ = false;
    progressDialog_.close();
    QApplication::restoreOverrideCursor();
}

// Runs the same begin/end and deferred-close handling as the export, but failures only show a
// message and never change closeCode_.
void LinkageWizardWindow::scheduleClicked() {
    beginWork(QStringLiteral("償却明細の作成中"), QStringLiteral("償却明細を計算しています…"));
    std::optional<ScheduleReport> report;
    try {
        // The same load as the export's, on the worker thread.
        ui_.runWork([this, &report] { report = road_.buildSchedule(ui_); });
    } catch (const std::exception& error) {
        endWork();
        ui_.error("償却明細を作成できませんでした。\r" + FailureCause(error));
        closeIfRequestedDuringExport();
        return;
    }
    endWork();
    // A close asked for while the schedule was built wins over showing it.
    if (closeRequestedDuringExport_) {
        closeIfRequestedDuringExport();
        return;
    }
    ScheduleViewDialog view(*report, Q(setup_.documentsFolder), this);
    view.setFolderOpener(folderOpener_);
    view.exec();
}

// Returns quietly when the operator does not ask for the folder. A missing opener, or one
// returning false, shows an error naming the folder.
void LinkageWizardWindow::showWrittenFile(const WrittenFileFigures& figures) {
    if (!AskForFolderOfSavedFile(this, QtUserInteraction::defaultCaption(),
                                 ToDisplayText(WrittenFileText(figures)),
                                 QStringLiteral("WrittenFileBox"))) {
        return;
    }
    const std::string folder = FolderOfFile(figures.path);
    if (!folderOpener_ || !folderOpener_(Q(folder))) {
        ui_.error(FolderNotOpenedText(folder));
    }
}

// The flag is cleared first; if work is still running, requestCloseFromOutside sets it again and
// the close waits for the next replay.
void LinkageWizardWindow::closeIfRequestedDuringExport() {
    if (closeRequestedDuringExport_) {
        closeRequestedDuringExport_ = false;
        requestCloseFromOutside();
    }
}

void LinkageWizardWindow::pageChanged() {
    // On reaching the data page with nothing listed, focus goes to the selection button so that
    // its key or Enter opens it.
    if (wizard_->activePageName() == QLatin1String("page2") && dataInfoList_->rowCount() <= 1) {
        openSelectionButton_->setFocus();
    }
}

void LinkageWizardWindow::openSelectionClicked() {
    if (road_.selectDataSet()) {
        showDataInfo();
        // The next step is 次へ: Enter goes on instead of opening the
        // selection again.
        nextButton_->setFocus();
    }
    // Runs whatever selectDataSet returned: with no data folder the list is emptied, so
    // leaveDataPage sees zero rows.
    if (road_.currentDataSet().dataFolder.empty()) {
        dataInfoList_->setRowCount(0);
    }
    // A close requested while the selection ran is carried out now.
    closeIfRequestedDuringExport();
}

// Each line is split at its first '=': "Name=Value" fills both columns, while a line without '='
// puts the whole line in the first column and leaves the second empty.
void LinkageWizardWindow::showDataInfo() {
    const std::vector<std::string> lines =
        DataInfoLines(road_.currentDataSet(), road_.eras(), road_.showsJapaneseEra());
    dataInfoList_->setRowCount(0);
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        const int row = dataInfoList_->rowCount();
        dataInfoList_->insertRow(row);
        dataInfoList_->setItem(row, 0, new QTableWidgetItem(Q(line.substr(0, equals))));
        dataInfoList_->setItem(row, 1,
                               new QTableWidgetItem(equals == std::string::npos
                                                        ? QString()
                                                        : Q(line.substr(equals + 1))));
    }
}

void LinkageWizardWindow::cancelClicked() {
    // The default answer is Yes, so Enter in the question ends the wizard.
    const Answer answer = ui_.ask({MessageKind::Information,
                                   "[キャンセル]ボタンが押されました。\r"
                                   "連動データの作成ウィザードを終了してもよろしいですか？\r",
                                   Buttons::YesNo,
                                   {},
                                   Answer::Yes});
    if (answer != Answer::Yes) {
        return;
    }
    closeCode_ = CloseCode::Cancelled;
    closeByProgram();
}

void LinkageWizardWindow::browseClicked() {
    buildSaveDialog();
    saveDialog_->setWindowTitle(QStringLiteral("中間ﾌｧｲﾙの指定"));
    // The documents folder is the starting place, replaced below by the folder of the typed file
    // when that file exists.
    saveDialog_->setDirectory(Q(setup_.documentsFolder));
    saveDialog_->setNameFilters(
        {QStringLiteral("中間ﾌｧｲﾙ (*.xml *.XML)"), QStringLiteral("すべてのﾌｧｲﾙ(*.*) (*)")});
    saveDialog_->setDefaultSuffix(QStringLiteral("xml"));
    const QString current = outputFileEdit_->text();
    const QFileInfo existing(current);
    if (!current.isEmpty() && existing.isFile()) {
        saveDialog_->setDirectory(existing.absolutePath());
        saveDialog_->selectFile(existing.absoluteFilePath());
    } else {
        saveDialog_->selectFile(QString());
    }
    // Cancel, or an accept with no file, leaves the edit as it was.
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) {
        return;
    }
    outputFileEdit_->setText(saveDialog_->selectedFiles().constFirst());
}

// Marks the close as the program's, so closeEvent keeps the close code chosen before this call.
void LinkageWizardWindow::closeByProgram() {
    closingByProgram_ = true;
    close();
}

void LinkageWizardWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; the request is replayed once endWork has run.
    if (workRunning()) {
        // The database is in use on the worker: the close waits for the
        // end of the work.
        closeRequestedDuringExport_ = true;
        event->ignore();
        return;
    }
    if (!closingByProgram_) {
        // The close box or a close request from outside: a cancellation.
        closeCode_ = CloseCode::Cancelled;
    }
    // released_ makes releaseAtClose run once, even when several close events are accepted.
    if (!released_) {
        released_ = true;
        road_.releaseAtClose();
    }
    event->accept();
}

} // namespace verda
