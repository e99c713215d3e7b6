/*
 * Computes the progress window's pixel geometry by multiplying fixed design coordinates by a
 * scale, and checks that an animation file exists before it is used.
 */
#include "controls/progress_form_layout.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace verda {

namespace {

constexpr int kClientWidth = 380;
constexpr int kClientHeight = 100;

int Scaled(int length, double scale) {
    // Rounds to the nearest pixel, with halves away from zero: 32 at scale 1.25 gives 40, and 23
    // at 1.5 gives 34.5, so 35.
    return static_cast<int>(std::lround(length * scale));
}

ControlRect ScaledRect(int left, int top, int width, int height, double scale) {
    return {Scaled(left, scale), Scaled(top, scale), Scaled(width, scale), Scaled(height, scale)};
}

} // namespace

ProgressFormLayout ProgressFormLayout::compute(LabelPosition position, bool cancelButton,
                                               int lineHeight, double scale) {
    ProgressFormLayout layout;
    layout.clientWidth = Scaled(kClientWidth, scale);
    layout.clientHeight = Scaled(kClientHeight, scale);
    const bool bottom = position == LabelPosition::xlpBottom;
    if (cancelButton) {
        layout.animation = ScaledRect(20, 16, 32, 32, scale);
        layout.label =
            bottom ? ScaledRect(20, 52, 300, 0, scale) : ScaledRect(60, 24, 300, 0, scale);
        layout.cancelButton = ScaledRect(152, 67, 76, 23, scale);
    } else {
        // Half the design height, 50: before scaling, the animation's top sits at 30, a bottom
        // text line at 70 and a right one at 42.
        const int half = kClientHeight / 2;
        layout.animation = ScaledRect(20, half - 20, 32, 32, scale);
        layout.label = bottom ? ScaledRect(20, half + 20, 300, 0, scale)
                              : ScaledRect(60, half - 8, 300, 0, scale);
    }
    // The label's zero design height is replaced by lineHeight unscaled, since that value already
    // comes in window pixels.
    layout.label.height = lineHeight;
    return layout;
}

std::string ProgressFormLayout::checkedAnimationFile(const std::string& fileName) {
    if (fileName.empty()) {
        return {};
    }
    std::error_code error;
    // The error_code overload reports a path it cannot check as false instead of throwing.
    if (!std::filesystem::is_regular_file(fileName, error)) {
        return {};
    }
    return fileName;
}

} // namespace verda
