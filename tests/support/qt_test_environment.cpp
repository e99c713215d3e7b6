#include "controls/japanese_translations.h"
#include "controls/plain_button_style.h"
#include "controls/qt_user_interaction.h"
#include "platform/utf8_character_type.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

/// One application object for the whole test run, on the offscreen platform
/// unless the environment asks for another.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app_ = std::make_unique<QApplication>(argc_, argv_);
        // As the program does after its application object, which takes the
        // environment's locale.
        verda::UseUtf8CharacterType();
        // As the program sets up its application: Qt's own texts in Japanese,
        // plain standard buttons, the program's name as the caption of boxes.
        verda::InstallJapaneseTranslations();
        verda::UsePlainButtonStyle();
        verda::QtUserInteraction::setDefaultCaption(QStringLiteral("連動ﾃﾞｰﾀの作成"));
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[11] = "verda_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
