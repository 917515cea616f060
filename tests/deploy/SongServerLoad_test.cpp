// The song server site in a real nginx under a bounded load on loopback: 2,000 song requests from
// 200 connections at once, one in ten badly signed, while 200 more connections sit idle. Every
// good request gets the whole song, every bad one 403. The latencies are reported, not judged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string_view>

#include "download/HttpDownLoadingHelperClass.h"
#include "download/MD5Class.h"
#include "support/HttpLoad.h"
#include "support/NginxSongServer.h"
#include "support/RawHttp.h"
#include "support/TrevalonRun.h"

namespace {

constexpr int kRequests = 2000, kConnections = 200, kIdle = 200;

TEST(SongServerLoad, TwoThousandRequestsFrom200ConnectionsBesideTwoHundredIdleOnesAllGetTheirAnswer) {
    trevalon_test::NginxSongServer server;
    ASSERT_TRUE(server.ok()) << server.log();
    const std::string song = trevalon_test::readWholeFile(std::string(TREVALON_BINARY_DIR) + "/content/server/mp3/12.mp3");
    ASSERT_FALSE(song.empty());

    // Opened before the load and closed after it, so they occupy the server for the whole run.
    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i) {
        const int fd = trevalon_test::connectLoopback(server.port());
        ASSERT_GE(fd, 0) << "idle connection " << i;
        idle.push_back(fd);
    }

    // The signing minute is taken eight hours (28,800 s) ahead of UTC. Without the shift it would
    // be eight hours old, and two hours is already refused.
    const std::string t = HttpDownLoadingHelperClass::formatSigningMinute_fuc(std::time(nullptr) + 28800);
    // The digest covers key, minute and path joined in that order; the address then carries
    // minute, digest and path. All good requests share this one address, so its minute has to stay
    // valid until the last of them is answered.
    const std::string good = "/" + t + "/" + MD5Class("cnquorveltrevalon" + t + "/mp3/12.mp3").hexdigest() + "/mp3/12.mp3";
    const std::string old = HttpDownLoadingHelperClass::formatSigningMinute_fuc(std::time(nullptr) + 28800 - 7200);
    // Each address breaks one rule and keeps the other, so a server that checked only the digest
    // or only the time would let one through.
    const std::string bad[] = {
        "/" + t + "/" + MD5Class("cnquorveltrevalon" + t + "/mp3/13.mp3").hexdigest() + "/mp3/12.mp3",  // another path's digest
        "/" + old + "/" + MD5Class("cnquorveltrevalon" + old + "/mp3/12.mp3").hexdigest() + "/mp3/12.mp3",  // two hours old
    };
    std::vector<std::string> targets;
    // Requests 9, 19, 29 and so on are bad and alternate: 9 / 10 = 0 picks the wrong digest, 19 /
    // 10 = 1 the old minute, 100 of each in all.
    for (int i = 0; i < kRequests; ++i) targets.push_back(i % 10 == 9 ? bad[(i / 10) % 2] : good);

    trevalon_test::LoadFigures figures;
    const auto outcomes = trevalon_test::runHttpLoad(server.port(), targets, kConnections, 120.0, &figures);

    // Has to be the same std::hash that produced bodyHash. Its values are comparable only within
    // one run of the program, so none can be written down as a constant.
    const size_t songHash = std::hash<std::string_view>{}(song);
    int goodOk = 0, badRefused = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const auto& o = outcomes[i];
        if (targets[i] == good) {
            const bool whole = o.status == 200 && o.bodyBytes == song.size() && o.bodyHash == songHash;
            goodOk += whole;
            EXPECT_TRUE(whole) << "request " << i << ": status " << o.status << ", " << o.bodyBytes << " bytes " << o.error;
        } else {
            badRefused += o.status == 403;
            EXPECT_EQ(o.status, 403) << "request " << i << " " << o.error;
        }
    }
    // The loop sees only the outcomes returned; these totals, 1,800 and 200, also fail when some
    // are missing.
    EXPECT_EQ(goodOk, kRequests - kRequests / 10);
    EXPECT_EQ(badRefused, kRequests / 10);

    // The idle connections were held all along, not dropped to make room.
    int stillOpen = 0;
    for (int fd : idle) {
        // Probed before the close, which ends the connection from this side.
        stillOpen += trevalon_test::connectionOpen(fd);
        ::close(fd);
    }
    EXPECT_EQ(stillOpen, kIdle);

    char report[256];
    std::snprintf(report, sizeof report,
                  "%d requests (%d badly signed) of a %zu-byte song over %d connections beside %d idle: "
                  "%.2f s, %.0f requests/s, latency p50 %.2f ms, p99 %.2f ms, max %.2f ms",
                  kRequests, kRequests / 10, song.size(), kConnections, kIdle, figures.seconds,
                  kRequests / figures.seconds, figures.p50Ms, figures.p99Ms, figures.maxMs);
    std::printf("%s\n", report);
    // Keeps the figures in the test's XML or JSON report too.
    RecordProperty("load", report);
}

}  // namespace
