/*
 * Tests ProcessModuleLauncher with modules that record what they were given. The registry maps
 * program ids to factories. The launcher looks an id up, creates the module, hands it the
 * parameter lines and runs it with the busy cursor set. It then destroys the module and returns
 * the run's result, or nullopt when nothing ran. Recorder outlives each module, so tests read it
 * after the module is gone.
 */
#include "selection/flag_busy_cursor.h"
#include "selection/i_process_module.h"
#include "selection/process_module_launcher.h"
#include "selection/process_module_object.h"
#include "selection/process_module_registry.h"
#include "support/recording_interaction.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace verda::test {
namespace {

/// A module that records what the launcher gave it.
struct Recorder {
    // The last parameter lines received; each run appends whether it was modal.
    ParameterLines lines;
    std::vector<bool> runs;
    bool cursorBusyDuringRun = false;
    // Counts destructor calls, showing when the launcher destroyed the module.
    int destroyed = 0;
};

// Derives from both the registered object type and the module interface; NotAModule, lacking the
// interface, is refused with an error.
class RecordingModule : public ProcessModuleObject, public IProcessModule {
public:
    RecordingModule(Recorder& recorder, BusyCursor& cursor, std::int32_t result)
        : recorder_(recorder), cursor_(cursor), result_(result) {}
    ~RecordingModule() override { ++recorder_.destroyed; }
    void setParams(const ParameterLines& lines) override { recorder_.lines = lines; }
    // Records the mode and whether the cursor was busy at that moment, then throws for any result
    // below -1 and returns the result otherwise.
    std::int32_t run(bool modal) override {
        recorder_.runs.push_back(modal);
        recorder_.cursorBusyDuringRun = cursor_.isBusy();
        if (result_ < -1) {
            throw std::runtime_error("module failed");
        }
        return result_;
    }

private:
    Recorder& recorder_;
    BusyCursor& cursor_;
    std::int32_t result_;
};

// A distinct type with the same behaviour, so it can be registered under an id of its own.
class OtherModule : public RecordingModule {
    using RecordingModule::RecordingModule;
};

/// An object registered as a module without the module interface.
class NotAModule : public ProcessModuleObject {};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory reads result when the module is created, so tests set result before
        // launching.
        registry.registerProcessModule<RecordingModule>("QxDataSenkaku", [this] {
            return std::make_unique<RecordingModule>(recorder, cursor, result);
        });
        registry.registerProcessModule<NotAModule>("Broken",
                                                   [] { return std::make_unique<NotAModule>(); });
    }

    ProcessModuleRegistry registry;
    FlagBusyCursor cursor;
    RecordingInteraction ui;
    Recorder recorder;
    std::int32_t result = 1;
    // Declared last, so the registry, cursor and ui it receives are already constructed.
    ProcessModuleLauncher launcher{registry, cursor, ui};
};

TEST_F(LauncherTest, ModalLaunchAppendsFormStyleAndReturnsTheResult) {
    result = 2;
    ModuleLauncher slot = launcher.slot();
    // Lookup ignores case and lines split on both \r and \n; mode 1 appends FormStyle=2 and runs
    // modal, while mode 0 below appends FormStyle=0 and runs modeless.
    EXPECT_EQ(slot("qxdatasenkaku", 1, "SyoriType=3\rFormStyle=1\nJyokenSet=1"), 2);
    EXPECT_EQ(recorder.lines,
              (ParameterLines{"SyoriType=3", "FormStyle=1", "JyokenSet=1", "FormStyle=2"}));
    // The module reads the first FormStyle line.
    EXPECT_EQ(ParameterInt(recorder.lines, "FormStyle", -1), 1);
    EXPECT_EQ(recorder.runs, std::vector<bool>{true});
    EXPECT_TRUE(recorder.cursorBusyDuringRun);
    EXPECT_FALSE(cursor.isBusy());
    // One module per launch, destroyed once run returns.
    EXPECT_EQ(recorder.destroyed, 1);

    EXPECT_EQ(launcher.launchProcessModule("QXDATASENKAKU", 0, ""), 2);
    EXPECT_EQ(recorder.lines.back(), "FormStyle=0");
    EXPECT_EQ(recorder.runs.back(), false);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LauncherTest, NothingRunsForUnknownIdsOrWhileBusy) {
    const char* interfaceError = "処理を起動するためのインターフェースが実装されていません。\r"
                                 "ライブラリのロードに失敗した可能性があります。";
    // An empty id gives nullopt without any message.
    EXPECT_EQ(launcher.launchProcessModule("", 1, ""), std::nullopt);
    EXPECT_TRUE(ui.messages.empty());
    // An unknown id and an object without the interface both give nullopt; together they add two
    // messages, the first being the interface error.
    EXPECT_EQ(launcher.launchProcessModule("QxKihonWiz", 1, ""), std::nullopt);
    EXPECT_EQ(launcher.launchProcessModule("Broken", 1, ""), std::nullopt);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, interfaceError);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_FALSE(cursor.isBusy());

    ui.messages.clear();
    // With the cursor already busy nothing runs, nothing is shown and the cursor stays busy.
    cursor.setBusy();
    EXPECT_EQ(launcher.launchProcessModule("QxDataSenkaku", 1, ""), std::nullopt);
    EXPECT_TRUE(recorder.runs.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(cursor.isBusy());
}

TEST_F(LauncherTest, ExceptionPassesWithTheCursorRestored) {
    // -5 is below -1, so run throws; the exception passes through with the cursor cleared and the
    // module destroyed.
    result = -5;
    EXPECT_THROW(launcher.launchProcessModule("QxDataSenkaku", 1, ""), std::runtime_error);
    EXPECT_FALSE(cursor.isBusy());
    EXPECT_EQ(recorder.destroyed, 1);
}

TEST_F(LauncherTest, SecondRegistrationOfAClassIsIgnored) {
    // A second id for a class already registered is ignored: the count, the lookup and the class's
    // id stay as before.
    registry.registerProcessModule<RecordingModule>(
        "Another", [] { return std::unique_ptr<ProcessModuleObject>(); });
    EXPECT_EQ(registry.size(), 2u);
    EXPECT_EQ(registry.find("Another"), nullptr);
    EXPECT_EQ(registry.programIdOf(typeid(RecordingModule)), "QxDataSenkaku");
    registry.registerProcessModule<OtherModule>(
        "Other", [this] { return std::make_unique<OtherModule>(recorder, cursor, 7); });
    EXPECT_EQ(launcher.launchProcessModule("other", 1, ""), 7);
}

} // namespace
} // namespace verda::test
