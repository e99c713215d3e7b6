#pragma once

#include "wizard/folder_opener.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace verda {

class CellTipDelegate;
class ScheduleReport;
class ScheduleTableModel;
class SmallAssetTableModel;

/// "内容の確認": the depreciation schedule of the data set as the statement
/// and the file will carry it, before the file is written. Tabs: the
/// statement's lines with the file's item numbers and the totals row "計";
/// the small assets of the period with their total; the register assets
/// that get no item of their own with the reason for each; the findings of
/// the check of the stored figures (確認事項: asset, rule, both amounts). The schedule's
/// columns fill the width and can be resized; a cell too narrow for its
/// text shows it whole as a tooltip. Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab
/// / Ctrl+PgUp switch the tabs, Alt with a tab's letter chooses it. 印刷 and
/// PDF保存 propose the same file; Esc and 閉じる close the view.
class ScheduleViewDialog : public QDialog {
    Q_OBJECT

public:
    /// `report` outlives the dialog; PDF files are offered in `folder`.
    ScheduleViewDialog(const ScheduleReport& report, const QString& folder,
                       QWidget* parent = nullptr);
    ~ScheduleViewDialog() override;

    QLabel* heading() const { return heading_; }
    QLabel* problemLabel() const { return problem_; }
    QLabel* totalsLabel() const { return totals_; }
    QTabWidget* tabs() const { return tabs_; }
    QTableView* scheduleTable() const { return table_; }
    ScheduleTableModel* model() const { return model_; }
    QTableView* smallAssetTable() const { return smallAssets_; }
    SmallAssetTableModel* smallAssetModel() const { return smallAssetModel_; }
    QTableWidget* leftOutList() const { return leftOut_; }
    QTableWidget* findingsList() const { return findings_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* pdfButton() const { return pdfButton_; }
    /// The cells of the schedule table that do not show their whole text.
    bool isCellCut(int row, int column) const;

    /// How "フォルダを開く" shows a folder (the desktop's file manager).
    void setFolderOpener(FolderOpener opener) { folderOpener_ = std::move(opener); }

    /// Writes the schedule as a PDF file and says where (with "フォルダを開く");
    /// a failure is shown in a box. True when written.
    bool savePdf(const QString& path);

    /// The file 印刷 and PDF保存 propose: "<client>_減価償却費の計算.pdf" in
    /// the folder the view was given.
    QString proposedPdfPath() const;

    /// The heading: "減価償却費の計算（一般用）　<client>　<period>".
    static QString headingText(const ScheduleReport& report);
    /// The line under the tables: assets computed, items of the file and
    /// the statement's total amount included in necessary expenses.
    static QString totalsText(const ScheduleReport& report);
    /// The size the view opens at on a screen whose free area is
    /// `available`: wide enough for every column of the schedule at 1366
    /// pixels, never larger than the area.
    static QSize initialSize(const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTab(QWidget* page, const QString& title);
    void switchTab(int step);
    /// Sets the schedule's column widths so that they fill the table.
    void fitColumns();
    void printClicked();
    void pdfClicked();

    const ScheduleReport& report_;
    QLabel* heading_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* overflow_ = nullptr;
    QLabel* totals_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* table_ = nullptr;
    ScheduleTableModel* model_ = nullptr;
    CellTipDelegate* tips_ = nullptr;
    QTableView* smallAssets_ = nullptr;
    SmallAssetTableModel* smallAssetModel_ = nullptr;
    QTableWidget* leftOut_ = nullptr;
    QTableWidget* findings_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* pdfButton_ = nullptr;
    QString folder_;
    FolderOpener folderOpener_ = OpenFolderOnDesktop;
    /// The width each column of the schedule wants (its heading and the
    /// first rows' texts); the user's widths once they resize one.
    std::vector<int> wantedWidths_;
    bool fitting_ = false;
};

} // namespace verda
