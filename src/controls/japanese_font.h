#pragma once

#include <QFont>

namespace verda {

/// The proportional Japanese gothic face the program's windows are drawn in
/// ("ＭＳ Ｐゴシック" on Windows; the IPA P gothic here, with
/// other Japanese faces as fallback). Size in pixels.
QFont PGothicFont(int pixelSize);

/// The fixed-pitch Japanese gothic face ("ＭＳ ゴシック"; the IPA gothic here).
QFont GothicFont(int pixelSize);

} // namespace verda
