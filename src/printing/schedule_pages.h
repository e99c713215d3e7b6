#pragma once

#include <QPageLayout>
#include <string>

class QPagedPaintDevice;

namespace verda {

class ScheduleReport;

/// The page of the printed schedule: A4 landscape, 10 mm margins.
QPageLayout SchedulePageLayout();

/// Paints the schedule on the pages of a printer or PDF writer in the layout
/// of the statement's depreciation section: the heading with the form, the
/// client and the period on every page, the form's columns, the rows the
/// form holds and the totals on the first page, the rows beyond the form on
/// continuation pages, then the small assets of the period and the assets
/// without an item with their reasons. Japanese text uses IPA Gothic.
/// Returns the number of pages painted.
int PaintSchedule(const ScheduleReport& report, QPagedPaintDevice& device);

/// Writes the schedule as a PDF file (the fonts embedded), replacing the
/// file only once complete. Throws std::runtime_error with a Japanese
/// message, or FileError, when it cannot be written.
void WriteSchedulePdf(const ScheduleReport& report, const std::string& path);

} // namespace verda
