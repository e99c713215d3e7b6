/*
 * Tests AnimatedProgressDialog, which shows a ProgressForm with a caption, a text line and an
 * optional animation over an owner window. The owner is disabled while the form is shown and
 * enabled again on close or on destruction. Text set while the form is shown reaches it at once.
 * The cancel button only sets a flag, and Esc or the close box leave the form open. With an onShow
 * callback, show runs the work inside the modal form and closes it afterwards, even when the work
 * throws.
 */
#include "controls/animated_progress_dialog.h"
#include "controls/japanese_font.h"
#include "controls/progress_form.h"
#include "controls/screenshot.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace verda {
namespace {

// Each test gets a shown owner window and a dialog already given a caption, a text line and an
// animation file.
class ProgressDialog : public ::testing::Test {
protected:
    void SetUp() override {
        mainForm = std::make_unique<QWidget>();
        mainForm->setWindowTitle(QStringLiteral("連動ﾃﾞｰﾀの作成"));
        mainForm->setFont(PGothicFont(13));
        mainForm->resize(677, 439);
        mainForm->show();
        dialog.setCaption(QStringLiteral("連動データの作成中"));
        dialog.setInfoLabel(QStringLiteral("連動データの作成中です…"));
        dialog.setAnimationFile(QStringLiteral(VERDA_PROGRESS_GIF));
    }

    // Yields null while no form is shown, because handle() is then null.
    ProgressForm* form() const { return qobject_cast<ProgressForm*>(dialog.handle()); }

    // mainForm is declared before dialog, so the dialog is destroyed first and re-enables an owner
    // that still exists.
    std::unique_ptr<QWidget> mainForm;
    AnimatedProgressDialog dialog;
};

TEST_F(ProgressDialog, ShowsOverTheDisabledOwnerUntilClosed) {
    dialog.setCancelButtonShown(false);
    dialog.show(mainForm.get());
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(dialog.shown());
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(form()->isEnabled());
    EXPECT_FALSE(mainForm->isEnabled());
    EXPECT_EQ(dialog.parentHandle(), mainForm.get());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("連動データの作成中"));
    EXPECT_EQ(form()->text(), QStringLiteral("連動データの作成中です…"));
    EXPECT_EQ(form()->cancelButton(), nullptr);
    // The form has a fixed size of 380 × 100, and with the default label position the text sits 42
    // pixels from its top.
    EXPECT_EQ(form()->size(), QSize(380, 100));
    EXPECT_EQ(form()->textLabel()->geometry().top(), 42);
    EXPECT_TRUE(form()->hasAnimation());
    EXPECT_TRUE(dialog.animationActive());
    // These values depend on the GIF named by VERDA_PROGRESS_GIF.
    EXPECT_EQ(form()->animationLabel()->movie()->frameCount(), 12);
    // Centred over the owner.
    EXPECT_LE(
        (form()->frameGeometry().center() - mainForm->frameGeometry().center()).manhattanLength(),
        2);
    SaveScreenshot(*form(), QStringLiteral("tx_anime_progress_dialog"));

    dialog.setAnimationActive(false);
    EXPECT_FALSE(dialog.animationActive());

    // After a close, handle() is null and the owner is enabled again; closed is emitted once per
    // shown form.
    QSignalSpy closed(&dialog, &AnimatedProgressDialog::closed);
    dialog.close();
    EXPECT_EQ(dialog.handle(), nullptr);
    EXPECT_FALSE(dialog.shown());
    EXPECT_TRUE(mainForm->isEnabled());
    EXPECT_EQ(closed.count(), 1);
    // A second close does no harm and reports nothing.
    dialog.close();
    EXPECT_TRUE(mainForm->isEnabled());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ProgressDialog, TextChangesReachTheShownWindow) {
    dialog.show(mainForm.get());
    ASSERT_NE(form(), nullptr);
    dialog.setInfoLabel(QStringLiteral("データリスト（3行目）の更新中…"));
    dialog.setCaption(QStringLiteral("更新中"));
    EXPECT_EQ(form()->text(), QStringLiteral("データリスト（3行目）の更新中…"));
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("更新中"));
    dialog.close();
}

// With the cancel button shown, the button is centred ((380 − 76) / 2 = 152) and the bottom label
// position moves the text to y = 52.
TEST_F(ProgressDialog, CancelButtonSetsTheFlagOnly) {
    dialog.setCaption(QStringLiteral("更新中"));
    dialog.setInfoLabel(QStringLiteral("データリストの更新中…"));
    dialog.setLabelPosition(LabelPosition::xlpBottom);
    dialog.show(mainForm.get());
    ASSERT_NE(form(), nullptr);
    QPushButton* cancel = form()->cancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(cancel->geometry(), QRect(152, 67, 76, 23));
    EXPECT_EQ(form()->textLabel()->geometry().topLeft(), QPoint(20, 52));
    SaveScreenshot(*form(), QStringLiteral("tx_anime_progress_dialog_cancel"));
    EXPECT_FALSE(dialog.cancelPressed());
    cancel->click();
    EXPECT_TRUE(dialog.cancelPressed());
    EXPECT_TRUE(dialog.shown());
    // Esc and the close box do not close the window; only its owner does.
    form()->reject();
    form()->close();
    EXPECT_TRUE(form()->isVisible());
    dialog.close();
    // A new show starts without the old press.
    dialog.show(mainForm.get());
    EXPECT_FALSE(dialog.cancelPressed());
    dialog.close();
}

// When the animation file cannot be loaded, animationFile() becomes empty and the form shows
// without animation.
TEST_F(ProgressDialog, MissingAnimationFileShowsWithoutAnimation) {
    dialog.setAnimationFile(QStringLiteral("/nonexistent/progress.avi"));
    dialog.show(mainForm.get());
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(dialog.animationFile().isEmpty());
    EXPECT_FALSE(form()->hasAnimation());
    EXPECT_FALSE(dialog.animationActive());
    EXPECT_TRUE(form()->isVisible());
    dialog.close();
}

// With no owner, the form stays on top instead, and no window is disabled.
TEST_F(ProgressDialog, WithoutOwnerStaysOnTop) {
    dialog.show();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(dialog.parentHandle(), nullptr);
    EXPECT_TRUE(form()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(mainForm->isEnabled());
    dialog.close();
}

// Destroying a dialog that is still shown releases its owner, as close() does.
TEST_F(ProgressDialog, DestructionReleasesTheOwner) {
    {
        AnimatedProgressDialog local;
        local.show(mainForm.get());
        EXPECT_FALSE(mainForm->isEnabled());
    }
    EXPECT_TRUE(mainForm->isEnabled());
}

// With onShow set, show() returns only after the callback ran while the form was visible and
// modal, and the form is closed again by then.
TEST_F(ProgressDialog, ModalWorkRunsInsideTheShownWindow) {
    bool sawWindow = false;
    dialog.setOnShow([this, &sawWindow] {
        sawWindow = form() != nullptr && form()->isVisible() && form()->isModal();
    });
    QSignalSpy closed(&dialog, &AnimatedProgressDialog::closed);
    dialog.show(mainForm.get());
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(dialog.handle(), nullptr);
    EXPECT_EQ(closed.count(), 1);

    // An error of the work reaches the caller after the window closed.
    dialog.setOnShow([] { throw std::runtime_error("作業の失敗"); });
    EXPECT_THROW(dialog.show(mainForm.get()), std::runtime_error);
    EXPECT_EQ(dialog.handle(), nullptr);
    EXPECT_TRUE(mainForm->isEnabled());
}

} // namespace
} // namespace verda
