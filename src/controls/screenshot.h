#pragma once

#include <QString>

class QWidget;

namespace verda {

/// Name of the environment variable that names the screenshot folder.
inline constexpr const char* kScreenshotDirVariable = "VERDA_SCREENSHOT_DIR";

/// Saves a picture of the widget as "<name>.png" in the folder named by
/// VERDA_SCREENSHOT_DIR (created when missing), so the windows can be looked
/// at without a display. A window gets a plain title strip with its caption
/// above its client area. Returns the file written, or empty when the
/// variable is unset or the file could not be written.
QString SaveScreenshot(QWidget& widget, const QString& name);

} // namespace verda
