#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace verda {

class ScheduleReport;
class ScheduleTableModel;

/// "内容の確認": the depreciation schedule of the data set as the file will
/// carry it, before the file is written. The schedule's lines (rows of the
/// continuation sheet shaded, rows without an item marked with the reason)
/// and the totals, the small assets of the period, and the register assets
/// that get no item of their own with the reason for each. Esc and 閉じる
/// close it.
class ScheduleViewDialog : public QDialog {
    Q_OBJECT

public:
    /// `report` outlives the dialog; PDF files are offered in `folder` first.
    ScheduleViewDialog(const ScheduleReport& report, const QString& folder,
                       QWidget* parent = nullptr);
    ~ScheduleViewDialog() override;

    QLabel* heading() const { return heading_; }
    QLabel* problemLabel() const { return problem_; }
    QLabel* totalsLabel() const { return totals_; }
    QTabWidget* tabs() const { return tabs_; }
    QTableView* scheduleTable() const { return table_; }
    ScheduleTableModel* model() const { return model_; }
    QTableWidget* smallAssetList() const { return smallAssets_; }
    QTableWidget* leftOutList() const { return leftOut_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* pdfButton() const { return pdfButton_; }

    /// Writes the schedule as a PDF file; a failure is shown in a box.
    /// True when written.
    bool savePdf(const QString& path);

    /// The heading: "減価償却費の計算（一般用）　<client>　<period>".
    static QString HeadingText(const ScheduleReport& report);
    /// The line under the table: assets computed, items of the file and the
    /// statement's total amount included in necessary expenses.
    static QString TotalsText(const ScheduleReport& report);

private:
    const ScheduleReport& report_;
    QLabel* heading_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* totals_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* table_ = nullptr;
    ScheduleTableModel* model_ = nullptr;
    QTableWidget* smallAssets_ = nullptr;
    QTableWidget* leftOut_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* pdfButton_ = nullptr;
    QString folder_;

    void printClicked();
    void pdfClicked();
};

} // namespace verda
