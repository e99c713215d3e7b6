/*
 * Checks the progress window's layout computation for each label position and cancel button
 * setting, including how it scales design lengths. It also checks the filter that returns an
 * animation path only when it names an existing file. compute() takes the label position, whether
 * a cancel button is wanted, a measured line height and an optional scale.
 */
#include "controls/progress_form_layout.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(ProgressFormLayout, PlacesControlsByLabelPositionAndButton) {
    struct Case {
        LabelPosition position;
        bool cancel;
        ControlRect animation;
        ControlRect label;
    };
    const Case cases[] = {
        {LabelPosition::xlpRight, true, {20, 16, 32, 32}, {60, 24, 300, 15}},
        {LabelPosition::xlpBottom, true, {20, 16, 32, 32}, {20, 52, 300, 15}},
        // Without the button everything is centred on the window's middle.
        {LabelPosition::xlpRight, false, {20, 30, 32, 32}, {60, 42, 300, 15}},
        {LabelPosition::xlpBottom, false, {20, 30, 32, 32}, {20, 70, 300, 15}},
    };
    for (const Case& c : cases) {
        // Each case is labelled with a number built from the position and the button flag, so a
        // failure names its row.
        SCOPED_TRACE(static_cast<int>(c.position) * 2 + (c.cancel ? 1 : 0));
        // 15 is the measured line height, which becomes the label's height unchanged.
        const ProgressFormLayout layout = ProgressFormLayout::compute(c.position, c.cancel, 15);
        EXPECT_EQ(layout.clientWidth, 380);
        EXPECT_EQ(layout.clientHeight, 100);
        EXPECT_EQ(layout.animation, c.animation);
        EXPECT_EQ(layout.label, c.label);
        EXPECT_EQ(layout.cancelButton.has_value(), c.cancel);
        if (c.cancel) {
            // The button is 76 by 23, and its left edge of 152 centres it in the 380-wide client:
            // 152 + 38 = 190.
            EXPECT_EQ(*layout.cancelButton, (ControlRect{152, 67, 76, 23}));
        }
    }
}

TEST(ProgressFormLayout, ScalesDesignLengthsButNotTheMeasuredLine) {
    const ProgressFormLayout layout =
        ProgressFormLayout::compute(LabelPosition::xlpRight, true, 20, 1.25);
    // Design lengths are multiplied by 1.25: 380 becomes 475, 100 becomes 125, label x 60 becomes
    // 75 and width 300 becomes 375. The label height stays at the measured 20.
    EXPECT_EQ(layout.clientWidth, 475);
    EXPECT_EQ(layout.clientHeight, 125);
    EXPECT_EQ(layout.label, (ControlRect{75, 30, 375, 20}));
    // Fractions are rounded: 67 × 1.25 = 83.75 gives 84, and 23 × 1.25 = 28.75 gives 29.
    EXPECT_EQ(*layout.cancelButton, (ControlRect{190, 84, 95, 29}));
}

TEST(ProgressFormLayout, MissingAnimationFileIsDropped) {
    test::TempFolder folder;
    const std::string present = (folder / "progress.gif").string();
    test::WriteBytes(present, "GIF89a");
    // An existing file comes back unchanged, while a missing file, a folder and an empty path all
    // give an empty string.
    EXPECT_EQ(ProgressFormLayout::checkedAnimationFile(present), present);
    EXPECT_EQ(ProgressFormLayout::checkedAnimationFile((folder / "progress.avi").string()), "");
    EXPECT_EQ(ProgressFormLayout::checkedAnimationFile(folder.path().string()), "");
    EXPECT_EQ(ProgressFormLayout::checkedAnimationFile(""), "");
}

} // namespace
} // namespace verda
