// The song content server as a client meets it: what it serves, what it refuses (a wrong or
// expired signature, any path that is not a song's), and its time answer.
#include <gtest/gtest.h>

#include <cctype>

#include "download/DownloadWorld.h"
#include "download/MD5Class.h"
#include "services/HttpRequest.h"
#include "services/HttpResponse.h"

namespace {

using download_test::DownloadWorld;

// The status stays -1 until a response arrives, so a request that got no answer cannot pass for an
// HTTP result.
struct Reply {
    long status = -1;
    std::string body;
};

// Makes the asynchronous client act like a plain call: the callback fills reply and done by
// reference, and runUntil keeps the world going until done is set.
Reply get(DownloadWorld& world, const std::string& target) {
    Reply reply;
    bool done = false;
    eng::HttpRequest request;
    request.setUrl("http://127.0.0.1:" + std::to_string(world.server().port()) + target);
    request.setResponseCallback([&](const eng::HttpResponse& r) {
        reply.status = r.getResponseCode();
        reply.body = r.getResponseData();
        done = true;
    });
    eng::HttpClient::getInstance()->send(request);
    EXPECT_TRUE(world.runUntil([&] { return done; }, 10)) << target;
    return reply;
}

std::string minuteAt(int64_t offsetSeconds) {
    // 28800 seconds are eight hours, added to the current time before it is written as a
    // twelve-digit minute; the offset then moves the stamp into the past or future.
    return HttpDownLoadingHelperClass::formatSigningMinute_fuc(std::time(nullptr) + 28800 + offsetSeconds);
}

// "/<T>/<D>/mp3/<file>" signed with key for the path "/mp3/<file>".
std::string signedTarget(const std::string& t, const std::string& file, const std::string& key = "cnquorveltrevalon") {
    return "/" + t + "/" + MD5Class(key + t + "/mp3/" + file).hexdigest() + "/mp3/" + file;
}

TEST(ContentServer, ServesOnlyWellSignedSongsWithinTheClockWindow) {
    DownloadWorld world;
    const std::string now = minuteAt(0);
    // Upper-cases the whole target, digest and path alike; the table expects 404 for it, not 403.
    std::string upper = signedTarget(now, "12.mp3");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A bad signature or time gives 403, a path that names no song 404. The stamp drops the
    // seconds, so one made for 14 minutes ago can be 14:59 old; 14 therefore stays inside the 15
    // minutes and 17 falls outside. The row with the digest of 13.mp3 on the path of 12.mp3 shows
    // that a signature holds for one file.
    const struct {
        std::string target;
        long status;
    } cases[] = {
        {signedTarget(now, "12.mp3"), 200},
        {signedTarget(now, "13.mp3"), 200},
        {signedTarget(minuteAt(14 * 60), "12.mp3"), 200},
        {signedTarget(minuteAt(-14 * 60), "12.mp3"), 200},
        {signedTarget(minuteAt(17 * 60), "12.mp3"), 403},  // outside the 15 minutes
        {signedTarget(minuteAt(-17 * 60), "12.mp3"), 403},
        {signedTarget(minuteAt(-7200), "12.mp3"), 403},
        {signedTarget(now, "12.mp3", "cn.quorvel.trevalon"), 403},  // the key has no dots
        {"/" + now + "/" + MD5Class("cnquorveltrevalon" + now + "/mp3/13.mp3").hexdigest() + "/mp3/12.mp3", 403},
        {signedTarget("202613011200", "12.mp3"), 403},  // no such month
        {signedTarget("202602301200", "12.mp3"), 403},  // no such day
        {upper, 404},
        {signedTarget(now, "99.mp3"), 404},  // well signed, no such song
        {signedTarget(now, "..%2F12.mp3"), 404},
        {signedTarget(now, "12.mp3.part"), 404},
        {signedTarget(now, "12.wav"), 404},
        {signedTarget(now, "12.mp3") + "?x=1", 404},
        {"/" + now + "/x/" + signedTarget(now, "12.mp3"), 404},
        {"/rest/api3.do?api=other", 404},
        {"/", 404},
    };
    for (const auto& c : cases) EXPECT_EQ(get(world, c.target).status, c.status) << c.target;
}

TEST(ContentServer, TheWindowIsAFlagAndTheTimeAnswerIsInMilliseconds) {
    // Three minutes ahead is refused here, while the test above accepts 14 with the default
    // window.
    DownloadWorld world({"--window-minutes", "1"});
    EXPECT_EQ(get(world, signedTarget(minuteAt(0), "12.mp3")).status, 200);
    EXPECT_EQ(get(world, signedTarget(minuteAt(3 * 60), "12.mp3")).status, 403);

    // The clock is read before and after the request, and the answer must lie between. The body
    // carries milliseconds and readWebTime_fuc gives whole seconds: 1700000000123 becomes
    // 1700000000. Rounding up could break the upper bound.
    const int64_t before = std::time(nullptr);
    const Reply time = get(world, "/rest/api3.do?api=mtop.common.getTimestamp");
    EXPECT_EQ(time.status, 200);
    int64_t seconds = 0;
    ASSERT_TRUE(HttpDownLoadingHelperClass::readWebTime_fuc(time.body, &seconds)) << time.body;
    EXPECT_NE(time.body.find("\"t\":\""), std::string::npos) << "t is sent as a 13-digit string: " << time.body;
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, std::time(nullptr));
}

}  // namespace
