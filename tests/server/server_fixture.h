#pragma once

#include "db/connect_params.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace verda::test {

/// A test that works on the run's Firebird server, in a fresh folder below
/// its data root. Fails (not skips) when the server is not there.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        auto found = TestServer::find(why);
        ASSERT_TRUE(found.has_value()) << why;
        server_ = std::move(*found);
        folder_ = std::make_unique<TempFolder>(server_.dataRoot);
        params_.user = server_.user;
        params_.password = server_.password;
    }

    const TestServer& server() const { return server_; }
    const std::filesystem::path& folder() const { return folder_->path(); }
    const ConnectParams& params() const { return params_; }

private:
    TestServer server_;
    std::unique_ptr<TempFolder> folder_;
    ConnectParams params_;
};

} // namespace verda::test
