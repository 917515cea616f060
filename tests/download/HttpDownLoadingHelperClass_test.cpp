// The song downloader against the song server as deployed (nginx) on loopback: the signed
// address, the first download, the one retry with the server's clock, the web-time answer and the
// handlers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "download/DownloadWorld.h"
#include "download/MD5Class.h"
#include "state/GameDataClass.h"

namespace {

using download_test::DownloadWorld;
using download_test::kFile;

// Reads in binary so that the stored and the served song can be compared byte for byte. A path
// that cannot be opened gives an empty string, so the tests read only after the download has
// reported its result.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Records each report in the order it comes, so a test can check how many there were as well as
// their values. The handlers keep a pointer to this object: it must stay where it is for as long
// as the helper may call them.
struct Outcomes {
    std::vector<float> progress;
    std::vector<bool> results;
    // Handlers belong to the current helper instance, which the world destroys at its end, so each
    // test installs them again after it has built its own world.
    void install() {
        auto* helper = HttpDownLoadingHelperClass::getInstance();
        helper->setDownLoadProgressCallback_fuc([this](float p) { progress.push_back(p); });
        helper->setDownLoadSuccessCallback_fuc([this](bool ok) { results.push_back(ok); });
    }
};

// T is the UTC+8 minute of the device clock; D = md5(package key + T + path), key without dots.
TEST(HttpDownLoadingHelperClass, SignsTheAddressWithTheUtc8MinuteAndThePackageKey) {
    DownloadWorld world;
    const struct {
        int64_t clock;
        const char* minute;
        const char* digest;
    } cases[] = {
        {1798129859, "202612250030", "dab65500d519d26b7dd5cd7a22e17288"},  // 16:30:59 UTC is 00:30 next day
        {1798761540, "202701010759", "adb3bd0dafc1487d5920711f15afd8c6"},
        {1798732799, "202612312359", "8a2e30817e70e9b989904bc04da70ee6"},  // the last second before 2027 in UTC+8
    };
    auto* helper = HttpDownLoadingHelperClass::getInstance();
    for (const auto& c : cases) {
        // The reference is to an element of the table, which outlives the loop, and the next pass
        // replaces the clock before it is read again.
        helper->setDeviceClock_fuc([&c] { return c.clock; });
        // Forced, so a stored file cannot cut the call short. The address is built before the call
        // returns, which is why no frame is stepped before the checks.
        helper->DownloadMusicToSandBox_fuc(kFile, "", true);
        // The eight hours are already in the stored time: 1798129859 becomes 1798158659. The
        // formatter below therefore gets a shifted value and must not shift it again.
        EXPECT_EQ(helper->getSigningTime_fuc(), c.clock + 28800);
        EXPECT_EQ(HttpDownLoadingHelperClass::formatSigningMinute_fuc(helper->getSigningTime_fuc()), c.minute);
        EXPECT_EQ(helper->getUrl_fuc(), world.server().cdnUrl() + c.minute + "/" + c.digest + "/mp3/12.mp3");
        // Works the digest out a second time from its parts, so a wrong table entry can be told
        // from a wrongly built address. The path goes in with its leading slash.
        EXPECT_EQ(MD5Class(std::string("cnquorveltrevalon") + c.minute + "/mp3/12.mp3").hexdigest(), c.digest);
        EXPECT_FALSE(helper->getRetried_fuc());
    }
    // A clock that gives a signing time of 0 or less signs nothing: the address stays.
    const std::string last = helper->getUrl_fuc();
    // Exactly the edge: -28800 + 28800 is 0, the largest signing time that is still refused.
    helper->setDeviceClock_fuc([] { return int64_t{-28800}; });
    helper->DownloadMusicToSandBox_fuc(kFile, "", true);
    // The refused time is stored all the same; only the address keeps its earlier value.
    EXPECT_EQ(helper->getSigningTime_fuc(), 0);
    EXPECT_EQ(helper->getUrl_fuc(), last);
}

TEST(HttpDownLoadingHelperClass, ReadsTheServerClockOnlyFromAWellFormedAnswer) {
    // Ten leading digits are enough and the rest is dropped, so even the 23-digit string, too long
    // for 64 bits, gives 1798108014. A number must be written as a plain whole one: the exponent
    // form is refused though its value is the same.
    const struct {
        const char* body;
        bool ok;
        int64_t seconds;
    } cases[] = {
        {R"({"data":{"t":"1798108014123"}})", true, 1798108014},  // milliseconds: first 10 digits
        {R"({"data":{"t":1798108014123}})", true, 1798108014},    // the same as a number
        {R"({"data":{"t":"1798108014"}})", true, 1798108014},
        {R"({"api":"x","ret":["SUCCESS"],"data":{"t":"17981080141234567890123"}})", true, 1798108014},
        {R"({"data":{"t":"179810801"}})", false, 0},  // 9 digits: no signing time of 0 or less
        {R"({"data":{"t":"17981x8014123"}})", false, 0},
        {R"({"data":{"t":" 1798108014"}})", false, 0},
        {R"({"data":{"t":-1798108014123}})", false, 0},
        {R"({"data":{"t":1.798108014123e12}})", false, 0},
        {R"({"data":{"t":""}})", false, 0},
        {R"({"data":{"t":null}})", false, 0},
        {R"({"data":{}})", false, 0},
        {R"({"data":"1798108014123"})", false, 0},
        {R"({"ret":["SUCCESS"]})", false, 0},  // no "data"
        {R"([{"data":{"t":"1798108014123"}}])", false, 0},
        {R"({"data":{"t":"17981)", false, 0},  // cut off
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // A value no row expects, so an accepted answer that left the result unwritten would fail
        // the comparison. After a refusal only the return value is checked.
        int64_t seconds = -7;
        EXPECT_EQ(HttpDownLoadingHelperClass::readWebTime_fuc(c.body, &seconds), c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(seconds, c.seconds) << c.body;
        }
    }
}

// "12.mp3" is inside "112.mp3": only an address that ends with the file's path is its task.
TEST(HttpDownLoadingHelperClass, AnAddressBelongsToAFileOnlyWhenItEndsWithItsPath) {
    // The match takes in the folder and its slash and is tied to the end, so neither a longer
    // suffix nor the same path in the middle counts. An empty name owns no address.
    const struct {
        const char* url;
        const char* file;
        bool mine;
    } cases[] = {
        {"http://h/202612250030/d/mp3/12.mp3", "12.mp3", true},
        {"http://h/202612250030/d/mp3/112.mp3", "12.mp3", false},
        {"http://h/202612250030/d/mp3/12.mp3.part", "12.mp3", false},
        {"http://h/mp3/12.mp3/x/mp3/13.mp3", "12.mp3", false},
        {"http://h/202612250030/d/mp3/12.mp3", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpDownLoadingHelperClass::isTaskFor_fuc(c.url, c.file), c.mine) << c.url;
}

TEST(HttpDownLoadingHelperClass, AFirstDownloadStoresTheServedFileAndReportsOnce) {
    DownloadWorld world;
    Outcomes out;
    out.install();
    auto* helper = HttpDownLoadingHelperClass::getInstance();
    // An unforced request for a file already there reports nothing, and the wait below would then
    // run into its time limit.
    ASSERT_FALSE(GameDataClass::getInstance()->isHaveFileData_fuc(kFile, false));
    helper->DownloadMusicToSandBox_fuc(kFile, "", false);
    ASSERT_TRUE(world.runUntil([&] { return !out.results.empty(); })) << world.server().log();
    // Leaves time for a second report or request to turn up before they are counted.
    world.settle(0.2);

    EXPECT_EQ(out.results, std::vector<bool>{true});
    EXPECT_EQ(readAll(DownloadWorld::storedPath()), readAll(DownloadWorld::servedPath()));
    EXPECT_EQ(DownloadWorld::storedNames(), std::vector<std::string>{kFile}) << "no temporary file is left";
    EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 1);
    // The time service is not asked when the first address is accepted.
    EXPECT_EQ(world.server().requestCount("api3.do"), 0);
    EXPECT_FALSE(helper->getRetried_fuc());
    // Progress rises below 100 while the body arrives; only the success handler says 100.
    ASSERT_GE(out.progress.size(), 2u);
    EXPECT_EQ(out.progress.back(), 100.0f);
    EXPECT_EQ(std::count(out.progress.begin(), out.progress.end(), 100.0f), 1);
    // Equal neighbours pass here; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
    EXPECT_TRUE(std::any_of(out.progress.begin(), out.progress.end(), [](float p) { return p > 0 && p < 100; }));

    // Present now: a second request fetches nothing and reports nothing, unless forced.
    helper->DownloadMusicToSandBox_fuc(kFile, "", false);
    // No report will come to wait for, so a fixed span has to pass before the counts are compared.
    world.settle(0.3);
    EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 1);
    EXPECT_EQ(out.results.size(), 1u);
    helper->DownloadMusicToSandBox_fuc(kFile, "", true);
    ASSERT_TRUE(world.runUntil([&] { return out.results.size() == 2; }));
    EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 2);
}

// The first address, signed two hours late, gets a 403; the time service is asked once, and the
// address signed with its answer gets a 200. The success handler hears only the final result, so
// the refusal in between never shows as a failure.
TEST(HttpDownLoadingHelperClass, AClockTwoHoursWrongIsRefusedThenTheServerClockSignsTheRetry) {
    DownloadWorld world;
    Outcomes out;
    out.install();
    auto* helper = HttpDownLoadingHelperClass::getInstance();
    const int64_t now = std::time(nullptr);
    // The device clock stands still at the wrong time, so a retry signed from it again would be
    // refused again.
    helper->setDeviceClock_fuc([now] { return now - 7200; });
    helper->DownloadMusicToSandBox_fuc(kFile, "", false);
    ASSERT_TRUE(world.runUntil([&] { return !out.results.empty(); })) << world.server().log();
    world.settle(0.2);

    EXPECT_EQ(out.results, std::vector<bool>{true}) << world.server().log();
    EXPECT_EQ(world.server().requestCount("/mp3/12.mp3", 403), 1) << world.server().log();
    EXPECT_EQ(world.server().requestCount("/mp3/12.mp3", 200), 1) << world.server().log();
    EXPECT_EQ(world.server().requestCount("api3.do"), 1);
    EXPECT_TRUE(helper->getRetried_fuc());
    // The margin allows for the seconds the test itself takes, while a time still taken from the
    // device clock would be 7200 off.
    EXPECT_NEAR(static_cast<double>(helper->getSigningTime_fuc()), static_cast<double>(now + 28800), 120.0);
    EXPECT_EQ(readAll(DownloadWorld::storedPath()), readAll(DownloadWorld::servedPath()));
}

}  // namespace
