#include "printing/schedule_pages.h"

#include "export/export_text_format.h"
#include "export/schedule_files.h"
#include "export/schedule_report.h"
#include "platform/atomic_file.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <stdexcept>
#include <vector>

namespace verda {

namespace {

constexpr double kRowHeight = 13.0;
constexpr double kHeaderRowHeight = 26.0;
constexpr double kHeadingHeight = 44.0;
constexpr double kFooterHeight = 14.0;

/// Relative widths of the form's columns, in their order.
constexpr std::array<double, kScheduleColumnCount> kColumnWeights = {
    10.0, 3.5, 6.0, 6.5, 6.5, 6.0, 3.0, 3.5, 3.0, 6.5, 5.5, 6.5, 4.0, 6.5, 6.5, 8.0};

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A font of `points` on a painter scaled to points on a device of `dpi`.
QFont PrintFont(double points, double dpi, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setStyleHint(QFont::SansSerif);
    // The device's resolution scales the font and the painter once more.
    font.setPointSizeF(points * 72.0 / dpi);
    font.setBold(bold);
    return font;
}

/// One printed line: a schedule line, or a free text line of the lists
/// after the schedule.
struct PrintLine {
    const ScheduleLine* line = nullptr;
    QStringList cells;
};

struct Page {
    bool continuation = false;
    bool lists = false;
    std::vector<PrintLine> lines;
};

class SchedulePainter {
public:
    SchedulePainter(const ScheduleReport& report, QPagedPaintDevice& device)
        : report_(report), device_(device), totals_(ScheduleTotalsLine(report)) {}

    int paint() {
        QPainter painter;
        if (!painter.begin(&device_)) {
            throw std::runtime_error("印刷を開始できませんでした。");
        }
        const QRectF area = device_.pageLayout().paintRect(QPageLayout::Point);
        const double scale = device_.logicalDpiX() / 72.0;
        dpi_ = device_.logicalDpiY();
        painter.scale(scale, dpi_ / 72.0);
        width_ = area.width();
        height_ = area.height();
        double weightSum = 0;
        for (const double w : kColumnWeights) {
            weightSum += w;
        }
        double x = 0;
        for (std::size_t c = 0; c < kColumnWeights.size(); ++c) {
            columnX_[c] = x;
            columnWidth_[c] = width_ * kColumnWeights[c] / weightSum;
            x += columnWidth_[c];
        }
        const std::vector<Page> pages = layOut();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                device_.newPage();
            }
            paintPage(painter, pages[i], static_cast<int>(i) + 1, static_cast<int>(pages.size()));
        }
        painter.end();
        return static_cast<int>(pages.size());
    }

private:
    int rowsPerPage() const {
        return std::max(
            1, static_cast<int>((height_ - kHeadingHeight - kHeaderRowHeight - kFooterHeight) /
                                kRowHeight));
    }

    std::vector<Page> layOut() const {
        const auto perPage = static_cast<std::size_t>(rowsPerPage());
        std::vector<Page> pages;
        Page first;
        std::vector<PrintLine> beyond;
        for (const ScheduleLine& line : report_.lines()) {
            (line.beyondForm ? beyond : first.lines).push_back({&line, {}});
        }
        first.lines.push_back({&totals_, {}});
        // A first page longer than a page (no form limit known) runs on.
        auto addPaged = [&](std::vector<PrintLine>& lines, bool continuation, bool lists) {
            for (std::size_t at = 0; at < lines.size(); at += perPage) {
                Page page;
                page.continuation = continuation || (!lists && !pages.empty());
                page.lists = lists;
                const std::size_t end = std::min(lines.size(), at + perPage);
                page.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(at),
                                  lines.begin() + static_cast<std::ptrdiff_t>(end));
                pages.push_back(std::move(page));
            }
        };
        addPaged(first.lines, false, false);
        addPaged(beyond, true, false);

        std::vector<PrintLine> lists;
        if (!report_.smallAssets().empty()) {
            lists.push_back({nullptr, {QStringLiteral("【少額減価償却資産の明細】")}});
            lists.push_back({nullptr,
                             {QStringLiteral("資産名"), QStringLiteral("取得価額"),
                              QStringLiteral("事業専用割合"), QStringLiteral("算入額")}});
            for (const SmallAssetLine& small : report_.smallAssets()) {
                ScheduleLine line;
                line.row = small.row;
                lists.push_back({nullptr,
                                 {Q(small.row.AssetName),
                                  Q(ScheduleCellText(line, ScheduleColumn::AcquisitionCost, true)),
                                  Q(ScheduleCellText(line, ScheduleColumn::BusinessRatio, true)),
                                  Q(MoneyZeroForm(small.share))}});
            }
        }
        if (!report_.leftOut().empty()) {
            lists.push_back({nullptr, {QStringLiteral("【中間ファイルに項目のない資産】")}});
            for (const LeftOutAsset& asset : report_.leftOut()) {
                lists.push_back({nullptr, {Q(asset.name), Q(asset.reason)}});
            }
        }
        addPaged(lists, false, true);
        return pages;
    }

    void paintPage(QPainter& painter, const Page& page, int number, int count) const {
        painter.setPen(Qt::black);
        painter.setFont(PrintFont(12, dpi_, true));
        QString title = QStringLiteral("減価償却費の計算（") +
                        Q(StatementFormName(report_.form())) + QStringLiteral("）");
        if (page.continuation) {
            title += QStringLiteral("（続き）");
        }
        painter.drawText(QRectF(0, 0, width_, 18), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.setFont(PrintFont(9, dpi_));
        painter.drawText(QRectF(0, 20, width_, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("氏名　") + Q(report_.header().tradeName) +
                             QStringLiteral("　　期間　") + Q(SchedulePeriodText(report_)));
        painter.drawText(QRectF(0, 20, width_, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2 頁").arg(number).arg(count));
        double y = kHeadingHeight;
        if (page.lists) {
            paintLists(painter, page, y);
        } else {
            paintTable(painter, page, y);
        }
        if (!report_.problem().empty() && number == 1) {
            painter.setFont(PrintFont(8, dpi_));
            painter.drawText(QRectF(0, height_ - kFooterHeight, width_, kFooterHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, Q(report_.problem()));
        }
    }

    void paintTable(QPainter& painter, const Page& page, double y) const {
        painter.setFont(PrintFont(6.5, dpi_));
        for (std::size_t c = 0; c < kColumnWeights.size(); ++c) {
            const QRectF cell(columnX_[c], y, columnWidth_[c], kHeaderRowHeight);
            painter.fillRect(cell, QColor(0xee, 0xee, 0xee));
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextWordWrap,
                             Q(ScheduleColumnTitle(static_cast<ScheduleColumn>(c))));
        }
        y += kHeaderRowHeight;
        for (const PrintLine& printed : page.lines) {
            const ScheduleLine& line = *printed.line;
            const bool totals = line.kind == ScheduleLineKind::Totals;
            painter.setFont(PrintFont(7, dpi_, totals));
            const QFontMetricsF metrics(painter.font(), painter.device());
            for (std::size_t c = 0; c < kColumnWeights.size(); ++c) {
                const auto column = static_cast<ScheduleColumn>(c);
                const QRectF cell(columnX_[c], y, columnWidth_[c], kRowHeight);
                painter.drawRect(cell);
                const QRectF inner = cell.adjusted(2, 0, -2, 0);
                const QString text = metrics.elidedText(Q(ScheduleCellText(line, column, true)),
                                                        Qt::ElideRight, inner.width());
                painter.drawText(inner,
                                 (IsNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft) |
                                     Qt::AlignVCenter,
                                 text);
            }
            y += kRowHeight;
        }
    }

    void paintLists(QPainter& painter, const Page& page, double y) const {
        painter.setFont(PrintFont(8, dpi_));
        const std::array<double, 4> x = {0, width_ * 0.35, width_ * 0.5, width_ * 0.62};
        for (const PrintLine& printed : page.lines) {
            if (printed.cells.size() == 1) {
                painter.drawText(QRectF(0, y, width_, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 printed.cells.front());
            } else if (printed.cells.size() == 2) {
                painter.drawText(QRectF(x[0], y, x[1], kRowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, printed.cells[0]);
                painter.drawText(QRectF(x[1], y, width_ - x[1], kRowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, printed.cells[1]);
            } else {
                for (qsizetype c = 0; c < printed.cells.size() && c < 4; ++c) {
                    const double right =
                        c + 1 < 4 ? x[static_cast<std::size_t>(c) + 1] : width_ * 0.75;
                    painter.drawText(QRectF(x[static_cast<std::size_t>(c)], y,
                                            right - x[static_cast<std::size_t>(c)] - 6, kRowHeight),
                                     (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                     printed.cells[c]);
                }
            }
            y += kRowHeight;
        }
    }

    const ScheduleReport& report_;
    QPagedPaintDevice& device_;
    ScheduleLine totals_;
    double dpi_ = 72;
    double width_ = 0;
    double height_ = 0;
    std::array<double, kScheduleColumnCount> columnX_{};
    std::array<double, kScheduleColumnCount> columnWidth_{};
};

} // namespace

QPageLayout SchedulePageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

int PaintSchedule(const ScheduleReport& report, QPagedPaintDevice& device) {
    return SchedulePainter(report, device).paint();
}

void WriteSchedulePdf(const ScheduleReport& report, const std::string& path) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(SchedulePageLayout());
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("verda-rendo"));
        writer.setTitle(QStringLiteral("減価償却費の計算 ") + Q(report.header().tradeName));
        PaintSchedule(report, writer);
    }
    if (bytes.isEmpty()) {
        throw std::runtime_error("PDF を作成できませんでした。");
    }
    WriteFileAtomically(path,
                        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace verda
