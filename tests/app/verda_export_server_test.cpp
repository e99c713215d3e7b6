// verda-export in the client/server kind, on the run's Firebird server: the
// demo installation built through the server (verda-demo --server) against
// the same installation built for standalone operation.
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "platform/sjis.h"
#include "support/demo_system_query.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// One demo installation with verda-export in its program folder.
struct Installation {
    demo::DemoInstallation inst;
    std::string program;

    Installation(const fs::path& folder, const std::string& server) {
        inst = demo::BuildDemoInstallation(folder.string(), server);
        program = inst.programFolder + "/verda-export";
        fs::copy_file(VERDA_EXPORT_PROGRAM, program);
    }

    /// Runs verda-export as the administrator in this installation's
    /// environment (the server's address after --server when given).
    RunResult run(const fs::path& scratch, const std::string& dataFolder, const std::string& output,
                  const std::string& server = {}) const {
        std::vector<std::string> args = {"--data-folder", dataFolder, "--output", output};
        if (!server.empty()) {
            args.insert(args.end(), {"--server", server});
        }
        return runWith(scratch, args);
    }

    /// Runs verda-export as the administrator with these arguments besides
    /// the operator.
    RunResult runWith(const fs::path& scratch, const std::vector<std::string>& arguments) const {
        const pid_t child = ::fork();
        if (child == 0) {
            for (const auto& [name, value] : inst.environment()) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            ::setenv("VERDA_PASSWORD", inst.administrator().password.c_str(), 1);
            const int out =
                ::open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err =
                ::open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            const std::string number = std::to_string(inst.administrator().number);
            std::vector<const char*> args = {program.c_str(), "--operator", number.c_str()};
            for (const std::string& argument : arguments) {
                args.push_back(argument.c_str());
            }
            args.push_back(nullptr);
            ::execv(program.c_str(), const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                test::ReadBytes(scratch / "stdout"), test::ReadBytes(scratch / "stderr")};
    }

    /// One integer of the system database (through the server when the
    /// installation has one).
    int count(const std::string& sql) const { return test::SystemDatabaseInt(inst, sql); }
};

/// The installations lie in folders named as `naming` says: the standalone
/// one and the output folders below a temporary folder, the client/server one
/// below the server's data root.
class ServerExportTest : public ::testing::Test {
protected:
    explicit ServerExportTest(test::FolderNaming naming = test::FolderNaming::Plain)
        : naming_(naming), temp(naming) {}

    void SetUp() override {
        std::string why;
        auto found = test::TestServer::find(why);
        ASSERT_TRUE(found.has_value()) << why;
        server = std::move(*found);
        onServer = std::make_unique<test::TempFolder>(server.dataRoot, naming_);
        fs::create_directories(temp / "out");
    }

    const test::FolderNaming naming_;
    test::TestServer server;
    test::TempFolder temp;
    std::unique_ptr<test::TempFolder> onServer;
};

/// Both kinds in a plain folder and in one named in Japanese.
class ServerExportFolderTest : public ServerExportTest,
                               public ::testing::WithParamInterface<test::FolderNaming> {
protected:
    ServerExportFolderTest() : ServerExportTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Folders, ServerExportFolderTest,
                         ::testing::Values(test::FolderNaming::Plain, test::FolderNaming::Japanese),
                         test::FolderNamingName);

TEST_P(ServerExportFolderTest, TheServerKindWritesTheSameBytesAsTheStandaloneRun) {
    // verda-demo takes the server as HOST:PORT.
    const std::string hostPort = server.host + ":" + std::to_string(server.port);
    EXPECT_EQ(demo::ServerAddress(hostPort), server.address);
    const Installation standalone(temp / "local", {});
    const Installation client(onServer->path() / "cs", hostPort);
    EXPECT_EQ(client.inst.server, server.address);
    // The server's file operations are installed: it answers for its files.
    EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM RDB$PROCEDURES "
                           "WHERE RDB$PROCEDURE_NAME='FILEOPERATION' AND RDB$ENGINE_NAME='UDR'"),
              1);

    for (const auto kind : {demo::DemoDataSetKind::General, demo::DemoDataSetKind::Agriculture}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string local = (temp / "out/local.xml").string();
        const std::string remote = (temp / "out/server.xml").string();
        const RunResult a =
            standalone.run(temp.path(), standalone.inst.dataSet(kind).folder, local);
        ASSERT_EQ(a.status, 0) << a.err;
        const RunResult b =
            client.run(temp.path(), client.inst.dataSet(kind).folder, remote, server.address);
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(b.out, remote + "\n");
        const std::string bytes = test::ReadBytes(remote);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, test::ReadBytes(local)) << SjisToUtf8Lenient(bytes);
        // Released on the server: no sign-on record, no lock in the data list.
        EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
        EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM DATALIST WHERE DATALOCK<>0"), 0);
    }

    // --all over the data list: the same files in both kinds.
    const RunResult a = standalone.runWith(
        temp.path(), {"--all", "--output-dir", (temp / "out/全件 ローカル").string()});
    const RunResult b = client.runWith(temp.path(), {"--all", "--output-dir",
                                                     (temp / "out/全件　サーバー").string(),
                                                     "--server", server.address});
    // 伊藤工務店's assets without acquisition date make its export fail.
    EXPECT_EQ(a.status, 4) << a.err;
    EXPECT_EQ(b.status, 4) << b.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(temp / "out/全件 ローカル")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".xml") {
            written.push_back(name);
            EXPECT_EQ(test::ReadBytes(temp / "out/全件　サーバー" / name),
                      test::ReadBytes(entry.path()))
                << name;
        }
    }
    EXPECT_GE(written.size(), 5u) << b.err;
    EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
    EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM DATALIST WHERE DATALOCK<>0"), 0);
}

TEST_F(ServerExportTest, ADataSetMarkedDamagedIsRefusedInTheServerKindToo) {
    const Installation client(onServer->path() / "cs", server.address);
    const std::string output = (temp / "out/damaged.xml").string();
    const RunResult r =
        client.run(temp.path(), client.inst.dataSet(demo::DemoDataSetKind::Damaged).folder, output,
                   server.address);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("このデータは、破損のため処理が行えません。"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
}

TEST_F(ServerExportTest, AServerThatCannotBeReachedIsRefusedWithTheSignOnMessage) {
    const Installation client(onServer->path() / "cs", server.address);
    // A port nothing listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int closedPort = ntohs(address.sin_port);
    ::close(fd);
    const std::string output = (temp / "out/unreachable.xml").string();
    for (const std::string& host :
         {std::string("no-such-server.invalid"), "127.0.0.1/" + std::to_string(closedPort)}) {
        SCOPED_TRACE(host);
        const RunResult r = client.run(
            temp.path(), client.inst.dataSet(demo::DemoDataSetKind::General).folder, output, host);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err.rfind("ログイン処理に失敗しました。以下の理由が考えられます。\n"
                              "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。\n",
                              0),
                  0u)
            << r.err;
        // Nothing of the engine's own English text.
        EXPECT_EQ(r.err.find("network request"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(output));
    }
    EXPECT_EQ(client.count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
}

} // namespace
} // namespace verda
