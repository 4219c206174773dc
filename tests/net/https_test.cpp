/*
 * Checks that an HTTPS request trusts a self-signed certificate only once it is named as the extra
 * CA. SetUp makes a key and certificate, then starts a TLS ServiceDouble with them; post() sends
 * one login request and waits for its event.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/net/net_fixture.h"
#include "tests/support/Programs.h"

using namespace platform;
using namespace testing_support;
using net_tests::Heard;

namespace {

class HttpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Settings are shared by the whole process, so they are cleared both before and after each
        // test.
        http::settings() = {};
        cert = t.dataRoot() + "/cert.pem";
        key = t.dataRoot() + "/key.pem";
        // The address must stand in subjectAltName, because the client checks the host it dialled
        // against it.
        ASSERT_TRUE(testing_support::runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048",
                                                 "-nodes", "-keyout", key, "-out", cert, "-days",
                                                 "1", "-subj", "/CN=127.0.0.1", "-addext",
                                                 "subjectAltName=IP:127.0.0.1"}))
            << "the openssl command is needed to make the test certificate";
        ServiceDoubleOptions o;
        o.certFile = cert;
        o.keyFile = key;
        o.threads = 4;
        svc = std::make_unique<ServiceDouble>(o);
        ASSERT_TRUE(svc->running());
        svc->on("/AppService.svc/Login", Reply::json({{"d", "ok"}}));
    }
    void TearDown() override {
        http::settings() = {};
        svc.reset();
    }
    HttpEvent post() {
        Heard<HttpEvent> h;
        http::request(svc->base() + "/AppService.svc/Login", "POST",
                      {{"Content-Type", "application/json"}}, R"({"Password":"x"})", h.callback());
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(t.runUntil([&] { return h.count() == 1; }, 20000));
        return h.count() ? h.only() : HttpEvent{};
    }
    TestRuntime t;
    std::string cert, key;
    std::unique_ptr<ServiceDouble> svc;
};

TEST_F(HttpsTest, SelfSignedCertificateIsRefusedUnlessItIsTheExtraCa) {
    EXPECT_EQ(svc->base().rfind("https://", 0), 0u);
    HttpEvent refused = post();
    EXPECT_EQ(refused.status, -1);
    EXPECT_TRUE(refused.isError);
    // The handshake failed before the request, password included, was sent.
    EXPECT_EQ(svc->count("/AppService.svc/Login"), 0u);

    http::settings().extraCaFile = cert;
    HttpEvent accepted = post();
    EXPECT_EQ(accepted.status, 200);
    EXPECT_FALSE(accepted.isError);
    EXPECT_EQ(accepted.response, R"({"d":"ok"})");
    EXPECT_EQ(svc->count("/AppService.svc/Login"), 1u);
}

}  // namespace
