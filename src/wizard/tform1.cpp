/*
 * Runs the linkage-data wizard window. It builds the pages in a `TxWizard`, drops those the
 * `RemovedWizardPages` list names for the road's linkage kind and host start, and fills the texts
 * from the road. After the first show a queued sign-on runs; if it fails or the road does not go
 * on, the form closes itself. `wizard1NextClicking` checks each page before it may be left, and
 * the final Next runs the export through `ui_.runWork` under a progress window. `exportRunning_`,
 * `closeRequestedDuringExport_`, `closingByProgram_`, `closeCode_` and `released_` together decide
 * whether a close waits, counts as a cancellation, and releases the road once; the destructor
 * reports `closeCode_` to the host when `notifiesHost_` is set.
 */
#include "wizard/tform1.h"

#include "app/export_summary.h"
#include "controls/display_text.h"
#include "controls/japanese_font.h"
#include "controls/qt_user_interaction.h"
#include "selection/data_info_lines.h"
#include "wizard/failure_text.h"
#include "wizard/host_window_link.h"
#include "wizard/output_file_check.h"
#include "wizard/tlogon_box.h"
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
constexpr const char* kNextCaption = "次へ(&N) >";

// Shorthand for `QString::fromStdString`, which reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

/// A memo that only shows text: no border, the form's background, no input.
QPlainTextEdit* TextMemo(QWidget* parent, const QRect& rect) {
    // Read-only, unfocusable, unwrapped, without scroll bars or margin, and transparent, so its
    // text lies on the form like a label. Lines longer or more numerous than the rectangle are
    // clipped.
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(rect);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    memo->document()->setDocumentMargin(0);
    return memo;
}

// The lines are joined with '\n'; an empty vector leaves the memo empty.
void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list.append(Q(line));
    }
    memo->setPlainText(list.join(QLatin1Char('\n')));
}

QLabel* PlacedLabel(QWidget* parent, int x, int y, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    // The label takes the size of its text. Any later `setText` needs another `adjustSize`, as
    // `applyTexts` does.
    label->adjustSize();
    return label;
}

} // namespace

TForm1::TForm1(WizardRoad& road, HostWindowLink& host, QtUserInteraction& ui, Setup setup,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      road_(road), host_(host), ui_(ui), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("Form1"));
    setFont(PGothicFont(kFormFontPixels));
    setFixedSize(677, 439);
    setWindowTitle(Q(road_.windowCaption()));
    buildFrame();
    // The removal must come before `applyTexts`, which checks whether page4 still exists, and
    // before index 0 is chosen as the first page.
    for (const std::string& name : RemovedWizardPages(road_.linkageKind(), hostStarted())) {
        wizard1_->removePage(Q(name));
    }
    applyTexts();
    wizard1_->setCurrentIndex(0);
    ui_.setMainWindow(this);
    // Placed by the program, centred on the screen, so that the sign-on can
    // be centred over it before the window manager has placed the form.
    if (const QScreen* display = screen()) {
        // The frame is centred on the screen's free area by moving the form's centre onto the
        // area's centre.
        move(display->availableGeometry().center() - rect().center());
    }
}

TForm1::~TForm1() {
    // The host hears only when `notifiesHost_` is set, and it gets whatever `closeCode_` the close
    // left behind.
    if (notifiesHost_) {
        host_.finish(closeCode_);
    }
}

bool TForm1::workRunning() const {
    // Work counts as running while the export flag is set or while the user interaction reports
    // itself busy.
    return exportRunning_ || ui_.busy();
}

// While work runs, the request is only remembered; `closeIfRequestedDuringExport` replays it
// later. Clearing `closingByProgram_` makes `closeEvent` treat this close as a cancellation with
// code 1.
void TForm1::requestCloseFromOutside() {
    if (workRunning()) {
        closeRequestedDuringExport_ = true;
        return;
    }
    closingByProgram_ = false;
    close();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    // Enter clicks the focused button when it belongs to this form and is enabled and visible.
    // Otherwise it clicks Next if Next can be used. Either way the key is accepted and goes no
    // further.
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (focused != nullptr && isAncestorOf(focused) && focused->isEnabled() &&
            focused->isVisible()) {
            focused->click();
        } else if (button2_->isEnabled() && button2_->isVisible()) {
            button2_->click();
        }
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        // Escape always goes through the cancel button, and therefore through its confirmation
        // question.
        btnCancel_->click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool TForm1::hostStarted() const {
    return host_.hostStarted();
}

void TForm1::buildFrame() {
    wizard1_ = new TxWizard(this);
    wizard1_->setObjectName(QStringLiteral("Wizard1"));
    wizard1_->setGeometry(0, 0, 673, 385);
    wizard1_->setNextButtonCap(QString::fromUtf8(kNextCaption));
    wizard1_->setNextButtonFinCap(QStringLiteral("完了(&F)"));
    wizard1_->setBackButtonCap(QStringLiteral("< 戻る(&B)"));

    // The family's pages in form order; those of other linkage kinds are
    // removed right after.
    wizard1_->addPage(buildPage1(), QStringLiteral("page1"));
    wizard1_->addPage(buildPage2(), QStringLiteral("page2"));
    // Empty widgets hold the places and names of these pages, so the order and the names match the
    // list that `RemovedWizardPages` refers to.
    for (const char* name : {"page3", "page10", "page6", "page7", "page9", "page8"}) {
        wizard1_->addPage(new QWidget, QString::fromLatin1(name));
    }
    wizard1_->addPage(buildPage4(), QStringLiteral("page4"));
    wizard1_->addPage(buildPage5(), QStringLiteral("page5"));

    auto* bevel1 = new QFrame(this);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    bevel1->setGeometry(8, 391, 661, 2);

    button1_ = new QPushButton(this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(370, 404, 77, 25);
    button2_ = new QPushButton(this);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(466, 404, 77, 25);
    // As the default button, Next is what Enter reaches when no other button in the form has the
    // focus.
    button2_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setGeometry(586, 404, 77, 25);

    wizard1_->setBackButton(button1_);
    wizard1_->setNextButton(button2_);
    // A direct connection is needed because the slot sets `allowChange` through a reference. A
    // queued call would run only after the wizard had already read the flag.
    connect(wizard1_, &TxWizard::nextClicking, this, &TForm1::wizard1NextClicking,
            Qt::DirectConnection);
    connect(wizard1_, &TxWizard::nextClicked, this, &TForm1::wizard1NextClick);
    connect(wizard1_, &QStackedWidget::currentChanged, this, &TForm1::wizard1PageChanged);
    connect(btnCancel_, &QPushButton::clicked, this, &TForm1::btnCancelClick);
}

QWidget* TForm1::buildPage1() {
    auto* page = new QWidget;
    // The panel only shows text; it takes no input.
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(32, 32, 545, 305);
    // Mouse events pass through the panel, so the memos cannot be clicked or selected.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    memo1a_ = TextMemo(panel, QRect(0, 0, 545, 49));
    memo1a_->setObjectName(QStringLiteral("Memo1a"));
    memo1b_ = TextMemo(panel, QRect(0, 56, 545, 161));
    memo1b_->setObjectName(QStringLiteral("Memo1b"));
    return page;
}

QWidget* TForm1::buildPage2() {
    auto* page = new QWidget;
    label2a_ = PlacedLabel(page, 32, 32);
    label2a_->setObjectName(QStringLiteral("Label2a"));

    btnDataSentaku_ = new QPushButton(QStringLiteral("データ選択を開く"), page);
    btnDataSentaku_->setObjectName(QStringLiteral("btnDataSentaku"));
    btnDataSentaku_->setGeometry(32, 80, 161, 26);
    btnDataSentaku_->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #6d87b3; border-radius: 3px; color: #10203f;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c5d6f2); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #a9c3ee); }"
        "QPushButton:focus { border: 2px solid #3160b0; }"
        "QPushButton:pressed { background: #a9c3ee; }"));
    connect(btnDataSentaku_, &QPushButton::clicked, this, &TForm1::btnDataSentakuClick);

    // There are two columns: each row holds the name and the value of one line from
    // `DataInfoLines`, filled in by `showDataInfo`.
    listDataInfo_ = new QTableWidget(0, 2, page);
    listDataInfo_->setObjectName(QStringLiteral("listDataInfo"));
    listDataInfo_->setGeometry(32, 120, 417, 129);
    listDataInfo_->horizontalHeader()->hide();
    listDataInfo_->verticalHeader()->hide();
    listDataInfo_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    listDataInfo_->setColumnWidth(0, 150);
    listDataInfo_->setColumnWidth(1, 261);
    listDataInfo_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listDataInfo_->setSelectionMode(QAbstractItemView::SingleSelection);
    listDataInfo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listDataInfo_->setShowGrid(true);
    listDataInfo_->verticalHeader()->setDefaultSectionSize(18);

    auto* label2c = PlacedLabel(
        page, 32, 328,
        QStringLiteral(
            "対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。"));
    label2c->setObjectName(QStringLiteral("Label2c"));
    return page;
}

QWidget* TForm1::buildPage4() {
    auto* page = new QWidget;
    label4a_ = PlacedLabel(page, 32, 32);
    label4a_->setObjectName(QStringLiteral("Label4a"));

    auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"), page);
    group->setObjectName(QStringLiteral("GroupBox4a"));
    group->setGeometry(40, 64, 521, 57);
    edit4a_ = new QLineEdit(group);
    edit4a_->setObjectName(QStringLiteral("Edit4a"));
    edit4a_->setGeometry(24, 24, 433, 21);
    bitBtn4a_ = new QPushButton(QStringLiteral("参照"), group);
    bitBtn4a_->setObjectName(QStringLiteral("BitBtn4a"));
    bitBtn4a_->setGeometry(464, 23, 41, 22);
    // Click focus only: Tab skips the browse button, going from the edit straight to the wizard
    // buttons.
    bitBtn4a_->setFocusPolicy(Qt::ClickFocus);
    connect(bitBtn4a_, &QPushButton::clicked, this, &TForm1::bitBtn4aClick);

    auto* label4b = PlacedLabel(
        page, 32, 168,
        QStringLiteral(
            "中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。"));
    label4b->setObjectName(QStringLiteral("Label4b"));
    return page;
}

void TForm1::buildSaveDialog() {
    // The dialog is made once and reused; later calls return at once.
    if (saveDialog1_ != nullptr) {
        return;
    }
    // Built on first use: the dialog reads its folder when it is made, which
    // must not hold up the start.
    saveDialog1_ = new QFileDialog(this);
    saveDialog1_->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog1_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog1_->setFileMode(QFileDialog::AnyFile);
    // The program's own dialog, so that it looks the same everywhere and
    // can be driven on the offscreen platform; no overwrite prompt.
    saveDialog1_->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

QWidget* TForm1::buildPage5() {
    auto* page = new QWidget;
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setGeometry(32, 32, 577, 321);
    auto* memo5a = TextMemo(panel, QRect(0, 0, 441, 41));
    memo5a->setObjectName(QStringLiteral("Memo5a"));
    memo5a->setPlainText(
        QStringLiteral("以上で設定が完了しました。\n"
                       "内容を確認し、よろしければ[完了]をクリックしてください。"));
    memo5b_ = new QPlainTextEdit(panel);
    memo5b_->setObjectName(QStringLiteral("Memo5b"));
    memo5b_->setGeometry(0, 48, 529, 273);
    memo5b_->setReadOnly(true);
    memo5b_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo5b_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo5b_->setFont(GothicFont(kSummaryFontPixels));
    // The summary memo takes the window colour, unlike an ordinary edit, but it keeps its frame
    // and scroll bar so that long summaries can be read.
    memo5b_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); }"));
    return page;
}

void TForm1::applyTexts() {
    const WizardPageTexts texts =
        MakeWizardPageTexts(road_.sourceName(), road_.targetName(), hostStarted());
    SetLines(memo1a_, texts.memo1a);
    SetLines(memo1b_, texts.memo1b);
    label2a_->setText(Q(texts.label2a));
    label2a_->adjustSize();
    // When page4 was removed, its widget pointers are cleared and none of its texts are set. The
    // output file is then not prefilled.
    if (wizard1_->page(QStringLiteral("page4")) == nullptr) {
        label4a_ = nullptr;
        edit4a_ = nullptr;
        bitBtn4a_ = nullptr;
        return;
    }
    label4a_->setText(Q(texts.label4a));
    label4a_->adjustSize();
    // The road's default output file is proposed in the field.
    edit4a_->setText(Q(road_.defaultOutputFile()));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The sign-on is started only for the first show; later shows just paint.
    if (firstShown_) {
        return;
    }
    firstShown_ = true;
    // After the form has painted. Queued, not timed: the sign-on dialog's
    // own timers must run while it is open.
    QMetaObject::invokeMethod(this, &TForm1::signOn, Qt::QueuedConnection);
}

void TForm1::signOn() {
    // If `prepare` fails, no dialog is shown and this counts as a failed sign-on.
    LogonBoxModel model(road_.logonSetup());
    bool signedOn = false;
    if (model.prepare()) {
        TLogonBox box(model, ui_, this);
        // Centred over the form, whatever the window manager would choose.
        box.move(frameGeometry().center() - box.rect().center());
        signedOn = box.exec() == QDialog::Accepted;
    }
    signedOn_ = signedOn;
    bool running = false;
    if (signedOn) {
        // `afterSignOn` decides whether the wizard goes on. `signOnFinished` is emitted in every
        // case, before the form closes itself when it does not go on.
        running = road_.afterSignOn();
    } else {
        road_.signOnFailed();
    }
    emit signOnFinished(running);
    if (!running) {
        closeByProgram();
    }
}

void TForm1::wizard1NextClicking(bool /*finalState*/, bool& allowChange) {
    // Refused by default: a page name not handled below can never be left with Next. page1 and
    // page5 need no check.
    allowChange = false;
    const QString page = wizard1_->activePageName();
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

bool TForm1::leaveDataPage() {
    // An empty data folder, or one row of information or none, counts as no selection.
    if (road_.currentDataSet().dataFolder.empty() || listDataInfo_->rowCount() <= 1) {
        ui_.warn("会計データの選択が行われていません。\r"
                 "「データ選択を開く」ボタンを押して選択して下さい。");
        btnDataSentaku_->setFocus();
        return false;
    }
    // The road reports a problem as a non-empty text; an empty text means the data set was handed
    // over.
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

// A host-started run has no output file to check. Otherwise the order is: the typed name, then the
// place of the path resolved against the documents folder, then a file of another client, and only
// then the summary. Each refusal sets the Next caption back.
bool TForm1::leaveOutputPage() {
    if (hostStarted()) {
        return true;
    }
    const std::string warning =
        OutputFileProblem(edit4a_->text().toStdString(), setup_.systemDrive);
    if (!warning.empty()) {
        ui_.warn(warning);
        button2_->setText(QString::fromUtf8(kNextCaption));
        return false;
    }
    const std::string path =
        ResolveOutputPath(edit4a_->text().toStdString(), setup_.documentsFolder);
    if (const std::string problem = OutputPlaceProblem(path); !problem.empty()) {
        ui_.warn(problem);
        button2_->setText(QString::fromUtf8(kNextCaption));
        edit4a_->setFocus();
        return false;
    }
    // A file of another client is only replaced when the operator says so.
    if (const std::optional<std::string> fileClient = ClientNameInFile(path);
        fileClient && !SameClientName(*fileClient, road_.summaryFacts().clientName)) {
        // The question defaults to No, so only an explicit Yes replaces the other client's file.
        const Answer answer = ui_.ask({MessageKind::Confirmation,
                                       ReplaceOtherClientQuestion(path, *fileClient),
                                       Buttons::YesNo,
                                       {},
                                       Answer::No});
        if (answer != Answer::Yes) {
            button2_->setText(QString::fromUtf8(kNextCaption));
            edit4a_->setFocus();
            return false;
        }
    }
    buildSummary();
    return true;
}

void TForm1::buildSummary() {
    // Outside a host start, the path resolved from the field is given to the road, shown in the
    // summary and kept in `outputPath_` for a failure message. A host-started run keeps the road's
    // default file.
    SummaryFacts facts = road_.summaryFacts();
    if (!hostStarted()) {
        const std::string path =
            ResolveOutputPath(edit4a_->text().toStdString(), setup_.documentsFolder);
        road_.setOutputFile(path);
        facts.outputPath = path;
        outputPath_ = path;
    } else {
        outputPath_ = road_.defaultOutputFile();
    }
    SetLines(memo5b_, BuildSummaryLines(facts, road_.gengo()));
}

void TForm1::wizard1NextClick(bool finalState) {
    // Only the final step, Finish on page5, starts the export; earlier Next clicks end here.
    if (!finalState) {
        return;
    }
    // From here on a close request waits for the end of the run (showing
    // the progress window already serves events).
    exportRunning_ = true;
    xAnimeProgressDialog1_.setCaption(QStringLiteral("連動データの作成中"));
    xAnimeProgressDialog1_.setInfoLabel(QStringLiteral("連動データの作成中です…"));
    xAnimeProgressDialog1_.setAviFile(setup_.animationFile);
    xAnimeProgressDialog1_.setCancelBtnShow(false);
    xAnimeProgressDialog1_.show(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Filled in by the work and read right after `runWork` returns, then handed to
    // `CompletionFor`.
    std::int32_t result = 0;
    try {
        // On a worker thread: the progress window keeps moving and the
        // form keeps painting. The form is disabled under it meanwhile.
        ui_.runWork([this, &result] { result = road_.runExport(ui_); });
    } catch (const std::exception& error) {
        // The failure path undoes the same state as the success path: the flag, the progress
        // window and the cursor. It then replays a close that arrived during the run.
        exportRunning_ = false;
        xAnimeProgressDialog1_.close();
        QApplication::restoreOverrideCursor();
        // The wizard stays; the message names the file and the cause.
        ui_.error(ExportFailureMessage(outputPath_, error));
        closeIfRequestedDuringExport();
        return;
    }
    exportRunning_ = false;
    xAnimeProgressDialog1_.close();
    QApplication::restoreOverrideCursor();

    // The completion depends on the export's result, the host start and the current close code. It
    // yields an optional message, the new close code and whether the form closes.
    const CompletionStep step = CompletionFor(result, hostStarted(), closeCode_);
    if (step.message) {
        ui_.ask(*step.message);
    }
    closeCode_ = step.closeCode;
    if (step.close) {
        closeByProgram();
        return;
    }
    closeIfRequestedDuringExport();
}

void TForm1::closeIfRequestedDuringExport() {
    if (closeRequestedDuringExport_) {
        // The flag is cleared before the replay; if work is still running,
        // `requestCloseFromOutside` sets it again.
        closeRequestedDuringExport_ = false;
        requestCloseFromOutside();
    }
}

void TForm1::wizard1PageChanged() {
    // On entering page2 without data information, the focus goes to the selection button.
    if (wizard1_->activePageName() == QLatin1String("page2") && listDataInfo_->rowCount() <= 1) {
        btnDataSentaku_->setFocus();
    }
}

void TForm1::btnDataSentakuClick() {
    // Only a result of 1 refreshes the list. Whatever the result, a data set without a folder
    // empties the list, so `leaveDataPage` refuses to go on. A close that came in meanwhile is
    // then replayed.
    if (road_.selectDataSet() == 1) {
        showDataInfo();
    }
    if (road_.currentDataSet().dataFolder.empty()) {
        listDataInfo_->setRowCount(0);
    }
    closeIfRequestedDuringExport();
}

void TForm1::showDataInfo() {
    const std::vector<std::string> lines =
        DataInfoLines(road_.currentDataSet(), road_.gengo(), road_.warekiDisplay());
    listDataInfo_->setRowCount(0);
    for (const std::string& line : lines) {
        // Each line is split at its first '=': "a=b=c" gives "a" and "b=c". A line without '='
        // fills the first column whole and leaves the value empty.
        const std::size_t equals = line.find('=');
        const int row = listDataInfo_->rowCount();
        listDataInfo_->insertRow(row);
        listDataInfo_->setItem(row, 0, new QTableWidgetItem(Q(line.substr(0, equals))));
        listDataInfo_->setItem(row, 1,
                               new QTableWidgetItem(equals == std::string::npos
                                                        ? QString()
                                                        : Q(line.substr(equals + 1))));
    }
}

void TForm1::btnCancelClick() {
    // The question defaults to Yes. Answering Yes sets close code 1 and closes by program, so
    // `closeEvent` keeps that code.
    const Answer answer = ui_.ask({MessageKind::Information,
                                   "[キャンセル]ボタンが押されました。\r"
                                   "連動データの作成ウィザードを終了してもよろしいですか？\r",
                                   Buttons::YesNo,
                                   {},
                                   Answer::Yes});
    if (answer != Answer::Yes) {
        return;
    }
    closeCode_ = 1;
    closeByProgram();
}

void TForm1::bitBtn4aClick() {
    buildSaveDialog();
    saveDialog1_->setWindowTitle(QStringLiteral("中間ﾌｧｲﾙの指定"));
    // The documents folder is the starting point. When the field names an existing file, its
    // folder and name are chosen instead; otherwise no file is preselected.
    saveDialog1_->setDirectory(Q(setup_.documentsFolder));
    saveDialog1_->setNameFilters(
        {QStringLiteral("中間ﾌｧｲﾙ (*.xml *.XML)"), QStringLiteral("すべてのﾌｧｲﾙ(*.*) (*)")});
    // A name typed without a suffix gets ".xml".
    saveDialog1_->setDefaultSuffix(QStringLiteral("xml"));
    const QString current = edit4a_->text();
    const QFileInfo existing(current);
    if (!current.isEmpty() && existing.isFile()) {
        saveDialog1_->setDirectory(existing.absolutePath());
        saveDialog1_->selectFile(existing.absoluteFilePath());
    } else {
        saveDialog1_->selectFile(QString());
    }
    // Cancelling, or choosing no file, leaves the field as it was.
    if (saveDialog1_->exec() != QDialog::Accepted || saveDialog1_->selectedFiles().isEmpty()) {
        return;
    }
    edit4a_->setText(saveDialog1_->selectedFiles().constFirst());
}

void TForm1::closeByProgram() {
    // The flag tells `closeEvent` to keep the current `closeCode_` rather than treat the close as
    // a cancellation.
    closingByProgram_ = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close is refused while work runs and is only remembered, to be replayed by
    // `closeIfRequestedDuringExport`.
    if (workRunning()) {
        // The database is in use on the worker: the close waits for the
        // end of the work.
        closeRequestedDuringExport_ = true;
        event->ignore();
        return;
    }
    if (!closingByProgram_) {
        // The close box or a close request from outside: a cancellation.
        closeCode_ = 1;
    }
    // The road is released at most once, even if several close events are accepted.
    if (!released_) {
        released_ = true;
        road_.releaseAtClose();
    }
    event->accept();
}

} // namespace verda
