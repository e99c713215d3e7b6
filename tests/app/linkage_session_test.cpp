#include "app/linkage_session.h"
#include "app/startup_fixture.h"
#include "data/data_module.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

/// The session on the start-up fixture's installation, with the accounting
/// system of the given version in the registry store.
class LinkageSessionTest : public test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        RegistryStore registry(temp / "registry.ini");
        registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Product", "Korvan財務");
        registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Version", "9.1.2");
        registry.flush();
        makeSystemDatabase();
    }

    std::filesystem::path seriesSettings() const { return dataRoot() / "ini" / "Verda.ini"; }
    std::string remembered(const char* key) const {
        return IniFile(seriesSettings()).readString("SYOTOKUZEI_G", key);
    }
    void writeSeriesSettings(const std::string& text) const {
        std::filesystem::create_directories(seriesSettings().parent_path());
        test::WriteBytes(seriesSettings(), Utf8ToSjis(text));
    }

    /// prepare(), initialize() and operator 10 signed on; data folder set.
    void signOn(LinkageSession& session) {
        ASSERT_TRUE(session.prepare(0));
        ASSERT_TRUE(session.initialize());
        session.beginSignOn();
        ASSERT_EQ(session.checkSignOn({ConnectionKind::Local, "10", "pw10", {}}),
                  SignOnResult::SignedOn);
        ASSERT_TRUE(session.finishSignOn(true));
    }

    test::ScopedEnv registry{"VERDA_REGISTRY", (temp / "registry.ini").string()};
};

// The series settings are written by close() once the identity is known,
// whatever step failed after it; before it nothing is written.
TEST_F(LinkageSessionTest, CloseSavesTheSeriesSettingsOnceTheIdentityIsKnown) {
    {
        std::filesystem::rename(temp / "prog/AppInfo.ini", temp / "AppInfo.ini");
        LinkageSession session(ui, programPath(), "1.0.0");
        EXPECT_FALSE(session.prepare(0));
        EXPECT_TRUE(session.close());
        EXPECT_FALSE(std::filesystem::exists(seriesSettings()));
        std::filesystem::rename(temp / "AppInfo.ini", temp / "prog/AppInfo.ini");
    }
    {
        RegistryStore old(temp / "registry.ini");
        old.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Version", "8.0.0");
        old.flush();
        LinkageSession session(ui, programPath(), "1.0.0");
        EXPECT_FALSE(session.prepare(0));
        EXPECT_FALSE(std::filesystem::exists(seriesSettings()));
        EXPECT_TRUE(session.close());
        EXPECT_TRUE(std::filesystem::exists(seriesSettings()));
        EXPECT_EQ(remembered("KOMONSAKI"), "");
    }
}

// A hand-over remembers the trade name only when asked to (a single run and
// the wizard, not the run over the data list); the file only once named.
TEST_F(LinkageSessionTest, HandOverRemembersTheClientOnlyWhenAsked) {
    writeSeriesSettings("[SYOTOKUZEI_G]\r\nKOMONSAKI=前の顧問先\r\nEXPORTFILE=/old.xml\r\n");
    const std::string folder = makeDataSet(1);
    LinkageSession session(ui, programPath(), "1.0.0");
    signOn(session);
    EXPECT_EQ(session.startingOutputFile(), "/old.xml");
    session.context().currentDataSet.dataFolder = folder;
    ASSERT_TRUE(session.openChosenDataSet().opened());

    const HandOver quiet = session.handOver(false);
    EXPECT_EQ(quiet.conditions.clientName, "山田商店");
    EXPECT_TRUE(quiet.problem.empty());
    EXPECT_EQ(session.rememberedClientName(), "前の顧問先");

    const HandOver remembered = session.handOver(true);
    EXPECT_EQ(session.rememberedClientName(), "山田商店");
    EXPECT_EQ(remembered.conditions.period.depreciationRounding, RoundingMode::HalfAwayFromZero);
    session.rememberOutputFile("/new.xml");
    EXPECT_TRUE(session.releaseDataSet());
    EXPECT_EQ(stateOf(folder), 1);
    EXPECT_TRUE(session.close());
    EXPECT_EQ(this->remembered("KOMONSAKI"), "山田商店");
    EXPECT_EQ(this->remembered("EXPORTFILE"), "/new.xml");
    EXPECT_EQ(signOnRecords(), 0);
}

// A data set that is not an individual's is handed over with the refusal.
TEST_F(LinkageSessionTest, ACorporationIsHandedOverWithTheRefusal) {
    const std::string folder = makeDataSet(2, "9,1,2", true, 1);
    LinkageSession session(ui, programPath(), "1.0.0");
    signOn(session);
    session.context().currentDataSet.dataFolder = folder;
    ASSERT_TRUE(session.openChosenDataSet().opened());
    const HandOver handOver = session.handOver();
    EXPECT_EQ(
        handOver.problem,
        "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r");
    EXPECT_TRUE(session.close());
    EXPECT_EQ(stateOf(folder), 1);
}

} // namespace
} // namespace verda
