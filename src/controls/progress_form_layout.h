#pragma once

#include "controls/control_rect.h"

#include <optional>
#include <string>

namespace verda {

/// Where the text line of the progress window sits.
enum class LabelPosition { xlpRight, xlpBottom };

/// The layout of the progress window, without any window: client size,
/// animation, text line and cancel button, in pixels.
struct ProgressFormLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    ControlRect animation;
    ControlRect label;
    /// No value when the window has no cancel button.
    std::optional<ControlRect> cancelButton;

    /// Lays the window out at design size times scale (rounded to whole
    /// pixels). lineHeight is the height of one text line in the window's
    /// font, already in window pixels. Without a cancel button the
    /// animation and the text line are centred vertically.
    static ProgressFormLayout compute(LabelPosition position, bool cancelButton, int lineHeight,
                                      double scale = 1.0);

    /// The animation file to play: the name when such a file exists, else
    /// empty (a missing file means no animation, not a failure).
    static std::string checkedAnimationFile(const std::string& fileName);
};

} // namespace verda
