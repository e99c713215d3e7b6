// The waits on a database server that stopped answering: a Firebird server
// of the test's own, stopped with SIGSTOP (its connections stay open and
// nothing answers on them) and let go again with SIGCONT.
#include "db/attachment.h"
#include "db/database_service.h"
#include "db/db_error.h"
#include "db/server_waits.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/private_server.h"
#include "support/temp_folder.h"

#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace verda {
namespace {

/// Long enough for anything that does not hang.
constexpr std::chrono::seconds kHangBound{60};

class ServerWaitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<test::PrivateServer>(home.path());
        server->start();
        database = server->dataRoot() / "waits.fdb";
        params.user = server->server().user;
        params.password = server->server().password;
        params.serverWaits = waits;
        Attachment db;
        db.create(name(), params);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        tr.executeImmediate("CREATE TABLE T (ID INTEGER)");
        tr.commit();
    }

    void TearDown() override {
        if (frozen) {
            server->thaw();
        }
    }

    std::string name() const { return server->server().databaseName(database); }

    void freeze() {
        server->freeze();
        frozen = true;
    }

    void thaw() {
        server->thaw();
        frozen = false;
    }

    /// Runs a request on a thread of its own and returns what it threw; a
    /// request still waiting after a bound that only a hang exceeds fails
    /// the test, after the server is let go so that the request can end.
    std::optional<DbError> failureOf(const std::function<void()>& request) {
        std::future<std::optional<DbError>> done =
            std::async(std::launch::async, [&request]() -> std::optional<DbError> {
                try {
                    request();
                } catch (const DbError& e) {
                    return e;
                }
                return std::nullopt;
            });
        if (done.wait_for(kHangBound) != std::future_status::ready) {
            ADD_FAILURE() << "the request still waits";
            thaw();
        }
        return done.get();
    }

    /// A statement on an attachment of the database answers again.
    void expectServed() {
        Attachment db;
        db.attach(name(), params);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "SELECT COUNT(*) AS N FROM T");
        st.open();
        EXPECT_TRUE(st.fetch());
        tr.commit();
    }

    test::TempFolder home;
    std::unique_ptr<test::PrivateServer> server;
    std::filesystem::path database;
    std::shared_ptr<ServerWaits> waits = std::make_shared<ServerWaits>();
    ConnectParams params;
    bool frozen = false;
};

TEST_F(ServerWaitsTest, EachRequestOnAFrozenServerEndsAfterTheAnswerWait) {
    params.answerTimeoutSeconds = 1;
    struct Case {
        const char* name;
        std::function<void(Attachment&, Transaction&)> request;
    };
    const Case cases[] = {
        {"statement",
         [](Attachment&, Transaction& tr) {
             Statement st(tr, "SELECT COUNT(*) AS N FROM T");
             st.open();
             st.fetch();
         }},
        {"immediate statement",
         [](Attachment&, Transaction& tr) { tr.executeImmediate("INSERT INTO T VALUES (1)"); }},
        {"commit", [](Attachment&, Transaction& tr) { tr.commit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attachment db;
        db.attach(name(), params);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        freeze();
        const std::optional<DbError> failure = failureOf([&] { c.request(db, tr); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->serverSilent()) << failure->what();
        EXPECT_TRUE(failure->connectionLost());
        // The cut connection fails every later request at once; its
        // transaction and the connection itself are let go.
        EXPECT_TRUE(failureOf([&] { tr.executeImmediate("DELETE FROM T"); }).has_value());
        EXPECT_FALSE(failureOf([&] {
                         tr.rollbackQuietly();
                         db.detach();
                     }).has_value());
        thaw();
        expectServed();
    }
}

TEST_F(ServerWaitsTest, AStopRequestEndsARequestThatWaitsWithoutABound) {
    params.answerTimeoutSeconds = 0;
    Attachment db;
    db.attach(name(), params);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    freeze();
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        waits->requestStop();
    });
    const std::optional<DbError> failure =
        failureOf([&] { tr.executeImmediate("INSERT INTO T VALUES (1)"); });
    stopper.join();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->serverSilent()) << failure->what();
    // The cut connection is let go at once.
    EXPECT_FALSE(failureOf([&] { db.detach(); }).has_value());
    thaw();
    // A server that answers is not disturbed by the stop.
    expectServed();
}

TEST_F(ServerWaitsTest, AServiceOnAFrozenServerEndsAfterTheAnswerWait) {
    ServiceTarget target;
    target.protocol = ServiceProtocol::Network;
    target.host = server->server().address;
    target.user = params.user;
    target.password = params.password;
    target.serverWaits = waits;
    target.answerTimeoutSeconds = 1;
    DatabaseService service(target);
    freeze();
    const std::optional<DbError> failure =
        failureOf([&] { service.validate(database.string(), [](const std::string&) {}); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->serverSilent()) << failure->what();
    EXPECT_FALSE(failureOf([&] { service.detach(); }).has_value());
    thaw();
    // The server woken again first finishes what the cut service left under
    // way, and holds the database for it until then: the next validation is
    // asked again until it is served, within a bound only a hang exceeds.
    target.answerTimeoutSeconds = 30;
    bool sound = true;
    std::optional<DbError> lastFailure;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        sound = true;
        lastFailure = failureOf([&] {
            DatabaseService again(target);
            again.validate(database.string(), [&sound](const std::string& line) {
                sound = sound && line.find_first_not_of(" \t\r") == std::string::npos;
            });
        });
        if (lastFailure) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    } while (lastFailure && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(lastFailure.has_value()) << lastFailure->what();
    EXPECT_TRUE(sound);
}

} // namespace
} // namespace verda
