// How long the operator waits between "内容の確認" and a schedule on screen
// once the schedule is computed (the computation itself is the export's and
// is measured by bench/export): the view over a register of 10,000 assets
// (or the sizes given) is built, shown and painted, then scrolled to its
// end, which hands over the remaining rows batch by batch. Medians of the
// rounds, on the platform QT_QPA_PLATFORM names (offscreen by default).
//
//     schedule_view_bench [ROUNDS] [SIZE...]        (default 5 rounds; 10000)

#include "export/depreciation_item.h"
#include "export/schedule_report.h"
#include "wizard/schedule_table_model.h"
#include "wizard/schedule_view_dialog.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace verda {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// A schedule of `count` straight-line assets, made by the item writer
/// without a document as the preview makes it.
ScheduleReport MakeReport(int count) {
    ScheduleReport report;
    DepreciationItemWriter writer(nullptr, Date::ymd(2025, 1, 1), RoundingMode::HalfAwayFromZero);
    report.attach(writer);
    for (int i = 1; i <= count; ++i) {
        ScheduleRow row;
        row.rateKind = RateGeneration::Rate200;
        row.assetName = "資産" + std::to_string(i);
        row.quantity = 1.0;
        row.acquisitionDate = Date::ymd(2020, 1 + i % 12, 1);
        row.acquisitionCost = Money::fromYen(100000 + i * 10);
        row.depreciationBase = Money::fromYen(100000 + i * 10);
        row.method = DepreciationMethod::StraightLine;
        row.usefulLife = 10;
        row.rate = 0.1;
        row.months = 12;
        row.ordinaryDepreciation = Money::fromYen(10000 + i);
        row.totalDepreciation = Money::fromYen(10000 + i);
        row.businessRatio = 100.0;
        row.expenseAmount = Money::fromYen(10000 + i);
        row.closingBookValue = Money::fromYen(50000 + i);
        row.remarks = "摘要 " + std::to_string(i);
        report.addMainRow(row);
    }
    report.detach();
    return report;
}

struct Figures {
    double open = 0;
    double scrollToEnd = 0;
};

Figures MeasureOnce(const ScheduleReport& report) {
    Figures figures;
    const auto start = Clock::now();
    ScheduleViewDialog view(report, QString());
    view.show();
    view.repaint();
    QApplication::processEvents();
    figures.open = Seconds(start);

    const auto scroll = Clock::now();
    QTableView* table = view.scheduleTable();
    // What the End key does, batch after batch, until every row is there.
    while (table->model()->canFetchMore({})) {
        table->scrollToBottom();
        QApplication::processEvents();
    }
    table->scrollToBottom();
    table->viewport()->repaint();
    figures.scrollToEnd = Seconds(scroll);
    return figures;
}

} // namespace
} // namespace verda

int main(int argc, char** argv) {
    using namespace verda;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int rounds = 5;
    std::vector<int> sizes = {10000};
    if (argc > 1) {
        rounds = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2) {
        sizes.clear();
        for (int i = 2; i < argc; ++i) {
            sizes.push_back(std::max(1, std::atoi(argv[i])));
        }
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::printf("%10s %14s %16s\n", "assets", "open (ms)", "to end (ms)");
    for (const int size : sizes) {
        const ScheduleReport report = MakeReport(size);
        MeasureOnce(report); // warm-up: fonts and styles
        std::vector<double> open;
        std::vector<double> toEnd;
        for (int i = 0; i < rounds; ++i) {
            const Figures figures = MeasureOnce(report);
            open.push_back(figures.open * 1000);
            toEnd.push_back(figures.scrollToEnd * 1000);
        }
        std::printf("%10d %14.1f %16.1f\n", size, Median(open), Median(toEnd));
    }
    std::printf("\nmedians of %d rounds after a warm-up; the view shows %d rows at first\n", rounds,
                ScheduleTableModel::kBatchRows);
    return 0;
}
