#include "wizard/schedule_view_dialog.h"

#include "controls/japanese_font.h"
#include "export/export_text_format.h"
#include "export/schedule_files.h"
#include "export/schedule_report.h"
#include "printing/schedule_pages.h"
#include "wizard/failure_text.h"
#include "wizard/schedule_table_model.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace verda {

namespace {

constexpr int kFontPixels = 12;
constexpr int kRowPixels = 20;

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidget* PlainList(const QStringList& titles, QWidget* parent) {
    auto* list = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    list->setHorizontalHeaderLabels(titles);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(kRowPixels);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

void AddListRow(QTableWidget* list, const QStringList& cells, int rightFrom) {
    const int row = list->rowCount();
    list->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (column >= rightFrom) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        list->setItem(row, column, item);
    }
}

} // namespace

QString ScheduleViewDialog::HeadingText(const ScheduleReport& report) {
    return QStringLiteral("減価償却費の計算（") + Q(StatementFormName(report.form())) +
           QStringLiteral("）　") + Q(report.header().tradeName) + QStringLiteral("　") +
           Q(SchedulePeriodText(report));
}

QString ScheduleViewDialog::TotalsText(const ScheduleReport& report) {
    const QLocale numbers(QLocale::Japanese, QLocale::Japan);
    return QStringLiteral("資産 %1 件　中間ファイルの項目 %2 件　本年分の必要経費算入額 %3 円")
        .arg(numbers.toString(static_cast<qlonglong>(report.assetsDone())))
        .arg(numbers.toString(report.itemCount()))
        .arg(Q(ScheduleCellText(ScheduleTotalsLine(report), ScheduleColumn::ExpenseAmount, true)));
}

ScheduleViewDialog::ScheduleViewDialog(const ScheduleReport& report, const QString& folder,
                                       QWidget* parent)
    : QDialog(parent), report_(report), folder_(folder) {
    setObjectName(QStringLiteral("ScheduleView"));
    setWindowTitle(QStringLiteral("内容の確認"));
    setFont(PGothicFont(kFontPixels));
    setSizeGripEnabled(true);
    resize(980, 560);

    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(HeadingText(report_), this);
    heading_->setObjectName(QStringLiteral("labelHeading"));
    heading_->setFont(PGothicFont(14));
    layout->addWidget(heading_);

    problem_ = new QLabel(Q(report_.problem()), this);
    problem_->setObjectName(QStringLiteral("labelProblem"));
    problem_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; }"));
    problem_->setWordWrap(true);
    problem_->setVisible(!report_.problem().empty());
    layout->addWidget(problem_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabsSchedule"));
    layout->addWidget(tabs_, 1);

    table_ = new QTableView(tabs_);
    table_->setObjectName(QStringLiteral("tableSchedule"));
    model_ = new ScheduleTableModel(report_, table_);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->setDefaultSectionSize(kRowPixels);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed widths: sizing the columns to their content would read every
    // row at once.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setDefaultSectionSize(84);
    // The form's titles are long: they wrap in a header of three lines.
    table_->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    table_->horizontalHeader()->setFixedHeight(3 * kRowPixels + 4);
    table_->setColumnWidth(static_cast<int>(ScheduleColumn::AssetName), 170);
    for (const ScheduleColumn narrow : {ScheduleColumn::Quantity, ScheduleColumn::UsefulLife,
                                        ScheduleColumn::Months, ScheduleColumn::Rate}) {
        table_->setColumnWidth(static_cast<int>(narrow), 48);
    }
    table_->setColumnWidth(static_cast<int>(ScheduleColumn::Remarks), 120);
    table_->setColumnWidth(ScheduleTableModel::kNoteColumn, 150);
    tabs_->addTab(table_, QStringLiteral("償却明細"));

    smallAssets_ = PlainList({QStringLiteral("資産名"), QStringLiteral("取得価額"),
                              QStringLiteral("事業専用割合"), QStringLiteral("算入額")},
                             tabs_);
    smallAssets_->setObjectName(QStringLiteral("listSmallAssets"));
    smallAssets_->setColumnWidth(0, 260);
    for (const SmallAssetLine& small : report_.smallAssets()) {
        ScheduleLine line;
        line.row = small.row;
        AddListRow(smallAssets_,
                   {Q(small.row.AssetName),
                    Q(ScheduleCellText(line, ScheduleColumn::AcquisitionCost, true)),
                    Q(ScheduleCellText(line, ScheduleColumn::BusinessRatio, true)),
                    Q(MoneyZeroForm(small.share))},
                   1);
    }
    tabs_->addTab(smallAssets_,
                  QStringLiteral("少額減価償却資産 (%1)").arg(smallAssets_->rowCount()));

    leftOut_ = PlainList({QStringLiteral("資産名"), QStringLiteral("理由")}, tabs_);
    leftOut_->setObjectName(QStringLiteral("listLeftOut"));
    leftOut_->setColumnWidth(0, 260);
    for (const LeftOutAsset& asset : report_.leftOut()) {
        AddListRow(leftOut_, {Q(asset.name), Q(asset.reason)}, 2);
    }
    tabs_->addTab(leftOut_,
                  QStringLiteral("中間ファイルに項目のない資産 (%1)").arg(leftOut_->rowCount()));

    totals_ = new QLabel(TotalsText(report_), this);
    totals_->setObjectName(QStringLiteral("labelTotals"));
    layout->addWidget(totals_);

    auto* buttons = new QHBoxLayout;
    printButton_ = new QPushButton(QStringLiteral("印刷(&P)..."), this);
    printButton_->setObjectName(QStringLiteral("btnPrint"));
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
    table_->setFocus();
}

ScheduleViewDialog::~ScheduleViewDialog() = default;

void ScheduleViewDialog::printClicked() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SchedulePageLayout());
    printer.setDocName(QStringLiteral("減価償却費の計算"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    try {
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
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("PDF ﾌｧｲﾙ (*.pdf *.PDF)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(folder_);
    dialog.selectFile(Q(report_.header().tradeName) + QStringLiteral("_減価償却費の計算.pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    savePdf(dialog.selectedFiles().constFirst());
}

bool ScheduleViewDialog::savePdf(const QString& path) {
    try {
        WriteSchedulePdf(report_, path.toStdString());
        return true;
    } catch (const std::exception& error) {
        QMessageBox::warning(this, QStringLiteral("PDF保存"),
                             QStringLiteral("PDF ファイルを保存できませんでした。\n") + path +
                                 QStringLiteral("\n") + Q(FailureCause(error)));
        return false;
    }
}

} // namespace verda
