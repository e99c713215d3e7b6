// "内容の確認" as a window on a screen of 1366 × 768: every column of the
// schedule in sight, the columns filling the width as it changes, the whole
// text of a cut cell as its tooltip, the tab keys, and the small assets with
// their total.
#include "controls/screenshot.h"
#include "export/schedule_report.h"
#include "statement/register_fixture.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"
#include "support/when_modal.h"
#include "wizard/schedule_table_model.h"
#include "wizard/schedule_view_dialog.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace verda {
namespace {

namespace fs = std::filesystem;
using test::AssetSpec;

/// A register like a shop's: long names, long remarks, the widest dates
/// (平成 with a two-digit month), large amounts, and small assets. The
/// stored figures of the old assets are not those the calculation gives:
/// they give findings.
std::vector<AssetSpec> Register() {
    std::vector<AssetSpec> assets;
    const char* names[] = {"アパート（木造）", "POSレジ（リース）", "事務所棟（鉄骨造）",
                           "業務用冷凍庫", "軽自動車（ワゴン）"};
    for (int i = 1; i <= 14; ++i) {
        AssetSpec asset =
            test::StraightLineAsset(i, names[i % 5], 30000000 + 1000 * i, 16430000 + 1000 * i, 22);
        asset.SYUTODATE = Date::ymd(2001, 10, 1);
        asset.TEKIYO = "中小企業経営強化税制の適用を受けた設備（計画認定）";
        assets.push_back(asset);
    }
    assets.push_back(test::SmallAsset(90, "ノートパソコン", 198000, Date::ymd(2024, 2, 1)));
    assets.push_back(test::SmallAsset(91, "エアコン（事務所）", 250000, Date::ymd(2024, 6, 1)));
    return assets;
}

class ScheduleViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        context_.appFolders.logFolder = (folder_.path() / "log").string();
        fs::create_directories(context_.appFolders.logFolder);
        fs::create_directories(folder_.path() / "DATA");
        dm_ = std::make_unique<DataModule>(context_, ui_);
        test::RegisterFixture fixture(folder_.path() / "DATA" / "ztacc.fdb");
        fixture.insert(Register());
        fixture.openIn(*dm_, test::DataSetFacts2024(2));
        report_ = std::make_unique<ScheduleReport>(
            BuildScheduleReport(dm_->connections().dataSetTransaction(), dm_->errors(),
                                StatementFactsOf(test::DataSetFacts2024(2))));
    }
    void TearDown() override { dm_.reset(); }

    /// Every column of the schedule lies inside the table's visible width.
    static void expectEveryColumnInSight(const QTableView* table) {
        const int visible = table->viewport()->width();
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            SCOPED_TRACE("column " + std::to_string(column));
            const int left = table->columnViewportPosition(column);
            EXPECT_GE(left, 0);
            EXPECT_LE(left + table->columnWidth(column), visible);
            EXPECT_GT(table->columnWidth(column), 20);
        }
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    }

    test::TempFolder folder_;
    AppContext context_;
    test::RecordingInteraction ui_;
    std::unique_ptr<DataModule> dm_;
    std::unique_ptr<ScheduleReport> report_;
};

TEST_F(ScheduleViewWindow, EveryColumnInSightOnA1366By768Screen) {
    // The free area of such a screen under a panel of 40 pixels.
    const QRect available(0, 0, 1366, 728);
    const QSize size = ScheduleViewDialog::initialSize(available);
    EXPECT_LE(size.width(), available.width());
    EXPECT_LE(size.height(), available.height());
    EXPECT_GE(size.width(), 1300);

    ScheduleViewDialog view(*report_, QString::fromStdString(folder_.path().string()));
    // (The offscreen platform's screen is smaller: the view opened maximised.)
    view.setWindowState(Qt::WindowNoState);
    view.resize(size);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    SaveScreenshot(view, QStringLiteral("schedule-view-1366"));
    QTableView* table = view.scheduleTable();
    expectEveryColumnInSight(table);
    // The figures are never cut at this size.
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        for (int column = 0; column < kScheduleColumnCount; ++column) {
            if (IsNumericColumn(static_cast<ScheduleColumn>(column)) ||
                column == static_cast<int>(ScheduleColumn::AcquisitionMonth)) {
                EXPECT_FALSE(view.isCellCut(row, column))
                    << view.model()->index(row, column).data().toString().toStdString();
            }
        }
    }
    // The headings break where the form breaks them, not inside a parenthesis.
    EXPECT_EQ(view.model()
                  ->headerData(static_cast<int>(ScheduleColumn::ClosingBookValue), Qt::Horizontal)
                  .toString(),
              QStringLiteral("未償却残高\n（期末残高）"));

    // Widened, the columns grow with the window and 摘要 shows more.
    const int remarks = static_cast<int>(ScheduleColumn::Remarks);
    const int before = table->columnWidth(remarks);
    const int nameBefore = table->columnWidth(0);
    view.resize(size.width() + 300, size.height());
    QApplication::processEvents();
    EXPECT_GT(table->columnWidth(remarks), before);
    expectEveryColumnInSight(table);

    // A width the user gives a column is the one it wants from then on: back
    // at the first size it is wider than before, and everything is in sight.
    table->horizontalHeader()->resizeSection(0, table->columnWidth(0) + 120);
    view.resize(size);
    QApplication::processEvents();
    EXPECT_GT(table->columnWidth(0), nameBefore);
    expectEveryColumnInSight(table);
}

TEST_F(ScheduleViewWindow, ACutCellShowsItsWholeTextAsTooltip) {
    ScheduleViewDialog view(*report_, QString());
    view.setWindowState(Qt::WindowNoState);
    view.resize(900, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    QTableView* table = view.scheduleTable();
    const int remarks = static_cast<int>(ScheduleColumn::Remarks);
    const QModelIndex cut = view.model()->index(0, remarks);
    ASSERT_TRUE(view.isCellCut(0, remarks));
    const QRect rect = table->visualRect(cut);
    QHelpEvent tip(QEvent::ToolTip, rect.center(), table->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(table->viewport(), &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), cut.data().toString());
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));

    // A cell that shows its text whole has none.
    const QModelIndex whole = view.model()->index(0, static_cast<int>(ScheduleColumn::UsefulLife));
    ASSERT_FALSE(view.isCellCut(0, static_cast<int>(ScheduleColumn::UsefulLife)));
    const QRect wholeRect = table->visualRect(whole);
    QHelpEvent none(QEvent::ToolTip, wholeRect.center(),
                    table->viewport()->mapToGlobal(wholeRect.center()));
    QApplication::sendEvent(table->viewport(), &none);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ScheduleViewWindow, TabKeysAndTheSmallAssetsWithTheirTotal) {
    ScheduleViewDialog view(*report_, QString());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QTabWidget* tabs = view.tabs();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const struct {
        QKeyCombination keys;
        int tab;
    } steps[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},    {Qt::CTRL | Qt::Key_PageDown, 2},
        {Qt::CTRL | Qt::Key_Tab, 3},    {Qt::CTRL | Qt::Key_Tab, 0},
        {Qt::CTRL | Qt::Key_PageUp, 3}, {Qt::CTRL | Qt::Key_Backtab, 2},
        {Qt::ALT | Qt::Key_D, 0},       {Qt::ALT | Qt::Key_A, 1},
        {Qt::ALT | Qt::Key_L, 2},       {Qt::ALT | Qt::Key_K, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.keys).toString().toStdString());
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                : view.scheduleTable();
        QTest::keyClick(focus, step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_EQ(tabs->currentIndex(), step.tab);
    }
    for (int tab = 0; tab < tabs->count(); ++tab) {
        EXPECT_TRUE(tabs->tabText(tab).contains(QLatin1Char('&'))) << tab;
    }

    // The small assets of the period with separators and their total, the
    // statement's small-asset line.
    const SmallAssetTableModel* small = view.smallAssetModel();
    ASSERT_EQ(small->assetCount(), 2);
    ASSERT_EQ(small->rowCount(), 3);
    const int cost = static_cast<int>(SmallAssetColumn::AcquisitionCost);
    const int expense = static_cast<int>(SmallAssetColumn::ExpenseAmount);
    EXPECT_EQ(small->index(0, cost).data().toString(), QStringLiteral("198,000"));
    EXPECT_EQ(small->index(2, 0).data().toString(), QStringLiteral("計"));
    EXPECT_EQ(small->index(2, expense).data().toString(), QStringLiteral("448,000"));
    // One label for the totals row of the schedule.
    const ScheduleTableModel* model = view.model();
    const int last = model->rowCount() - 1;
    EXPECT_EQ(model->index(last, 0).data().toString(), QStringLiteral("計"));
    EXPECT_TRUE(model->index(last, ScheduleTableModel::kNoteColumn).data().toString().isEmpty());
    // The small assets are one line, named for what it is.
    EXPECT_EQ(model->index(last - 1, 0).data().toString(), QStringLiteral("少額減価償却資産"));
    EXPECT_EQ(model->headerData(last - 1, Qt::Vertical).toString(), QStringLiteral("15・16"));
}

// The findings of the check of the stored figures in a tab of their own,
// in the order of the rows: the asset, the rule and both amounts with
// separators, right-aligned and shown whole, the sentence, and what the list
// is.
TEST_F(ScheduleViewWindow, TheFindingsTabNamesTheAssetTheRuleAndBothAmounts) {
    const std::vector<StoredFigureFinding>& findings = report_->findings();
    ASSERT_GT(findings.size(), 1u);
    ScheduleViewDialog view(*report_, QString());
    view.resize(1366 - 16, 768 - 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QTabWidget* tabs = view.tabs();
    // (Alt+K is one of the tab keys of TabKeysAndTheSmallAssetsWithTheirTotal.)
    QTableWidget* list = view.findingsList();
    tabs->setCurrentWidget(list->parentWidget());
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()),
              QStringLiteral("確認事項 %1 件(&K)").arg(findings.size()));
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->rowCount(), static_cast<int>(findings.size()));
    for (int row = 0; row < list->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const StoredFigureFinding& finding = findings[static_cast<std::size_t>(row)];
        const auto cell = [&](FindingColumn column) {
            return list->item(row, static_cast<int>(column))->text().toStdString();
        };
        EXPECT_EQ(cell(FindingColumn::AssetName), finding.assetName);
        EXPECT_EQ(cell(FindingColumn::Rule), StoredFigureRuleName(finding.rule));
        EXPECT_EQ(cell(FindingColumn::StoredAmount), ScheduleAmountText(finding.stored, true));
        EXPECT_EQ(cell(FindingColumn::ExpectedAmount), ScheduleAmountText(finding.expected, true));
        EXPECT_EQ(cell(FindingColumn::Description), StoredFigureFindingSentence(finding));
        EXPECT_TRUE(
            list->item(row, static_cast<int>(FindingColumn::StoredAmount))->textAlignment() &
            Qt::AlignRight);
        for (const FindingColumn column :
             {FindingColumn::AssetName, FindingColumn::Rule, FindingColumn::StoredAmount,
              FindingColumn::ExpectedAmount}) {
            SCOPED_TRACE(static_cast<int>(column));
            const int c = static_cast<int>(column);
            // Wide enough for the text and inside the visible width.
            EXPECT_GE(list->columnWidth(c),
                      list->fontMetrics().horizontalAdvance(list->item(row, c)->text()) + 8);
            EXPECT_LE(list->columnViewportPosition(c) + list->columnWidth(c),
                      list->viewport()->width());
        }
        // The sentence wraps within its cell, whole.
        const int description = static_cast<int>(FindingColumn::Description);
        const QRect wrapped = list->fontMetrics().boundingRect(
            QRect(0, 0, list->columnWidth(description) - 8, 10000), Qt::TextWordWrap,
            list->item(row, description)->text());
        EXPECT_GE(list->rowHeight(row), wrapped.height());
    }
    // The amounts as a person reads them.
    EXPECT_NE(list->item(0, static_cast<int>(FindingColumn::StoredAmount))->text().indexOf(u','),
              -1);
    const QLabel* note = view.findChild<QLabel*>(QStringLiteral("labelFindingsNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(
        note->text().contains(QStringLiteral("中間ファイルの金額はこの確認によって変わりません")));
    SaveScreenshot(view, QStringLiteral("schedule-view-findings"));
}

// PDF保存's dialog proposes the client's file in the documents folder and
// shows the folder's contents wholly in Japanese: type, size and date.
TEST_F(ScheduleViewWindow, ThePdfSaveDialogIsJapanese) {
    const fs::path documents = folder_.path() / "書類 2025";
    fs::create_directories(documents / "決算");
    test::WriteBytes(documents / "見積.pdf", std::string(12345, 'x'));
    ScheduleViewDialog view(*report_, QString::fromStdString(documents.string()));
    EXPECT_EQ(view.proposedPdfPath().toStdString(),
              (documents / "山田商店_減価償却費の計算.pdf").string());
    struct Seen {
        QString selected;
        QStringList headings;
        QString folderType;
        QString size;
        QString modified;
    } seen;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        seen.selected = dialog->selectedFiles().value(0);
        QAbstractProxyModel* proxy = dialog->proxyModel();
        auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        const QString root = QString::fromStdString(documents.string());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return files->rowCount(files->index(root)) == 2; }, 5000));
        const QModelIndex folder = proxy->mapFromSource(
            files->index(QString::fromStdString((documents / "決算").string())));
        const QModelIndex file = proxy->mapFromSource(
            files->index(QString::fromStdString((documents / "見積.pdf").string())));
        for (int column = 0; column < 4; ++column) {
            seen.headings.append(proxy->headerData(column, Qt::Horizontal).toString());
        }
        seen.folderType = folder.siblingAtColumn(2).data().toString();
        seen.size = file.siblingAtColumn(1).data().toString();
        seen.modified = file.siblingAtColumn(3).data().toString();
        QApplication::processEvents();
        SaveScreenshot(*dialog, QStringLiteral("schedule-pdf-save-dialog"));
        dialog->reject();
    });
    view.pdfButton()->click();
    EXPECT_EQ(seen.selected.toStdString(), view.proposedPdfPath().toStdString());
    EXPECT_EQ(seen.headings, (QStringList{QStringLiteral("名前"), QStringLiteral("サイズ"),
                                          QStringLiteral("種類"), QStringLiteral("更新日時")}));
    EXPECT_EQ(seen.folderType, QStringLiteral("フォルダー"));
    EXPECT_EQ(seen.size, QStringLiteral("12.1 KB"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$"))
                    .match(seen.modified)
                    .hasMatch())
        << seen.modified.toStdString();
}

// 印刷 proposes, for printing to a file, the file PDF保存 proposes.
TEST_F(ScheduleViewWindow, PrintingToAFileProposesThePdfSaveFile) {
    const fs::path documents = folder_.path() / "書類";
    fs::create_directories(documents);
    ScheduleViewDialog view(*report_, QString::fromStdString(documents.string()));
    QString proposed;
    test::WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
            proposed = file->text();
        }
        SaveScreenshot(*dialog, QStringLiteral("schedule-print-dialog"));
        dialog->reject();
    });
    view.printButton()->click();
    EXPECT_EQ(proposed.toStdString(), view.proposedPdfPath().toStdString());
}

} // namespace
} // namespace verda
