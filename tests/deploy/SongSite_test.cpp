// The song server site (deploy/nginx) in a real nginx on loopback, as a client meets it: what it
// serves, what it refuses (a wrong or expired signature, any path that is not a song of the song
// folder), byte ranges and lengths, its time answer and its access log.
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "download/HttpDownLoadingHelperClass.h"
#include "download/MD5Class.h"
#include "support/NginxSongServer.h"
#include "support/RawHttp.h"
#include "support/TrevalonRun.h"

namespace {

namespace fs = std::filesystem;
using trevalon_test::NginxSongServer;
using trevalon_test::rawGet;

const std::string kKey = "cnquorveltrevalon";

std::string minuteAt(int64_t offsetSeconds) {
    return HttpDownLoadingHelperClass::formatSigningMinute_fuc(std::time(nullptr) + 28800 + offsetSeconds);
}

// "/<T>/<D>" + path, D signed with key over T + path (path as sent, e.g. "/mp3/12.mp3").
std::string signedTarget(const std::string& t, const std::string& path, const std::string& key = kKey) {
    return "/" + t + "/" + MD5Class(key + t + path).hexdigest() + path;
}

// A song folder of this test's own: two songs, and files beside and outside mp3/ that no address
// may reach.
struct SongFolder {
    std::string root = std::string(TREVALON_BINARY_DIR) + "/test-data/site-songs-" + std::to_string(::getpid());
    std::string song = trevalon_test::readWholeFile(std::string(TREVALON_BINARY_DIR) + "/content/server/mp3/12.mp3");
    SongFolder() {
        fs::remove_all(root);
        fs::create_directories(root + "/songs/mp3");
        for (const char* name : {"/songs/mp3/12.mp3", "/songs/mp3/13.mp3"}) std::ofstream(root + name, std::ios::binary) << song;
        std::ofstream(root + "/songs/mp3/notes.txt") << "not a song\n";
        std::ofstream(root + "/songs/7.mp3", std::ios::binary) << song;  // beside mp3/
        std::ofstream(root + "/8.mp3", std::ios::binary) << song;        // outside the song folder
    }
    ~SongFolder() { fs::remove_all(root); }
    trevalon_test::NginxSongServerOptions options(int windowMinutes = 15) const {
        trevalon_test::NginxSongServerOptions o;
        o.songs = root + "/songs";
        o.windowMinutes = windowMinutes;
        return o;
    }
};

TEST(SongSite, ServesOnlyWellSignedSongsWithinTheWindowAndNothingElseOfAnyFolder) {
    SongFolder folder;
    ASSERT_FALSE(folder.song.empty());
    NginxSongServer server(folder.options());
    ASSERT_TRUE(server.ok()) << server.log();
    const std::string now = minuteAt(0);
    std::string upper = MD5Class(kKey + now + "/mp3/12.mp3").hexdigest();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper = "/" + now + "/" + upper + "/mp3/12.mp3";
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {signedTarget(now, "/mp3/12.mp3"), 200},
        {signedTarget(now, "/mp3/13.mp3"), 200},
        {signedTarget(minuteAt(14 * 60), "/mp3/12.mp3"), 200},
        {signedTarget(minuteAt(-14 * 60), "/mp3/12.mp3"), 200},
        {signedTarget(now, "/mp3/12.mp3") + "?from=cdn", 200},  // the query is no part of the address
        // A wrong or expired signature.
        {signedTarget(minuteAt(17 * 60), "/mp3/12.mp3"), 403},  // outside the 15 minutes
        {signedTarget(minuteAt(-17 * 60), "/mp3/12.mp3"), 403},
        {signedTarget(minuteAt(-7200), "/mp3/12.mp3"), 403},
        {signedTarget(now, "/mp3/12.mp3", "cn.quorvel.trevalon"), 403},  // the key has no dots
        {"/" + now + "/" + MD5Class(kKey + now + "/mp3/13.mp3").hexdigest() + "/mp3/12.mp3", 403},
        {upper, 403},
        {signedTarget("202613011200", "/mp3/12.mp3"), 403},  // no such month
        {signedTarget("202602301200", "/mp3/12.mp3"), 403},  // no such day
        {signedTarget(now.substr(0, 11), "/mp3/12.mp3"), 403},
        {"/" + now + "/x/mp3/12.mp3", 403},
        // Well signed, no such song.
        {signedTarget(now, "/mp3/99.mp3"), 404},
        // Well signed, but not a song of mp3/: decoded and normalised, none has the form.
        {signedTarget(now, "/mp3/notes.txt"), 404},
        {signedTarget(now, "/mp3/12.mp3.part"), 404},
        {signedTarget(now, "/mp3/12.wav"), 404},
        {signedTarget(now, "/mp3/../7.mp3"), 404},
        {signedTarget(now, "/mp3/..%2F7.mp3"), 404},
        {signedTarget(now, "/mp3/%2e%2e%2f7.mp3"), 404},
        {signedTarget(now, "/mp3/..%2F..%2F8.mp3"), 404},
        {signedTarget(now, "/mp3/%2E%2E/%2E%2E/%2E%2E/8.mp3"), 404},
        {signedTarget(now, "/7.mp3"), 404},
        {"/" + now + "/" + MD5Class(kKey + now + "/mp3/12.mp3").hexdigest() + "/../../8.mp3", 404},
        {"/../8.mp3", 400},  // above the root: nginx refuses the request itself
        {"/mp3/12.mp3", 404},
        {"/7.mp3", 404},
        {"/rest/api3.do?api=other", 404},
        {"/rest/api3.do", 404},
        {"/", 404},
    };
    for (const auto& c : cases) {
        const trevalon_test::RawReply reply = rawGet(server.port(), c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        if (c.status == 200) {
            EXPECT_TRUE(reply.body == folder.song) << c.target;
        } else {
            EXPECT_EQ(reply.body.find(folder.song.substr(0, 64)), std::string::npos) << c.target;
        }
    }
}

TEST(SongSite, TheWindowIsASettingAndTheTimeAnswerIsThisClockInMilliseconds) {
    SongFolder folder;
    NginxSongServer server(folder.options(1));
    ASSERT_TRUE(server.ok()) << server.log();
    EXPECT_EQ(rawGet(server.port(), signedTarget(minuteAt(0), "/mp3/12.mp3")).status, 200);
    EXPECT_EQ(rawGet(server.port(), signedTarget(minuteAt(-60), "/mp3/12.mp3")).status, 200);
    EXPECT_EQ(rawGet(server.port(), signedTarget(minuteAt(3 * 60), "/mp3/12.mp3")).status, 403);
    EXPECT_EQ(rawGet(server.port(), signedTarget(minuteAt(-3 * 60), "/mp3/12.mp3")).status, 403);

    const int64_t before = std::time(nullptr);
    const trevalon_test::RawReply time = rawGet(server.port(), "/rest/api3.do?api=mtop.common.getTimestamp");
    const int64_t after = std::time(nullptr);
    EXPECT_EQ(time.status, 200);
    EXPECT_EQ(time.headers.at("content-type"), "application/json");
    std::smatch ms;
    ASSERT_TRUE(std::regex_search(time.body, ms, std::regex(R"re("data":\{"t":"([0-9]{13})"\})re"))) << time.body;
    EXPECT_GE(std::stoll(ms[1]), before * 1000);
    EXPECT_LE(std::stoll(ms[1]), (after + 1) * 1000);
    int64_t seconds = 0;
    ASSERT_TRUE(HttpDownLoadingHelperClass::readWebTime_fuc(time.body, &seconds)) << time.body;
    EXPECT_EQ(seconds, std::stoll(ms[1]) / 1000) << "the game reads it as this server's clock";
}

TEST(SongSite, RangesAndLengthsAreNginxsOwnAndEveryRequestIsLoggedInTheCombinedFormat) {
    SongFolder folder;
    NginxSongServer server(folder.options());
    ASSERT_TRUE(server.ok()) << server.log();
    const std::string target = signedTarget(minuteAt(0), "/mp3/12.mp3");
    const std::string size = std::to_string(folder.song.size());

    const trevalon_test::RawReply whole = rawGet(server.port(), target, {"User-Agent: trevalon-test/1"});
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.headers.at("content-length"), size);
    EXPECT_EQ(whole.headers.at("content-type"), "audio/mpeg");
    EXPECT_EQ(whole.headers.at("accept-ranges"), "bytes");
    const struct {
        std::string range;
        int status;
        std::string contentRange;
        std::string body;
    } ranges[] = {
        {"bytes=0-99", 206, "bytes 0-99/" + size, folder.song.substr(0, 100)},
        {"bytes=-10", 206, "bytes " + std::to_string(folder.song.size() - 10) + "-" + std::to_string(folder.song.size() - 1) + "/" + size,
         folder.song.substr(folder.song.size() - 10)},
        {"bytes=" + size + "-", 416, "bytes */" + size, ""},
    };
    for (const auto& r : ranges) {
        trevalon_test::RawReply part = rawGet(server.port(), target, {"Range: " + r.range});
        EXPECT_EQ(part.status, r.status) << r.range;
        EXPECT_EQ(part.headers["content-range"], r.contentRange) << r.range;
        if (r.status == 206) {
            EXPECT_EQ(part.headers["content-length"], std::to_string(r.body.size())) << r.range;
            EXPECT_TRUE(part.body == r.body) << r.range;
        }
    }
    EXPECT_EQ(rawGet(server.port(), signedTarget(minuteAt(-7200), "/mp3/12.mp3")).status, 403);

    // host ident user [time] "request" status bytes "referer" "agent": what log tools read.
    const std::regex combined(R"re(127\.0\.0\.1 - - \[[0-9]{2}/[A-Z][a-z]{2}/[0-9]{4}:[0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}\] "GET (\S+) HTTP/1\.1" ([0-9]{3}) ([0-9]+) "-" "([^"]*)")re");
    ASSERT_TRUE(server.waitForRequests(5, 5.0)) << server.log();
    std::istringstream lines(trevalon_test::readWholeFile(server.accessLogPath()));
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
    ASSERT_EQ(kept.size(), 5u) << server.log();
    // Each connection may be served by another worker process, so the lines of requests made
    // one after the other can reach the log in either order: they are found by their answer.
    std::map<std::string, std::vector<std::smatch>> byStatus;
    for (const std::string& line : kept) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, combined)) << line;
        EXPECT_EQ(m[1], m[2] == "403" ? signedTarget(minuteAt(-7200), "/mp3/12.mp3") : target);
        byStatus[m[2]].push_back(m);
    }
    ASSERT_EQ(byStatus["200"].size(), 1u);
    EXPECT_EQ(byStatus["200"][0][3], size);
    EXPECT_EQ(byStatus["200"][0][4], "trevalon-test/1");
    ASSERT_EQ(byStatus["206"].size(), 2u);
    EXPECT_TRUE(byStatus["206"][0][3] == "100" || byStatus["206"][1][3] == "100");
    EXPECT_EQ(byStatus["416"].size(), 1u);
    EXPECT_EQ(byStatus["403"].size(), 1u);
    EXPECT_EQ(server.requestCount("/mp3/12.mp3", 403), 1);
}

}  // namespace
