#pragma once

#include <QFont>

namespace verda {

/// The proportional Japanese gothic face the program's windows are drawn in
/// (the IPA P gothic, standing for "ＭＳ Ｐゴシック", with other Japanese
/// faces as fallback). Size in pixels.
QFont PGothicFont(int pixelSize);

/// The fixed-pitch Japanese gothic face ("ＭＳ ゴシック"; the IPA gothic here).
QFont GothicFont(int pixelSize);

} // namespace verda
