#pragma once

#include <QPageLayout>
#include <memory>
#include <string>

class QGuiApplication;
class QPagedPaintDevice;

namespace verda {

class ScheduleReport;

/// The page of the printed schedule: A4 landscape, 10 mm margins.
QPageLayout SchedulePageLayout();

/// Paints the schedule on the pages of a printer or PDF writer as the
/// statement's depreciation section is filed:
///
/// - page 1 is the statement's form: its detail rows (11, or 12 on the
///   real-estate form) and the totals row "計". When the assets do not fit,
///   the first row reads "別紙参照" and the others stay empty, as on the
///   statement;
/// - then the continuation sheet (別紙) with every asset and the small-asset
///   line; each page ends with its subtotal ("小計") and the amounts carried
///   to the next page ("次頁へ繰越"), which the next page starts with
///   ("前頁より繰越"); the last page ends with the statement's total ("合計");
/// - then the list of small assets of the period with its total, and the
///   register assets that get no item of their own with the reason;
/// - last, when the check of the stored figures found anything, the
///   findings (確認事項) with the asset, the rule and both amounts.
///
/// Every page has the heading with the form, the client, the period and
/// "n / N 頁". No text is cut: a text too long for its cell is set smaller,
/// down to a readable floor, and wrapped within the cell, whose row grows.
/// Japanese text uses IPA Gothic. Returns the number of pages painted.
int PaintSchedule(const ScheduleReport& report, QPagedPaintDevice& device);

/// Writes the schedule as a PDF file (the fonts embedded), replacing the
/// file only once complete. Needs a Qt Gui application (see
/// `StartPagePainting`). Throws std::runtime_error with a Japanese message,
/// or FileError, when it cannot be written.
void WriteSchedulePdf(const ScheduleReport& report, const std::string& path);

/// For a program without windows that paints pages: a Qt Gui application on
/// Qt's offscreen platform, so that no display is needed. Returns null when
/// the program has an application object already. Keep the result while
/// pages are painted; create it on the main thread.
std::unique_ptr<QGuiApplication> StartPagePainting();

} // namespace verda
