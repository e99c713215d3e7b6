/*
 * Shows a ScheduleReport for checking: a heading, the report's problem and overflow notes, and
 * four tabs (schedule lines through ScheduleTableModel, small assets, assets without an item in
 * the intermediate file, and findings). Below them come the totals and buttons to print, save a
 * PDF or close. The schedule table's column widths are computed here. The constructor measures
 * what each column wants, an event filter calls fitColumns on every viewport resize, and
 * sectionResized records widths the user drags, except while fitting_ marks fitColumns' own
 * changes. Printing and PDF saving propose the same file in folder_, named after the trade name.
 */
#include "wizard/schedule_view_dialog.h"

#include "controls/cell_tip_delegate.h"
#include "controls/japanese_file_dialog.h"
#include "controls/japanese_font.h"
#include "export/schedule_files.h"
#include "export/schedule_report.h"
#include "printing/schedule_pages.h"
#include "wizard/failure_text.h"
#include "wizard/saved_file_box.h"
#include "wizard/schedule_table_model.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace verda {

namespace {

// Pixel sizes shared by the dialog's font and by every table's fixed row height.
constexpr int kFontPixels = 12;
constexpr int kRowPixels = 20;
/// The narrowest a column that gives way gets.
constexpr int kNarrowestFlexible = 60;
/// A column wants no more than this for its texts (摘要, 備考 run long).
constexpr int kWidestWanted = 260;

// Report texts are UTF-8 byte views; passing the explicit length means they need no terminating
// zero.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Columns that give way or take the room left when the window is narrower
/// or wider than the columns want; the others keep their width.
bool GivesWay(int column) {
    if (column == ScheduleTableModel::kNoteColumn) {
        return true;
    }
    switch (static_cast<ScheduleColumn>(column)) {
    case ScheduleColumn::AssetName:
    case ScheduleColumn::Method:
    case ScheduleColumn::Remarks:
        return true;
    case ScheduleColumn::Quantity:
    case ScheduleColumn::AcquisitionMonth:
    case ScheduleColumn::AcquisitionCost:
    case ScheduleColumn::DepreciationBase:
    case ScheduleColumn::UsefulLife:
    case ScheduleColumn::Rate:
    case ScheduleColumn::Months:
    case ScheduleColumn::OrdinaryDepreciation:
    case ScheduleColumn::ExtraDepreciation:
    case ScheduleColumn::TotalDepreciation:
    case ScheduleColumn::BusinessRatio:
    case ScheduleColumn::ExpenseAmount:
    case ScheduleColumn::ClosingBookValue:
        return false;
    }
    return false;
}

// A read-only, row-selecting table without row headings whose last column fills the width; the
// dialog uses it for the small assets.
QTableView* PlainTable(QWidget* parent) {
    auto* table = new QTableView(parent);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowPixels);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

/// A file name made of the client's name: characters a file name cannot
/// hold here or on a Windows share become "_".
QString FileNameOf(const QString& client) {
    QString name;
    for (const QChar c : client.trimmed()) {
        // Example: "A/B社 " is trimmed to "A/B社" and becomes "A_B社"; control characters below 0x20
        // are replaced too.
        name += c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c) ? QChar(u'_') : c;
    }
    return name;
}

} // namespace

QString ScheduleViewDialog::headingText(const ScheduleReport& report) {
    // Joins the form's name, the trade name and the period with full-width spaces, taking each
    // text from the report as it is.
    return QStringLiteral("減価償却費の計算（") + Q(StatementFormName(report.form())) +
           QStringLiteral("）　") + Q(report.header().tradeName) + QStringLiteral("　") +
           Q(SchedulePeriodText(report));
}

QString ScheduleViewDialog::totalsText(const ScheduleReport& report) {
    // The Japanese locale groups thousands, so 1234 assets show as "1,234". The amount is the
    // totals line's own expense text, not a sum made here.
    const QLocale numbers(QLocale::Japanese, QLocale::Japan);
    return QStringLiteral("資産 %1 件　中間ファイルの項目 %2 件　本年分の必要経費算入額 %3 円")
        .arg(numbers.toString(static_cast<qlonglong>(report.assetsDone())))
        .arg(numbers.toString(report.itemCount()))
        .arg(Q(ScheduleCellText(ScheduleTotalsLine(report), ScheduleColumn::ExpenseAmount, true)));
}

QSize ScheduleViewDialog::initialSize(const QRect& available) {
    // Room for the window's frame inside the free area.
    const QSize room = available.size() - QSize(16, 40);
    // Example: a free area of 1920×1040 leaves 1904×1000 and gives 1400×760, while one of 1280×720
    // leaves 1264×680, which is used whole.
    return QSize(std::min(1400, room.width()), std::min(760, room.height()));
}

ScheduleViewDialog::ScheduleViewDialog(const ScheduleReport& report, const QString& folder,
                                       QWidget* parent)
    : QDialog(parent), report_(report), folder_(folder) {
    setObjectName(QStringLiteral("ScheduleView"));
    setWindowTitle(QStringLiteral("内容の確認"));
    setFont(PGothicFont(kFontPixels));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The parent's screen is preferred, so the size fits the monitor the parent is on. Without a
    // parent or its screen, the primary screen is used; with no screen at all, the dialog keeps
    // its default size.
    const QScreen* screen = parent != nullptr && parent->screen() != nullptr
                                ? parent->screen()
                                : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        resize(initialSize(available));
        // On a free area under 1200 wide or 600 high, the dialog also opens maximised; the size
        // set above is what it returns to when restored.
        if (available.width() < 1200 || available.height() < 600) {
            setWindowState(windowState() | Qt::WindowMaximized);
        }
    }

    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(headingText(report_), this);
    heading_->setObjectName(QStringLiteral("labelHeading"));
    heading_->setFont(PGothicFont(14));
    layout->addWidget(heading_);

    problem_ = new QLabel(Q(report_.problem()), this);
    problem_->setObjectName(QStringLiteral("labelProblem"));
    problem_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; }"));
    problem_->setWordWrap(true);
    // The problem line takes room only when the report has one.
    problem_->setVisible(!report_.problem().empty());
    layout->addWidget(problem_);

    overflow_ = new QLabel(Q(ScheduleOverflowNote(report_)), this);
    overflow_->setObjectName(QStringLiteral("labelOverflow"));
    overflow_->setWordWrap(true);
    // The label is hidden when ScheduleOverflowNote gives an empty text.
    overflow_->setVisible(!overflow_->text().isEmpty());
    layout->addWidget(overflow_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabsSchedule"));
    layout->addWidget(tabs_, 1);

    table_ = new QTableView(tabs_);
    table_->setObjectName(QStringLiteral("tableSchedule"));
    // The model is parented to the table, so Qt deletes it along with the table.
    model_ = new ScheduleTableModel(report_, table_);
    table_->setModel(model_);
    // tips_ is kept because isCellCut asks this delegate whether a cell's text is cut.
    tips_ = new CellTipDelegate(table_);
    table_->setItemDelegate(tips_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->setDefaultSectionSize(kRowPixels);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = table_->horizontalHeader();
    // Widths of our own (fitColumns): sizing the columns to their content
    // would read every row at once.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(24);
    // The stretched last column gives way down to this.
    header->setDefaultSectionSize(kNarrowestFlexible);
    // The headings come in two lines, broken where the form breaks them.
    header->setDefaultAlignment(Qt::AlignCenter);
    // Leaves room for two heading lines plus a margin of 10 pixels.
    header->setFixedHeight(2 * header->fontMetrics().lineSpacing() + 10);
    const QFontMetrics metrics(table_->font());
    // Holds one wanted width per model column, the note column included.
    wantedWidths_.assign(static_cast<std::size_t>(model_->columnCount()), 0);
    for (int column = 0; column < model_->columnCount(); ++column) {
        int wanted = 0;
        for (const QString& line :
             model_->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'))) {
            wanted = std::max(wanted, QFontMetrics(header->font()).horizontalAdvance(line));
        }
        // rowCount() covers only the rows fetched so far, which starts as the first batch, so
        // widths are measured on those rows and never on the whole register.
        for (int row = 0; row < model_->rowCount(); ++row) {
            wanted = std::max(
                wanted, metrics.horizontalAdvance(model_->index(row, column).data().toString()));
        }
        // The width gets 12 pixels of padding and is capped at kWidestWanted: a text measuring 100
        // wants 112, and one measuring 300 wants 260.
        wantedWidths_[static_cast<std::size_t>(column)] = std::min(kWidestWanted, wanted + 12);
    }
    // Viewport resizes reach eventFilter, which refits the columns.
    table_->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A width the user chose is the one the column keeps wanting.
        if (!fitting_ && column + 1 < model_->columnCount()) {
            wantedWidths_[static_cast<std::size_t>(column)] = size;
        }
    });
    addTab(table_, QStringLiteral("償却明細(&D)"));

    smallAssets_ = PlainTable(tabs_);
    smallAssets_->setObjectName(QStringLiteral("tableSmallAssets"));
    smallAssetModel_ = new SmallAssetTableModel(report_, smallAssets_);
    smallAssets_->setModel(smallAssetModel_);
    smallAssets_->setItemDelegate(new CellTipDelegate(smallAssets_));
    // The name takes the width; the figures stay beside it, readable.
    smallAssets_->horizontalHeader()->setStretchLastSection(false);
    smallAssets_->horizontalHeader()->setSectionResizeMode(
        static_cast<int>(SmallAssetColumn::AssetName), QHeaderView::Stretch);
    // Every column after the name gets a fixed 170 pixels.
    for (int column = 1; column < kSmallAssetColumnCount; ++column) {
        smallAssets_->setColumnWidth(column, 170);
    }
    // Each tab title carries its count and an & mnemonic, so Alt with the letter selects the tab.
    addTab(smallAssets_,
           QStringLiteral("少額減価償却資産 %1 件(&A)").arg(smallAssetModel_->assetCount()));

    leftOut_ = new QTableWidget(0, 2, tabs_);
    leftOut_->setObjectName(QStringLiteral("listLeftOut"));
    leftOut_->setHorizontalHeaderLabels({QStringLiteral("資産名"), QStringLiteral("理由")});
    leftOut_->verticalHeader()->hide();
    leftOut_->verticalHeader()->setDefaultSectionSize(kRowPixels);
    leftOut_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftOut_->setSelectionBehavior(QAbstractItemView::SelectRows);
    leftOut_->horizontalHeader()->setStretchLastSection(true);
    leftOut_->setItemDelegate(new CellTipDelegate(leftOut_));
    leftOut_->setColumnWidth(0, 260);
    // Rows are filled once, one per left-out asset, with its name and the reason.
    for (const LeftOutAsset& asset : report_.leftOut()) {
        const int row = leftOut_->rowCount();
        leftOut_->insertRow(row);
        leftOut_->setItem(row, 0, new QTableWidgetItem(Q(asset.name)));
        leftOut_->setItem(row, 1, new QTableWidgetItem(Q(asset.reason)));
    }
    addTab(leftOut_,
           QStringLiteral("中間ファイルに項目のない資産 %1 件(&L)").arg(leftOut_->rowCount()));

    findings_ = new QTableWidget(0, kFindingColumnCount, tabs_);
    findings_->setObjectName(QStringLiteral("listFindings"));
    QStringList findingTitles;
    for (int column = 0; column < kFindingColumnCount; ++column) {
        findingTitles.append(Q(FindingColumnTitle(static_cast<FindingColumn>(column))));
    }
    findings_->setHorizontalHeaderLabels(findingTitles);
    findings_->verticalHeader()->hide();
    findings_->verticalHeader()->setDefaultSectionSize(kRowPixels);
    findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The sentence is what the finding says: it wraps within its cell and
    // the row grows, rather than ending in "…".
    findings_->setWordWrap(true);
    findings_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Tab leaves the list, and Ctrl+Tab switches the tabs as everywhere in
    // the view, instead of moving from cell to cell.
    findings_->setTabKeyNavigation(false);
    findings_->horizontalHeader()->setStretchLastSection(true);
    findings_->setItemDelegate(new CellTipDelegate(findings_));
    findings_->setColumnWidth(static_cast<int>(FindingColumn::AssetName), 170);
    findings_->setColumnWidth(static_cast<int>(FindingColumn::Rule), 100);
    findings_->setColumnWidth(static_cast<int>(FindingColumn::StoredAmount), 110);
    findings_->setColumnWidth(static_cast<int>(FindingColumn::ExpectedAmount), 110);
    for (const StoredFigureFinding& finding : report_.findings()) {
        const int row = findings_->rowCount();
        findings_->insertRow(row);
        for (int column = 0; column < kFindingColumnCount; ++column) {
            const auto kind = static_cast<FindingColumn>(column);
            // Each finding fills one row, with FindingCellText giving every column's text; numeric
            // columns are right-aligned, as in the schedule table.
            auto* item = new QTableWidgetItem(Q(FindingCellText(finding, kind, true)));
            if (IsNumericColumn(kind)) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            findings_->setItem(row, column, item);
        }
    }
    // The findings table and the note below it share one page, with the table taking the spare
    // height.
    auto* findingsPage = new QWidget(tabs_);
    auto* findingsLayout = new QVBoxLayout(findingsPage);
    findingsLayout->addWidget(findings_, 1);
    auto* findingsNote = new QLabel(Q(FindingsNote()), findingsPage);
    findingsNote->setObjectName(QStringLiteral("labelFindingsNote"));
    findingsNote->setWordWrap(true);
    findingsLayout->addWidget(findingsNote);
    addTab(findingsPage, QStringLiteral("確認事項 %1 件(&K)").arg(findings_->rowCount()));

    // The desktop's keys between tabs, wherever the focus is in the view.
    const auto addTabKey = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        // The keys fire while the focus is anywhere inside the dialog, not only on the dialog
        // itself.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { switchTab(step); });
    };
    addTabKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    addTabKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    // Shift with Tab is delivered as Key_Backtab, so both forms of Ctrl+Shift+Tab are bound.
    addTabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    addTabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    addTabKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);

    totals_ = new QLabel(totalsText(report_), this);
    totals_->setObjectName(QStringLiteral("labelTotals"));
    layout->addWidget(totals_);

    auto* buttons = new QHBoxLayout;
    printButton_ = new QPushButton(QStringLiteral("印刷(&P)..."), this);
    printButton_->setObjectName(QStringLiteral("btnPrint"));
    // Print and PDF never become the default button when focused, so Enter keeps going to 閉じる.
    printButton_->setAutoDefault(false);
    connect(printButton_, &QPushButton::clicked, this, &ScheduleViewDialog::printClicked);
    buttons->addWidget(printButton_);
    pdfButton_ = new QPushButton(QStringLiteral("PDF保存(&S)..."), this);
    pdfButton_->setObjectName(QStringLiteral("btnPdf"));
    pdfButton_->setAutoDefault(false);
    connect(pdfButton_, &QPushButton::clicked, this, &ScheduleViewDialog::pdfClicked);
    buttons->addWidget(pdfButton_);
    buttons->addStretch(1);
    closeButton_ = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton_->setObjectName(QStringLiteral("btnClose"));
    closeButton_->setDefault(true);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    // The schedule table starts with the focus, so the keyboard scrolls it at once.
    table_->setFocus();
}

ScheduleViewDialog::~ScheduleViewDialog() = default;

void ScheduleViewDialog::addTab(QWidget* page, const QString& title) {
    tabs_->addTab(page, title);
}

void ScheduleViewDialog::switchTab(int step) {
    const int count = tabs_->count();
    if (count > 0) {
        // Adding count keeps the index non-negative: with 4 tabs, stepping back from tab 0 gives
        // (0 - 1 + 4) % 4 = 3, the last tab.
        tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
    }
}

bool ScheduleViewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the schedule table's viewport refit the columns; every event still goes on
    // to QDialog's own handling.
    if (table_ != nullptr && watched == table_->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    }
    return QDialog::eventFilter(watched, event);
}

// Sets the schedule table's column widths from wantedWidths_ and the viewport's width. Fixed
// columns keep their wanted width, and the four text columns (name, method, remarks, note) share
// the rest. Each first gets its narrowest; then the name and the method are filled; then the
// remarks and the note get room by what they lack. Any surplus is spread over the name, the
// remarks and the note by what they want.
void ScheduleViewDialog::fitColumns() {
    const int available = table_->viewport()->width();
    const int columns = static_cast<int>(wantedWidths_.size());
    // A viewport not yet laid out has no width, and without columns nothing has been measured.
    if (available <= 0 || columns == 0) {
        return;
    }
    const auto wanted = [this](int column) {
        return wantedWidths_[static_cast<std::size_t>(column)];
    };
    // The texts that give way, in the order they get room: the name first,
    // then the method, then the remarks and the note.
    const struct {
        int column;
        int narrowest;
    } flexible[] = {{static_cast<int>(ScheduleColumn::AssetName), 120},
                    {static_cast<int>(ScheduleColumn::Method), 70},
                    {static_cast<int>(ScheduleColumn::Remarks), kNarrowestFlexible},
                    {ScheduleTableModel::kNoteColumn, kNarrowestFlexible}};
    std::vector<int> widths(wantedWidths_);
    int fixed = 0;
    for (int column = 0; column < columns; ++column) {
        // fixed sums the wanted widths of the columns that do not give way.
        fixed += GivesWay(column) ? 0 : wanted(column);
    }
    int narrowest = 0;
    int flexibleWanted = 0;
    for (const auto& f : flexible) {
        narrowest += std::min(f.narrowest, wanted(f.column));
        flexibleWanted += wanted(f.column);
    }
    // Example: a 1000-pixel viewport, 600 for the fixed columns, and name, method, remarks and
    // note wanting 260, 90, 200 and 150 give a narrowest of 120 + 70 + 60 + 60 = 310 and a spare
    // of 90.
    int spare = available - fixed - narrowest;
    if (spare < 0) {
        // Too narrow even so: every column gives way alike.
        for (int column = 0; column < columns; ++column) {
            // Every column, fixed ones too, is scaled by the available width over all wanted
            // widths, with at least 24 pixels. With 500 available and 600 + 700 wanted, a column
            // wanting 100 gets 38.
            widths[static_cast<std::size_t>(column)] =
                std::max(24, wanted(column) * available / std::max(1, fixed + flexibleWanted));
        }
    } else {
        for (const auto& f : flexible) {
            // Each text column first gets its narrowest, or less when it wants less.
            widths[static_cast<std::size_t>(f.column)] = std::min(f.narrowest, wanted(f.column));
        }
        // The name and the method get what they want while there is room...
        for (const auto& f : flexible) {
            int& width = widths[static_cast<std::size_t>(f.column)];
            const int more = std::min(spare, wanted(f.column) - width);
            if (f.column == static_cast<int>(ScheduleColumn::Remarks)) {
                // The loop stops at the remarks, so only the name and the method draw on the spare
                // here.
                break;
            }
            // In the example, the name takes all 90 and becomes 210, leaving nothing for the
            // method, which stays at 70.
            width += more;
            spare -= more;
        }
        // ... the remarks and the note share the rest by what they want,
        // and a wide window widens the texts alike.
        const int remarks = static_cast<int>(ScheduleColumn::Remarks);
        const int note = ScheduleTableModel::kNoteColumn;
        const int name = static_cast<int>(ScheduleColumn::AssetName);
        // lacking is how far the remarks and the note fall short of what they want.
        const int lacking = (wanted(remarks) - widths[static_cast<std::size_t>(remarks)]) +
                            (wanted(note) - widths[static_cast<std::size_t>(note)]);
        if (spare <= lacking) {
            // The spare is split in proportion to what each column lacks, with the note getting
            // the rounding remainder; with the example's spare of 0, both stay at 60.
            const int toRemarks =
                lacking > 0
                    ? spare * (wanted(remarks) - widths[static_cast<std::size_t>(remarks)]) /
                          lacking
                    : 0;
            widths[static_cast<std::size_t>(remarks)] += toRemarks;
            widths[static_cast<std::size_t>(note)] += spare - toRemarks;
        } else {
            // Example: with 2000 available, the name reaches 260 and the method 90. A spare of 930
            // covers the 230 lacking, and the remaining 700 is split by 260 : 200 : 150, giving
            // the name 298, the remarks 229 and the note 173.
            widths[static_cast<std::size_t>(remarks)] = wanted(remarks);
            widths[static_cast<std::size_t>(note)] = wanted(note);
            spare -= lacking;
            const int shares = wanted(name) + wanted(remarks) + wanted(note);
            const int toName = spare * wanted(name) / shares;
            const int toRemarks = spare * wanted(remarks) / shares;
            widths[static_cast<std::size_t>(name)] += toName;
            widths[static_cast<std::size_t>(remarks)] += toRemarks;
            // The note takes what integer division leaves over, so the widths add up to the
            // viewport's width exactly.
            widths[static_cast<std::size_t>(note)] += spare - toName - toRemarks;
        }
    }
    fitting_ = true;
    // The last one too: the header gives a stretched last column back the
    // width it had before once the others outgrow the table.
    for (int column = columns - 1; column >= 0; --column) {
        table_->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
    fitting_ = false;
}

bool ScheduleViewDialog::isCellCut(int row, int column) const {
    // Builds a style option the way the view would for this cell, so the delegate can measure the
    // text against the cell's rectangle.
    QStyleOptionViewItem option;
    option.initFrom(table_);
    option.font = table_->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.widget = table_;
    option.rect = table_->visualRect(model_->index(row, column));
    return tips_->isCut(option, model_->index(row, column));
}

QString ScheduleViewDialog::proposedPdfPath() const {
    // The file lies in folder_ and is named after the trade name, with characters a file name
    // cannot hold replaced.
    return QDir(folder_).filePath(FileNameOf(Q(report_.header().tradeName)) +
                                  QStringLiteral("_減価償却費の計算.pdf"));
}

void ScheduleViewDialog::printClicked() {
    // HighResolution makes the printer paint at the device's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SchedulePageLayout());
    printer.setDocName(QStringLiteral("減価償却費の計算"));
    // Printing to a file proposes the file PDF保存 proposes; a printer of the
    // desktop, when there is one, stays the first choice.
    printer.setOutputFileName(proposedPdfPath());
    // Setting a .pdf file name switches the printer to PDF output, so the native format and the
    // default printer have to be set after it.
    if (const QString name = QPrinterInfo::defaultPrinterName(); !name.isEmpty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    try {
        // Errors from painting become a warning that gives their cause, and the schedule view
        // stays open.
        PaintSchedule(report_, printer);
    } catch (const std::exception& error) {
        QMessageBox::warning(this, QStringLiteral("印刷"),
                             QStringLiteral("償却明細を印刷できませんでした。\n") +
                                 Q(FailureCause(error)));
    }
}

void ScheduleViewDialog::pdfClicked() {
    QFileDialog dialog(this, QStringLiteral("PDF保存"));
    dialog.setObjectName(QStringLiteral("SavePdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own file dialog is used instead of the platform's, with the proposed folder and file
    // name preselected.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("PDF ﾌｧｲﾙ (*.pdf *.PDF)")});
    // A name typed without a suffix gets .pdf appended.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QString proposed = proposedPdfPath();
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(QFileInfo(proposed).fileName());
    MakeFileDialogJapanese(dialog);
    // selectedFiles is checked too, so an accepted dialog without a file does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    savePdf(dialog.selectedFiles().constFirst());
}

// Returns true only when the PDF was written; a failure shows the path and the cause and skips the
// saved-file box.
bool ScheduleViewDialog::savePdf(const QString& path) {
    try {
        WriteSchedulePdf(report_, path.toStdString());
    } catch (const std::exception& error) {
        QMessageBox::warning(this, QStringLiteral("PDF保存"),
                             QStringLiteral("PDF ファイルを保存できませんでした。\n") + path +
                                 QStringLiteral("\n") + Q(FailureCause(error)));
        return false;
    }
    // On success, the box offers to open the folder through folderOpener_; if that opener is
    // empty, ShowSavedFileBox warns that the folder could not be opened.
    ShowSavedFileBox(this, QStringLiteral("PDF保存"),
                     QStringLiteral("償却明細の PDF ファイルを保存しました。\n") + path,
                     path.toStdString(), folderOpener_);
    return true;
}

} // namespace verda
