/*
 * Turns a schedule report into printed pages, painted on any paged device or written out as a PDF.
 * PageMaker builds its tables from the report: the form always comes first, then a continuation
 * sheet when the lines overflow the form, then small-asset, left-out and findings tables when they
 * have rows. It measures every cell with the device's font metrics and turns each table into
 * Pages. The form always fits on one page; every other table is split with subtotals and carried
 * amounts. SchedulePainter takes the paint rectangle in points, gets the pages from a PageMaker
 * built on the same device and size, and draws the title, header, rows and notes of each page.
 * Measuring and painting both use that width and that dpi, so the row heights computed beforehand
 * are the ones drawn.
 */
#include "printing/schedule_pages.h"

#include "common/money.h"
#include "export/schedule_files.h"
#include "export/schedule_report.h"
#include "platform/atomic_file.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace verda {

namespace {

/// Sizes in points (the painter is scaled to points).
constexpr double kBodyPoints = 7.5;
/// Nothing is set smaller than this: what cannot be read is not printed.
constexpr double kFloorPoints = 6.0;
constexpr double kHeadingPoints = 6.5;
constexpr double kNotePoints = 7.0;
constexpr double kPointStep = 0.5;
/// A wrapped text takes at most this many lines before it is set smaller.
constexpr int kWrappedLines = 3;
// Rows and headers are never lower than these minimums, however small their text is set.
constexpr double kMinRowHeight = 14.0;
constexpr double kMinHeaderHeight = 24.0;
constexpr double kCellPadX = 2.0;
constexpr double kCellPadY = 1.5;
/// The page heading: title, client and period.
constexpr double kTitleHeight = 38.0;
// Space between a table and its notes, counted both by notesHeight and when painting.
constexpr double kNoteGap = 4.0;

// Uses the view's explicit length, so the text needs no terminating NUL.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A font of `points` on a painter scaled to points on a device of `dpi`.
QFont PrintFont(double points, double dpi, bool bold = false) {
    // Japanese-capable families are tried in the order listed, with the sans-serif hint as the
    // fallback.
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setStyleHint(QFont::SansSerif);
    // The device's resolution scales the font and the painter once more.
    font.setPointSizeF(points * 72.0 / dpi);
    font.setBold(bold);
    return font;
}

/// How a text is set in its cell: its size, whether and how it wraps, and
/// the height it takes.
struct TextFit {
    // Starts at the body size and is lowered in kPointStep steps by fit.
    double points = kBodyPoints;
    // 0 when the text stays on its own lines; otherwise the Qt wrap flag that paintRow ORs into
    // its drawing flags.
    int wrap = 0;
    // Text height without cell padding: one line spacing for empty text.
    double height = 0;
};

struct TableColumn {
    QString heading;
    /// Share of the page width.
    double weight = 1;
    // Numeric columns are right-aligned and shrink to the floor before they wrap.
    bool numeric = false;
    /// Every text of the column on one line is set in one size (figures
    /// and dates do not change size from row to row).
    bool uniform = false;
    /// The size of a uniform column once measured.
    double uniformPoints = kBodyPoints;
};

enum class RowKind : std::int32_t {
    Detail = 0,
    /// A line of sums: subtotal, carried amounts, total (bold, shaded).
    Sums = 1,
};

// One printed row. cells and fits are indexed by column and must have as many entries as the table
// has columns.
struct PrintedRow {
    RowKind kind = RowKind::Detail;
    QStringList cells;
    /// The amounts of the table's summed columns, in their order.
    std::vector<Money> amounts;
    /// Said under the table on the page the row lands on.
    QString footnote;
    // Filled by measureRow, one entry per column, and used by paintRow for size and wrapping.
    std::vector<TextFit> fits;
    // Includes the vertical padding; measureRow keeps it at least kMinRowHeight.
    double height = kMinRowHeight;
};

/// A table that runs over as many pages as it needs.
struct PrintedTable {
    /// The page heading's title.
    QString title;
    std::vector<TableColumn> columns;
    /// Columns whose amounts are summed: each page gets its subtotal and
    /// the amounts carried forward, the last one the total.
    std::vector<int> summedColumns;
    /// Column that holds the label of a line of sums.
    int labelColumn = 0;
    // The label of the last line of sums; the small-asset table replaces it.
    QString totalLabel = QStringLiteral("合計");
    std::vector<PrintedRow> rows;
    /// Said under the table on its last page.
    QStringList closingNotes;
};

// table points into PageMaker's tables_, so a Page is valid only while that PageMaker lives and
// until pages() is called again, which clears tables_.
struct Page {
    const PrintedTable* table = nullptr;
    std::vector<PrintedRow> rows;
    QStringList notes;
};

// The order must match ScheduleSummedColumns, because sumsRow places amounts[i] in column
// summedColumns[i].
std::vector<Money> ScheduleAmounts(const ScheduleLine& line) {
    return {line.row.ordinaryDepreciation, line.row.extraDepreciation, line.row.totalDepreciation,
            line.row.expenseAmount, line.row.closingBookValue};
}

// Built once on the first call; the same five columns whose amounts ScheduleAmounts gives.
const std::vector<int>& ScheduleSummedColumns() {
    static const std::vector<int> columns = {static_cast<int>(ScheduleColumn::OrdinaryDepreciation),
                                             static_cast<int>(ScheduleColumn::ExtraDepreciation),
                                             static_cast<int>(ScheduleColumn::TotalDepreciation),
                                             static_cast<int>(ScheduleColumn::ExpenseAmount),
                                             static_cast<int>(ScheduleColumn::ClosingBookValue)};
    return columns;
}

/// The form's columns with their share of the width.
std::vector<TableColumn> ScheduleColumns() {
    // The amounts wide enough for a total of hundreds of millions in bold.
    constexpr std::array<double, kScheduleColumnCount> weights = {76, 32, 56, 54, 54, 56, 22, 42,
                                                                  30, 56, 46, 56, 36, 56, 58, 80};
    // Figures and the acquisition month become uniform columns, so every row of each is set in one
    // size.
    std::vector<TableColumn> columns;
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        const auto column = static_cast<ScheduleColumn>(c);
        columns.push_back({Q(ScheduleColumnHeading(column)), weights[static_cast<std::size_t>(c)],
                           IsNumericColumn(column),
                           IsNumericColumn(column) || column == ScheduleColumn::AcquisitionMonth});
    }
    return columns;
}

// A totals line becomes a Sums row (bold and shaded); every cell text comes from ScheduleCellText.
PrintedRow ScheduleRowOf(const ScheduleLine& line) {
    PrintedRow row;
    row.kind = line.kind == ScheduleLineKind::Totals ? RowKind::Sums : RowKind::Detail;
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        row.cells.append(Q(ScheduleCellText(line, static_cast<ScheduleColumn>(c), true)));
    }
    row.amounts = ScheduleAmounts(line);
    // Only a non-empty note makes a footnote, prefixed with the asset's name.
    if (const std::string note = ScheduleLineNote(line); !note.empty()) {
        row.footnote =
            QStringLiteral("※ ") + Q(line.row.assetName) + QStringLiteral("：") + Q(note);
    }
    return row;
}

// Blank cells, one per column, so every per-column index in measureRow and paintRow stays in
// range.
PrintedRow EmptyRow(std::size_t columns) {
    PrintedRow row;
    for (std::size_t c = 0; c < columns; ++c) {
        row.cells.append(QString());
    }
    return row;
}

/// Lays the report out in pages: every text measured on the device, every
/// row as high as its tallest cell, the tables split where a page is full.
class PageMaker {
public:
    // width and height are the paint area in points; dpi is the device's vertical logical
    // resolution.
    PageMaker(const ScheduleReport& report, QPaintDevice& device, double width, double height)
        : report_(report), device_(device), dpi_(device.logicalDpiY()), width_(width),
          height_(height) {}

    // Builds every table in print order, then measures and paginates each one. Calling it again
    // clears tables_ and invalidates the earlier pages.
    std::vector<Page> pages() {
        tables_.clear();
        // At most five tables are added, one per builder below.
        tables_.reserve(5);
        formTable();
        // The same test formTable uses, so the continuation sheet appears exactly when the form
        // refers to it.
        const bool overflow = report_.overflow() || report_.statementLineCount() > formRows();
        if (overflow) {
            continuationTable();
        }
        smallAssetTable();
        leftOutTable();
        findingsTable();
        std::vector<Page> pages;
        for (PrintedTable& table : tables_) {
            measure(table);
            // The form is told apart by address, since formTable always pushes the first table.
            const bool form = &table == &tables_.front();
            // The form gets one page through formPage; the other tables go through paginate.
            for (Page& page : form ? std::vector<Page>{formPage(table)} : paginate(table)) {
                pages.push_back(std::move(page));
            }
        }
        return pages;
    }

    /// The widths of a table's columns in points.
    std::vector<double> widths(const PrintedTable& table) const {
        // Each column gets width times its weight over the sum. In the left-out table, on a
        // 785-point width, weights 160 and 440 of 600 give about 209 and 576 points.
        double sum = 0;
        for (const TableColumn& column : table.columns) {
            sum += column.weight;
        }
        std::vector<double> widths;
        for (const TableColumn& column : table.columns) {
            widths.push_back(width_ * column.weight / sum);
        }
        return widths;
    }

    double dpi() const { return dpi_; }

private:
    // At least one row, so the form keeps one line even when the report has no detail rows.
    std::size_t formRows() const { return std::max<std::size_t>(report_.detailRows(), 1); }

    // The form name in brackets, with an optional part after a full-width space.
    QString title(const char* part = nullptr) const {
        QString text = QStringLiteral("減価償却費の計算（") + Q(StatementFormName(report_.form())) +
                       QStringLiteral("）");
        if (part != nullptr) {
            text += QStringLiteral("　") + QString::fromUtf8(part);
        }
        return text;
    }

    /// Page 1: the statement's own rows.
    void formTable() {
        PrintedTable table;
        table.title = title();
        table.columns = ScheduleColumns();
        const std::size_t rows = formRows();
        // On overflow the form gets a single row that refers to the continuation sheet, plus the
        // report's overflow note; otherwise it gets each statement line.
        const bool overflow = report_.overflow() || report_.statementLineCount() > rows;
        if (overflow) {
            PrintedRow first = EmptyRow(table.columns.size());
            first.cells[0] = QStringLiteral("別紙参照");
            table.rows.push_back(first);
            table.closingNotes.append(QStringLiteral("※ ") + Q(ScheduleOverflowNote(report_)));
        } else {
            for (std::size_t i = 0; i < report_.statementLineCount(); ++i) {
                table.rows.push_back(ScheduleRowOf(report_.statementLine(i)));
            }
        }
        // Padded with blank rows up to the form's row count.
        while (table.rows.size() < rows) {
            table.rows.push_back(EmptyRow(table.columns.size()));
        }
        // The totals line comes from the report and is always last. The form has no summedColumns,
        // so no sums rows are added to it.
        table.rows.push_back(ScheduleRowOf(ScheduleTotalsLine(report_)));
        // Set only when the report names a problem.
        if (!report_.problem().empty()) {
            table.closingNotes.append(QStringLiteral("※ ") + Q(report_.problem()));
        }
        tables_.push_back(std::move(table));
    }

    /// The continuation sheet: every line, carried from page to page.
    void continuationTable() {
        PrintedTable table;
        table.title = title("別紙");
        table.columns = ScheduleColumns();
        // Unlike the form, this sheet is summed, so paginate adds subtotals and carried amounts.
        table.summedColumns = ScheduleSummedColumns();
        for (std::size_t i = 0; i < report_.statementLineCount(); ++i) {
            table.rows.push_back(ScheduleRowOf(report_.statementLine(i)));
        }
        tables_.push_back(std::move(table));
    }

    void smallAssetTable() {
        // The table is left out when there are no small assets.
        if (report_.smallAssets().empty()) {
            return;
        }
        PrintedTable table;
        table.title = QStringLiteral("少額減価償却資産の明細（措法28の2）");
        const std::array<double, kSmallAssetColumnCount> weights = {200, 70, 80, 60, 90};
        for (int c = 0; c < kSmallAssetColumnCount; ++c) {
            const auto column = static_cast<SmallAssetColumn>(c);
            table.columns.push_back({Q(SmallAssetColumnTitle(column)),
                                     weights[static_cast<std::size_t>(c)], IsNumericColumn(column),
                                     IsNumericColumn(column)});
        }
        // Same order as the row's amounts below: acquisition cost, then expense amount.
        table.summedColumns = {static_cast<int>(SmallAssetColumn::AcquisitionCost),
                               static_cast<int>(SmallAssetColumn::ExpenseAmount)};
        table.totalLabel = QStringLiteral("計");
        for (const SmallAssetLine& small : report_.smallAssets()) {
            PrintedRow row;
            for (int c = 0; c < kSmallAssetColumnCount; ++c) {
                row.cells.append(
                    Q(SmallAssetCellText(small, static_cast<SmallAssetColumn>(c), true)));
            }
            row.amounts = {small.row.acquisitionCost, small.row.expenseAmount};
            table.rows.push_back(std::move(row));
        }
        // Always the closing note of this table.
        table.closingNotes.append(
            QStringLiteral("※ 計の本年分の必要経費算入額は、減価償却費の計算の少額減価償却資産の行"
                           "の金額です。"));
        tables_.push_back(std::move(table));
    }

    void leftOutTable() {
        if (report_.leftOut().empty()) {
            return;
        }
        PrintedTable table;
        table.title = QStringLiteral("中間ファイルに項目のない資産");
        // Neither column is numeric or uniform, so long reasons wrap.
        table.columns = {{QStringLiteral("資産名"), 160, false},
                         {QStringLiteral("理由"), 440, false}};
        for (const LeftOutAsset& asset : report_.leftOut()) {
            PrintedRow row;
            row.cells = QStringList{Q(asset.name), Q(asset.reason)};
            table.rows.push_back(std::move(row));
        }
        tables_.push_back(std::move(table));
    }

    /// The findings of the check of the stored figures, on pages of their
    /// own after everything the file carries.
    void findingsTable() {
        if (report_.findings().empty()) {
            return;
        }
        PrintedTable table;
        table.title = QStringLiteral("確認事項");
        const std::array<double, kFindingColumnCount> weights = {150, 70, 80, 80, 320};
        for (int c = 0; c < kFindingColumnCount; ++c) {
            const auto column = static_cast<FindingColumn>(c);
            table.columns.push_back({Q(FindingColumnTitle(column)),
                                     weights[static_cast<std::size_t>(c)], IsNumericColumn(column),
                                     IsNumericColumn(column)});
        }
        for (const StoredFigureFinding& finding : report_.findings()) {
            PrintedRow row;
            for (int c = 0; c < kFindingColumnCount; ++c) {
                row.cells.append(Q(FindingCellText(finding, static_cast<FindingColumn>(c), true)));
            }
            table.rows.push_back(std::move(row));
        }
        // Placed under the findings table on its last page.
        table.closingNotes.append(QStringLiteral("※ ") + Q(FindingsNote()));
        tables_.push_back(std::move(table));
    }

    // Puts label in the label column and each amounts[i] in summedColumns[i], so amounts needs at
    // least as many entries as summedColumns. The row is measured at once with the table's current
    // uniform sizes.
    PrintedRow sumsRow(const PrintedTable& table, const QString& label,
                       const std::vector<Money>& amounts) const {
        PrintedRow row = EmptyRow(table.columns.size());
        row.kind = RowKind::Sums;
        row.cells[table.labelColumn] = label;
        for (std::size_t i = 0; i < table.summedColumns.size(); ++i) {
            row.cells[table.summedColumns[i]] = Q(ScheduleAmountText(amounts[i], true));
        }
        row.amounts = amounts;
        measureRow(table, row);
        return row;
    }

    // Tries three ways in turn and returns the first that fits. First each line on its own: a
    // number down to 6.0, a text down to one point under base. Then word-wrapped in at most three
    // lines, down to 6.0. Last, broken anywhere at 6.0. A 7.5-point number that is too wide tries
    // 7.0, 6.5 and 6.0; a text tries only 7.0 and 6.5 before wrapping.
    TextFit fit(const QString& text, double width, bool numeric, bool bold, double base) const {
        TextFit result;
        result.points = base;
        const QFontMetricsF plain(PrintFont(base, dpi_, bold), &device_);
        // An empty text takes one line height at the base size.
        result.height = plain.lineSpacing();
        if (text.isEmpty()) {
            return result;
        }
        // Explicit line breaks are kept, and each line is measured on its own.
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto fitsOnItsLines = [&](const QFontMetricsF& metrics) {
            for (const QString& line : lines) {
                if (metrics.horizontalAdvance(line) > width) {
                    return false;
                }
            }
            return true;
        };
        // On its own lines, set smaller when needed: a number all the way to
        // the floor (it is never broken), a text by a point at most...
        const double oneLineFloor = numeric ? kFloorPoints : std::max(kFloorPoints, base - 1.0);
        // The tiny tolerance keeps the floor itself among the sizes tried.
        for (double points = base; points >= oneLineFloor - 1e-9; points -= kPointStep) {
            const QFontMetricsF metrics(PrintFont(points, dpi_, bold), &device_);
            if (fitsOnItsLines(metrics)) {
                result.points = points;
                result.height = metrics.lineSpacing() * static_cast<double>(lines.size());
                return result;
            }
        }
        // ... then wrapped within the cell, smaller as far as the floor.
        for (double points = base; points >= kFloorPoints - 1e-9; points -= kPointStep) {
            const QFontMetricsF metrics(PrintFont(points, dpi_, bold), &device_);
            const QRectF bounds =
                metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
            // Lines in use follow from the wrapped height over one line spacing; the 0.5 allows
            // for rounding.
            const double lineCount = bounds.height() / metrics.lineSpacing();
            // A word longer than the width cannot be wrapped and widens the bounds, so a wider
            // result is rejected here.
            if (bounds.width() <= width + 0.01 && lineCount <= kWrappedLines + 0.5) {
                result.points = points;
                result.wrap = Qt::TextWordWrap;
                result.height = bounds.height();
                return result;
            }
        }
        // A word longer than the cell: broken anywhere, at the floor, with
        // as many lines as it takes.
        const QFontMetricsF metrics(PrintFont(kFloorPoints, dpi_, bold), &device_);
        result.points = kFloorPoints;
        result.wrap = Qt::TextWrapAnywhere;
        result.height =
            metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWrapAnywhere, text).height();
        return result;
    }

    // Bold for Sums rows; a uniform column uses its measured size as base. The height is the
    // tallest cell plus the padding, at least 14: a tallest cell of 30 gives 33, one of 9 gives
    // 14.
    void measureRow(const PrintedTable& table, PrintedRow& row) const {
        const std::vector<double> columnWidths = widths(table);
        row.fits.clear();
        double tallest = 0;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const TableColumn& column = table.columns[c];
            const TextFit cellFit =
                fit(row.cells[static_cast<qsizetype>(c)], columnWidths[c] - 2 * kCellPadX,
                    column.numeric, row.kind == RowKind::Sums,
                    column.uniform ? column.uniformPoints : kBodyPoints);
            tallest = std::max(tallest, cellFit.height);
            row.fits.push_back(cellFit);
        }
        row.height = std::max(kMinRowHeight, tallest + 2 * kCellPadY);
    }

    // First measures at the start sizes, then takes each uniform column's size from those fits,
    // then measures every row again at that size.
    void measure(PrintedTable& table) {
        for (PrintedRow& row : table.rows) {
            measureRow(table, row);
        }
        // A uniform column takes the size its widest one-line text needs,
        // the bold total (the largest amounts) among them.
        std::vector<PrintedRow> measured = table.rows;
        if (!table.summedColumns.empty()) {
            std::vector<Money> total(table.summedColumns.size());
            for (const PrintedRow& row : table.rows) {
                // Rows without amounts, such as blank or left-out rows, add nothing.
                for (std::size_t i = 0; i < total.size() && i < row.amounts.size(); ++i) {
                    total[i] += row.amounts[i];
                }
            }
            // Only summed tables get this trial total row; the form's totals line is already one
            // of its rows.
            measured.push_back(sumsRow(table, table.totalLabel, total));
        }
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (!table.columns[c].uniform) {
                continue;
            }
            double points = kBodyPoints;
            for (const PrintedRow& row : measured) {
                // Only unwrapped fits count. Fits of 7.5, 7.0 and a wrapped 6.0 set the column at
                // 7.0.
                if (row.fits[c].wrap == 0) {
                    points = std::min(points, row.fits[c].points);
                }
            }
            table.columns[c].uniformPoints = points;
        }
        // Second pass so every cell of a uniform column takes the shared size, and heights match
        // what is painted.
        for (PrintedRow& row : table.rows) {
            measureRow(table, row);
        }
    }

public:
    /// The heading row of a table.
    PrintedRow headerRow(const PrintedTable& table) const {
        PrintedRow row;
        const std::vector<double> columnWidths = widths(table);
        double tallest = 0;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            row.cells.append(table.columns[c].heading);
            const TextFit cellFit = fit(table.columns[c].heading, columnWidths[c] - 2 * kCellPadX,
                                        false, false, kHeadingPoints);
            tallest = std::max(tallest, cellFit.height);
            row.fits.push_back(cellFit);
        }
        row.height = std::max(kMinHeaderHeight, tallest + 2 * kCellPadY);
        return row;
    }

    /// The height notes take under a table.
    double notesHeight(const QStringList& notes) const {
        if (notes.isEmpty()) {
            return 0;
        }
        const QFontMetricsF metrics(PrintFont(kNotePoints, dpi_), &device_);
        double height = kNoteGap;
        for (const QString& note : notes) {
            height +=
                metrics.boundingRect(QRectF(0, 0, width_, 1e6), Qt::TextWordWrap, note).height();
        }
        return height;
    }

private:
    /// The rows of the form on one page, however tall they grow.
    Page formPage(const PrintedTable& table) const {
        Page page;
        page.table = &table;
        page.rows = table.rows;
        page.notes = table.closingNotes;
        for (const PrintedRow& row : table.rows) {
            if (!row.footnote.isEmpty()) {
                page.notes.prepend(row.footnote);
            }
        }
        return page;
    }

    // The body is the page height less the title and the header row, which is repainted on every
    // page.
    std::vector<Page> paginate(const PrintedTable& table) const {
        const double body = height_ - kTitleHeight - headerRow(table).height;
        const bool summed = !table.summedColumns.empty();
        const std::vector<Money> zero(table.summedColumns.size());
        // Adds element by element over the shorter length; sums is taken by value and returned.
        const auto added = [](std::vector<Money> sums, const std::vector<Money>& more) {
            for (std::size_t i = 0; i < sums.size() && i < more.size(); ++i) {
                sums[i] += more[i];
            }
            return sums;
        };
        std::vector<Money> total = zero;
        for (const PrintedRow& row : table.rows) {
            total = added(total, row.amounts);
        }
        // One page when everything fits with the total line.
        {
            // Here the closing notes come first and the footnotes follow them.
            double used = 0;
            QStringList notes = table.closingNotes;
            for (const PrintedRow& row : table.rows) {
                used += row.height;
                if (!row.footnote.isEmpty()) {
                    notes.append(row.footnote);
                }
            }
            const PrintedRow totalRow = sumsRow(table, table.totalLabel, total);
            // The total row is counted only when the table is summed.
            if (used + (summed ? totalRow.height : 0) + notesHeight(notes) <= body) {
                Page page;
                page.table = &table;
                page.rows = table.rows;
                if (summed) {
                    page.rows.push_back(totalRow);
                }
                page.notes = notes;
                return {page};
            }
        }
        std::vector<Page> pages;
        std::vector<Money> carried = zero;
        std::size_t next = 0;
        // The total row's height stands for each closing sums line, since it holds the largest
        // amounts.
        const double sumsHeight = summed ? sumsRow(table, table.totalLabel, total).height : 0;
        // Makes at least one page even when the table has no rows; the break below ends the loop
        // then.
        while (next < table.rows.size() || pages.empty()) {
            Page page;
            page.table = &table;
            double used = 0;
            // Every page after the first opens with the amounts carried from the page before.
            if (summed && !pages.empty()) {
                page.rows.push_back(sumsRow(table, QStringLiteral("前頁より繰越"), carried));
                used += page.rows.back().height;
            }
            std::vector<Money> pageSums = zero;
            QStringList notes;
            const std::size_t first = next;
            // Closing lines: the subtotal and the carried amounts or the total.
            const double closing = summed ? 2 * sumsHeight : 0;
            while (next < table.rows.size()) {
                const PrintedRow& row = table.rows[next];
                QStringList withNote = notes;
                if (!row.footnote.isEmpty()) {
                    withNote.append(row.footnote);
                }
                // The closing notes are counted with the last row, so that row moves to a new page
                // if they would not fit.
                const bool last = next + 1 == table.rows.size();
                if (last) {
                    withNote.append(table.closingNotes);
                }
                // A page always takes at least one row, even one taller than the body, so the loop
                // always moves on.
                if (next > first && used + row.height + closing + notesHeight(withNote) > body) {
                    break;
                }
                used += row.height;
                page.rows.push_back(row);
                pageSums = added(pageSums, row.amounts);
                notes = withNote;
                ++next;
            }
            // Adds the closing notes when no row brought them in, as with a table that has no
            // rows; the contains test keeps them from being added twice.
            if (next == table.rows.size() && !table.closingNotes.isEmpty() &&
                !notes.contains(table.closingNotes.constFirst())) {
                notes.append(table.closingNotes);
            }
            // Rows of 100 and 200 on page 1 and 50 on page 2 give subtotal 300 and carried 300,
            // then carried 300, subtotal 50 and total 350.
            carried = added(carried, pageSums);
            if (summed) {
                page.rows.push_back(sumsRow(table, QStringLiteral("小計"), pageSums));
                // Carried forward while rows remain; on the last page the running sum is labelled
                // as the total.
                page.rows.push_back(sumsRow(table,
                                            next < table.rows.size() ? QStringLiteral("次頁へ繰越")
                                                                     : table.totalLabel,
                                            carried));
            }
            page.notes = notes;
            pages.push_back(std::move(page));
            if (table.rows.empty()) {
                break;
            }
        }
        return pages;
    }

    // The report and the device must outlive the PageMaker.
    const ScheduleReport& report_;
    QPaintDevice& device_;
    double dpi_;
    double width_;
    double height_;
    std::vector<PrintedTable> tables_;
};

// Paints the pages from a PageMaker on its device, one device page per Page.
class SchedulePainter {
public:
    SchedulePainter(const ScheduleReport& report, QPagedPaintDevice& device)
        : report_(report), device_(device) {}

    int paint() {
        // The paint rectangle in points gives the sizes for both measuring and painting.
        const QRectF area = device_.pageLayout().paintRect(QPageLayout::Point);
        width_ = area.width();
        height_ = area.height();
        PageMaker maker(report_, device_, width_, height_);
        const std::vector<Page> pages = maker.pages();
        QPainter painter;
        // Begins only after all pages are laid out; a device that fails to begin throws.
        if (!painter.begin(&device_)) {
            throw std::runtime_error("印刷を開始できませんでした。");
        }
        // The same dpi PageMaker measured with, so fonts come out the size that was measured.
        dpi_ = maker.dpi();
        // Painter units become points: at 600 dpi both axes scale by about 8.33.
        painter.scale(device_.logicalDpiX() / 72.0, dpi_ / 72.0);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // Each page after the first starts a new device page.
                device_.newPage();
            }
            paintPage(painter, maker, pages[i], static_cast<int>(i) + 1,
                      static_cast<int>(pages.size()));
        }
        painter.end();
        return static_cast<int>(pages.size());
    }

private:
    // Title in bold 12 points, then the name and period line with the page count on the right,
    // then the header and rows from y = 38 and the notes below them.
    void paintPage(QPainter& painter, const PageMaker& maker, const Page& page, int number,
                   int count) const {
        painter.setPen(Qt::black);
        painter.setFont(PrintFont(12, dpi_, true));
        painter.drawText(QRectF(0, 0, width_, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         page.table->title);
        painter.setFont(PrintFont(9, dpi_));
        painter.drawText(QRectF(0, 20, width_, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("氏名　") + Q(report_.header().tradeName) +
                             QStringLiteral("　　期間　") + Q(SchedulePeriodText(report_)));
        painter.drawText(QRectF(0, 20, width_, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2 頁").arg(number).arg(count));
        const std::vector<double> widths = maker.widths(*page.table);
        double y = kTitleHeight;
        // Rebuilt here exactly as paginate measured it, so the body height still matches.
        const PrintedRow header = maker.headerRow(*page.table);
        paintRow(painter, *page.table, widths, header, y, true);
        y += header.height;
        for (const PrintedRow& row : page.rows) {
            paintRow(painter, *page.table, widths, row, y, false);
            y += row.height;
        }
        if (!page.notes.isEmpty()) {
            y += kNoteGap;
            painter.setFont(PrintFont(kNotePoints, dpi_));
            for (const QString& note : page.notes) {
                // Each note is measured, then drawn in a box of that height, which is how
                // notesHeight counted it.
                const QRectF bounds = painter.boundingRect(QRectF(0, y, width_, 1e6),
                                                           Qt::AlignLeft | Qt::TextWordWrap, note);
                painter.drawText(QRectF(0, y, width_, bounds.height()),
                                 Qt::AlignLeft | Qt::TextWordWrap, note);
                y += bounds.height();
            }
        }
    }

    // Header cells are shaded darker than sums cells, and every cell is outlined in 0.4 points.
    // Header text is centred, numeric text is right-aligned, and other text is left-aligned.
    void paintRow(QPainter& painter, const PrintedTable& table, const std::vector<double>& widths,
                  const PrintedRow& row, double y, bool header) const {
        double x = 0;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const QRectF cell(x, y, widths[c], row.height);
            if (header) {
                painter.fillRect(cell, QColor(0xee, 0xee, 0xee));
            } else if (row.kind == RowKind::Sums) {
                painter.fillRect(cell, QColor(0xf4, 0xf4, 0xf4));
            }
            painter.setPen(QPen(Qt::black, 0.4));
            painter.drawRect(cell);
            const TextFit& cellFit = row.fits[c];
            // The size and wrap flag come from the cell's fit; sums rows are bold, as they were
            // measured.
            painter.setFont(PrintFont(cellFit.points, dpi_, row.kind == RowKind::Sums));
            Qt::Alignment align = Qt::AlignVCenter;
            if (header) {
                align |= Qt::AlignHCenter;
            } else {
                align |= table.columns[c].numeric ? Qt::AlignRight : Qt::AlignLeft;
            }
            painter.drawText(cell.adjusted(kCellPadX, kCellPadY, -kCellPadX, -kCellPadY),
                             static_cast<int>(align) | cellFit.wrap,
                             row.cells[static_cast<qsizetype>(c)]);
            x += widths[c];
        }
    }

    const ScheduleReport& report_;
    QPagedPaintDevice& device_;
    double dpi_ = 72;
    double width_ = 0;
    double height_ = 0;
};

} // namespace

// A4 landscape with 10 mm margins on all sides.
QPageLayout SchedulePageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// Returns the number of pages painted.
int PaintSchedule(const ScheduleReport& report, QPagedPaintDevice& device) {
    return SchedulePainter(report, device).paint();
}

// Needs a QGuiApplication, otherwise it throws. It renders the PDF into memory and writes the file
// only after the whole PDF has been made.
void WriteSchedulePdf(const ScheduleReport& report, const std::string& path) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw std::runtime_error("PDF を作成する準備ができていません。");
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(SchedulePageLayout());
        // At 600 dpi, 72 points of layout span 600 device units.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("連動ﾃﾞｰﾀの作成"));
        writer.setTitle(QStringLiteral("減価償却費の計算 ") + Q(report.header().tradeName));
        PaintSchedule(report, writer);
    }
    // Nothing produced throws, and no file is written.
    if (bytes.isEmpty()) {
        throw std::runtime_error("PDF を作成できませんでした。");
    }
    WriteFileAtomically(path,
                        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Creates an offscreen QGuiApplication only when no application exists yet, and returns nullptr
// otherwise. The caller owns what is returned and keeps it while painting.
std::unique_ptr<QGuiApplication> StartPagePainting() {
    if (QCoreApplication::instance() != nullptr) {
        return nullptr;
    }
    // The arguments live as long as the application; "-platform offscreen"
    // needs no display and leaves the environment alone.
    static int argc = 3;
    static char name[] = "verda-export";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    // Ends with a null entry, as argv does.
    static char* argv[] = {name, option, platform, nullptr};
    // What the platform says while it starts (no runtime folder of the
    // desktop, for one) is no concern of a batch program's user.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", qPrintable(message));
            }
        });
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    // The earlier handler is back once the application exists, so later messages go through it
    // again.
    qInstallMessageHandler(previous);
    return app;
}

} // namespace verda
