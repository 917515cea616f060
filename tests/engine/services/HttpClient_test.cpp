/*
 * Sends requests through the HttpClient singleton to a loopback server and checks the answers
 * delivered by the main loop. The fixture puts short limits on the shared instance and destroys it
 * after each test, so neither limits nor queued requests carry over to the next one. Most tests
 * use get(), which turns the callback into a return value; those that need their own limits or
 * leave requests unanswered build the HttpRequest themselves.
 */
#include "services/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/ExternalWork.h"
#include "engine/services/MainLoop.h"
#include "support/http/LoopbackHttpServer.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using trevalon_test::HttpRoute;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        // Starts from the general defaults, not forDownloads(), so the 1 MiB body cap used further
        // down stays in force.
        eng::NetworkLimits limits;
        limits.connectTimeoutSeconds = 5;
        // A silent server is given up after about a second (libcurl averages the speed over a
        // few seconds, so the limit sits well above the few bytes sent before the stall).
        limits.lowSpeedBytesPerSecond = 200;
        limits.lowSpeedSeconds = 1;
        limits.totalTimeoutSeconds = 10;
        HttpClient::getInstance()->setLimits(limits);
    }
    void TearDown() override {
        server.stop();
        HttpClient::destroyInstance();
    }

    // Sends one GET and runs the main loop until its answer arrives there.
    std::optional<HttpResponse> get(const std::string& url, const std::string& tag) {
        // Stays empty if no answer comes before pumpUntil() gives up, so callers assert on the
        // result before they read it.
        std::optional<HttpResponse> got;
        HttpRequest req;
        req.setUrl(url);
        req.setTag(tag);
        req.setResponseCallback([&](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "callback off the main thread";
            got = r;
        });
        HttpClient::getInstance()->send(req);
        trevalon_test::pumpUntil([&] { return got.has_value(); });
        return got;
    }

    trevalon_test::LoopbackHttpServer server;
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, AnswersArriveOnTheMainThreadWithStatusBodyAndTag) {
    server.setRoute("/time", {200, R"({"data":{"t":"1766448000123"}})"});
    server.setRoute("/boom", {500, "server trouble"});
    // code is the HTTP status, which is passed on for failures too, while their body is withheld.
    struct Case {
        std::string path;
        bool succeed;
        long code;
        std::string body;
    } cases[] = {
        {"/time", true, 200, R"({"data":{"t":"1766448000123"}})"},
        {"/missing", false, 404, ""},  // an error page is an error, not a body
        {"/boom", false, 500, ""},
    };
    for (const auto& c : cases) {
        auto r = get(server.url(c.path), "WebTime" + c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->getTag(), "WebTime" + c.path);
        EXPECT_EQ(r->isSucceed(), c.succeed) << c.path;
        EXPECT_EQ(r->getResponseCode(), c.code) << c.path;
        EXPECT_EQ(r->getResponseData(), c.body) << c.path;
        // The error text and the success flag must agree: a text exactly when the request failed.
        EXPECT_EQ(r->getErrorBuffer().empty(), c.succeed) << c.path << ": " << r->getErrorBuffer();
    }
    // Waits up to five seconds and does not read the count at once, so the count may drop a moment
    // after the callback has run.
    EXPECT_TRUE(eng::ExternalWork::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(5)))
        << "an answered request is still counted in flight";
}

TEST_F(HttpClientTest, DeadCutOffAndStalledServersFail) {
    // 50000 bytes are announced, but the connection closes after 1000.
    HttpRoute cut{200, std::string(50000, 'x')};
    cut.closeAfterBytes = 1000;
    HttpRoute stalled{200, std::string(50000, 'y')};
    // Ten bytes and then silence: the average speed falls below 200 bytes a second and the
    // low-speed limit ends the transfer.
    stalled.stallAfterBytes = 10;
    server.setRoute("/cut", cut);
    server.setRoute("/stalled", stalled);

    // A second server is started just to obtain a port. The URL is built while it runs, and after
    // stop() connecting there fails.
    trevalon_test::LoopbackHttpServer closed;
    std::string deadUrl = closed.url("/x");
    closed.stop();  // nothing listens there any more

    for (const std::string& url : {server.url("/cut"), server.url("/stalled"), deadUrl}) {
        auto r = get(url, "t");
        ASSERT_TRUE(r) << url;
        EXPECT_FALSE(r->isSucceed()) << url;
        // The 1000 and 10 bytes that did arrive must not be handed out as an answer.
        EXPECT_TRUE(r->getResponseData().empty()) << url;
        EXPECT_FALSE(r->getErrorBuffer().empty()) << url;
    }
}

TEST_F(HttpClientTest, RefusesOtherSchemes) {
    // libcurl is able to read file URLs by itself, so the refusal has to come from the schemes the
    // client allows.
    auto r = get("file:///etc/hostname", "file");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isSucceed());
    EXPECT_TRUE(r->getResponseData().empty());
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingWorkWithoutCallbacks) {
    HttpRoute slow{200, std::string(1000, 'z')};
    slow.stallAfterBytes = 1;
    server.setRoute("/slow", slow);
    int calls = 0;
    HttpRequest req;
    req.setUrl(server.url("/slow"));
    req.setResponseCallback([&](const HttpResponse&) { ++calls; });
    // One request gets to the server and stalls there while others are still waiting, so
    // destroying the client meets both running and queued work.
    for (int i = 0; i < 3; ++i) HttpClient::getInstance()->send(req);
    // Makes sure that a transfer is really under way; otherwise the abort would go untested.
    trevalon_test::pumpUntil([&] { return server.requestCount("/slow") > 0; });
    HttpClient::destroyInstance();  // returns promptly: the running transfer is aborted
    EXPECT_EQ(eng::ExternalWork::inFlight(), 0) << "the dropped and the aborted requests are counted out";
    // Ten frames give any callback still queued the chance to run. TearDown() calls
    // destroyInstance() once more, so a repeated call has to be harmless.
    trevalon_test::pumpUntil([] { return false; }, 10);
    EXPECT_EQ(calls, 0);
}

// An answer past the body cap fails as soon as it passes it, whether announced or not; a
// request may carry a larger cap of its own.
TEST_F(HttpClientTest, AnswersAreCappedInSize) {
    HttpRoute endless{200, std::string(64 * 1024, 'e')};
    endless.repeatBody = true;
    HttpRoute announced{200, "{}"};
    // The body is two bytes long, so the announced length of 2147483648 is what must fail the
    // request.
    announced.announcedLength = 2LL << 30;
    const std::string twoMiB(2 << 20, 'm');
    server.setRoute("/endless", endless);
    server.setRoute("/announced", announced);
    server.setRoute("/two-mib", {200, twoMiB});

    // A changed copy of the current limits keeps the fixture's short timeouts; the client's own
    // limits are not altered.
    eng::NetworkLimits larger = HttpClient::getInstance()->getLimits();
    larger.maxBodyBytes = 4 << 20;
    // The two-mib route appears twice: 2097152 bytes fail under the default cap and pass under
    // 4194304. The endless body must fail under either.
    struct Case {
        std::string path;
        std::optional<eng::NetworkLimits> limits;
        bool succeed;
    } cases[] = {
        {"/endless", std::nullopt, false},
        {"/announced", std::nullopt, false},
        {"/two-mib", std::nullopt, false},  // the default cap is 1 MiB
        {"/two-mib", larger, true},
        {"/endless", larger, false},
    };
    for (const auto& c : cases) {
        std::optional<HttpResponse> got;
        HttpRequest req;
        req.setUrl(server.url(c.path));
        // Without limits of its own, a request falls back on those of the client.
        if (c.limits) req.setLimits(*c.limits);
        req.setResponseCallback([&](const HttpResponse& r) { got = r; });
        HttpClient::getInstance()->send(req);
        ASSERT_TRUE(trevalon_test::pumpUntil([&] { return got.has_value(); })) << c.path;
        EXPECT_EQ(got->isSucceed(), c.succeed) << c.path << ": " << got->getErrorBuffer();
        EXPECT_EQ(got->getResponseData().size(), c.succeed ? twoMiB.size() : 0u) << c.path;
        if (!c.succeed) {
            // Matching the message separates the cap from other failures, such as a timeout or a
            // body shorter than announced.
            EXPECT_NE(got->getErrorBuffer().find("larger than the limit"), std::string::npos) << c.path;
        }
    }
}

}  // namespace
