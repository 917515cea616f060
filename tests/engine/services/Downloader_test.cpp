/*
 * Drives a Downloader against a loopback HTTP server and checks both what its handlers are told
 * and what is left on disk. The fixture's handlers write into one shared Outcome; fetchTask()
 * clears it, queues a task and pumps the main loop until a success or an error has been recorded.
 * Handlers are delivered by that loop, so a test that does not pump sees no result. Tests about
 * order or lifetime install their own handlers and queue tasks directly. Downloads go to an "mp3"
 * folder under a temporary directory, which a test creates first and which is then listed to find
 * leftovers.
 */
#include "services/Downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "backend/headless/audio/Mp3FrameScanner.h"
#include "core/ExternalWork.h"
#include "engine/services/MainLoop.h"
#include "engine/services/TempDir.h"
#include "support/http/LoopbackHttpServer.h"

using eng::DownloadTask;
using eng::Downloader;
using trevalon_test::HttpRoute;

namespace {

// Builds a body in which misplaced data shows up. The i * 7 term alone would repeat every 256
// bytes; adding i / 251 shifts later blocks, so byte 0 is 0 while byte 256 is (1792 + 1) & 0xFF =
// 1. A lost, doubled or swapped block therefore breaks the comparison with the original.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the handlers saw during one task. The flags start out false, and done() turns true on
// either ending, which is what ends the wait in fetchTask().
struct Outcome {
    bool success = false;
    bool error = false;
    int code = 0, internal = 0;
    std::string why;
    std::vector<int64_t> totals;  // totalReceived of every progress report
    // deltaSum adds up the increments so they can be checked against the running total; expected
    // keeps the value of the latest report, and -2 remains if no report came.
    int64_t deltaSum = 0, expected = -2;
    // Sticky: the handlers OR into it, so a single call on the wrong thread is still seen at the
    // end.
    bool offMainThread = false;
    bool done() const { return success || error; }
};

class DownloaderTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs against a server
    // without a port. TearDown() still runs then, with downloader possibly null.
    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        eng::NetworkLimits limits = eng::NetworkLimits::forDownloads();
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedBytesPerSecond = 200;  // see HttpClientTest: a stall is noticed in about a second
        limits.lowSpeedSeconds = 1;
        downloader = std::make_unique<Downloader>(limits);
        // The three handlers capture the fixture and write to out, so the downloader must not
        // outlive it.
        downloader->onTaskProgress = [this](const DownloadTask&, int64_t delta, int64_t total, int64_t expected) {
            out.offMainThread |= std::this_thread::get_id() != mainThread;
            out.totals.push_back(total);
            out.deltaSum += delta;
            out.expected = expected;
        };
        downloader->onFileTaskSuccess = [this](const DownloadTask& t) {
            out.offMainThread |= std::this_thread::get_id() != mainThread;
            EXPECT_TRUE(std::filesystem::exists(t.storagePath)) << "the file is in place before success is told";
            out.success = true;
        };
        downloader->onTaskError = [this](const DownloadTask&, int code, int internal, const std::string& why) {
            out.offMainThread |= std::this_thread::get_id() != mainThread;
            out.error = true;
            out.code = code;
            out.internal = internal;
            out.why = why;
        };
    }
    // The downloader goes first, which aborts a transfer still running, and the server stops after
    // that. The reset does nothing when a test has already destroyed the downloader.
    void TearDown() override {
        downloader.reset();
        server.stop();
    }
    Outcome fetch(const std::string& path, const std::string& target) {
        DownloadTask task;
        task.requestURL = server.url(path);
        task.storagePath = target;
        return fetchTask(task);
    }
    // Takes the task by value because it overwrites the identifier. Clearing out before queueing
    // matters: a result left from an earlier call would satisfy done() at once.
    Outcome fetchTask(DownloadTask task) {
        out = Outcome{};
        task.identifier = "id";
        downloader->createDownloadFileTask(task);
        // pumpUntil() gives up after 2000 frames of at least 3 ms, so a task has six seconds or
        // more to end. On a timeout the returned Outcome has neither flag set.
        EXPECT_TRUE(trevalon_test::pumpUntil([&] { return out.done(); }));
        EXPECT_FALSE(out.offMainThread) << "a handler ran off the main thread";
        return out;
    }
    // Only the finished file may ever be in the folder: no leftovers of a failed attempt.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        // directory_iterator throws when the folder does not exist, so it has to be created before
        // this is called. The order of the names is unspecified; a test expecting several must
        // sort them.
        for (auto& e : std::filesystem::directory_iterator(dir.path() + "mp3")) names.push_back(e.path().filename().string());
        return names;
    }

    trevalon_test::LoopbackHttpServer server;
    trevalon_test::TempDir dir{"download"};
    std::unique_ptr<Downloader> downloader;
    Outcome out;
    // Taken while the fixture is constructed, on the thread that also runs the test body and pumps
    // the main loop.
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(DownloaderTest, CompleteFileArrivesWithRisingProgress) {
    std::filesystem::create_directories(dir.path() + "mp3");
    const std::string body = pattern(256 * 1024);
    HttpRoute route{200, body};
    // 256 KiB in pieces of 16 KiB makes 16 pieces; at 15 ms apart they take about 240 ms, long
    // enough for several throttled progress reports.
    route.pieceBytes = 16 * 1024;
    route.pieceDelayMs = 15;
    server.setRoute("/mp3/12.mp3", route);

    std::string target = dir.path() + "mp3/12.mp3";
    Outcome o = fetch("/mp3/12.mp3", target);
    ASSERT_TRUE(o.success) << o.why;
    EXPECT_EQ(readAll(target), body);
    EXPECT_GE(o.totals.size(), 3u) << "progress is reported while the file comes in";
    // Equal neighbours are allowed: a total may repeat but never fall.
    EXPECT_TRUE(std::is_sorted(o.totals.begin(), o.totals.end()));
    EXPECT_EQ(o.totals.back(), static_cast<int64_t>(body.size()));
    // The increments must add up to the body exactly, so no bytes are reported twice or left out
    // between two reports.
    EXPECT_EQ(o.deltaSum, static_cast<int64_t>(body.size()));
    EXPECT_EQ(o.expected, static_cast<int64_t>(body.size()));
    EXPECT_EQ(entries(), std::vector<std::string>{"12.mp3"});
}

// Runs several kinds of failure against the same target path. Listing the folder after each one
// ties a leftover to the case that made it.
TEST_F(DownloaderTest, FailedDownloadsLeaveNothingBehind) {
    std::filesystem::create_directories(dir.path() + "mp3");
    HttpRoute cut{200, pattern(100000)};
    // The full 100000 bytes are announced but the connection closes after 40000, so libcurl can
    // tell that the body is incomplete.
    cut.closeAfterBytes = 40000;
    HttpRoute stalled{200, pattern(100000)};
    stalled.stallAfterBytes = 100;
    server.setRoute("/cut", cut);
    server.setRoute("/stalled", stalled);
    server.setRoute("/error", {500, "<html>error page</html>"});
    server.setRoute("/notmodified", {304, ""});

    // The meaning of internal depends on code: with kErrorNetwork it is libcurl's result (22 for
    // an HTTP error status, 18 for a partial file, 28 for a timeout), with kErrorHttpStatus it is
    // the HTTP status itself.
    struct Case {
        std::string path;
        int code;
        int internal;  // 0: do not check
    } cases[] = {
        {"/missing", Downloader::kErrorNetwork, 22},  // HTTP error status
        {"/error", Downloader::kErrorNetwork, 22},
        {"/cut", Downloader::kErrorNetwork, 18},      // body shorter than its length
        {"/stalled", Downloader::kErrorNetwork, 28},  // below the low-speed limit
        {"/notmodified", Downloader::kErrorHttpStatus, 304},  // no error for libcurl, but no file either
    };
    for (const auto& c : cases) {
        Outcome o = fetch(c.path, dir.path() + "mp3/song.mp3");
        EXPECT_TRUE(o.error) << c.path;
        EXPECT_FALSE(o.success) << c.path;
        EXPECT_EQ(o.code, c.code) << c.path;
        if (c.internal) {
            EXPECT_EQ(o.internal, c.internal) << c.path << ": " << o.why;
        }
        EXPECT_TRUE(entries().empty()) << c.path;
    }

    // A missing folder is a file error, reported the same way.
    Outcome o = fetch("/cut", dir.path() + "no/such/dir/x.mp3");
    EXPECT_TRUE(o.error);
    // The route would also fail as a network error, so this code shows that the unusable target
    // path is what gets reported.
    EXPECT_EQ(o.code, Downloader::kErrorFile);
    // Each failed task is counted out once its handler is posted: none is left in flight.
    EXPECT_TRUE(eng::ExternalWork::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(5)))
        << eng::ExternalWork::inFlight() << " still in flight";
}

TEST_F(DownloaderTest, FailedRetryKeepsAnEarlierCompleteFile) {
    std::filesystem::create_directories(dir.path() + "mp3");
    std::string target = dir.path() + "mp3/7.mp3";
    // The temporary stream is closed at the end of the statement, so the old content is on disk
    // before the download starts.
    std::ofstream(target) << "complete old file";
    HttpRoute cut{200, pattern(50000)};
    // Some bytes do arrive before the cut, so the attempt fails after data has come in. If that
    // data went straight into the target, the old content would be lost.
    cut.closeAfterBytes = 100;
    server.setRoute("/cut", cut);
    Outcome o = fetch("/cut", target);
    EXPECT_TRUE(o.error);
    EXPECT_EQ(readAll(target), "complete old file");
    EXPECT_EQ(entries(), std::vector<std::string>{"7.mp3"});
}

// Covers two tasks at the moment of destruction: one finished with its success still queued for
// the main loop, and one in the middle of its transfer. Neither may call a handler afterwards.
TEST_F(DownloaderTest, NoHandlerRunsOnceTheDownloaderIsGone) {
    std::filesystem::create_directories(dir.path() + "mp3");
    HttpRoute stalled{200, pattern(10000)};
    stalled.stallAfterBytes = 5000;
    server.setRoute("/stalled", stalled);
    server.setRoute("/quick", {200, "abc"});
    bool called = false;
    downloader->onTaskProgress = [&](const DownloadTask&, int64_t, int64_t, int64_t) { called = true; };
    downloader->onTaskError = [&](const DownloadTask&, int, int, const std::string&) { called = true; };
    downloader->onFileTaskSuccess = [&](const DownloadTask&) { called = true; };
    // The order matters: tasks run one after another, so a request for /stalled proves that the
    // quick transfer is over.
    downloader->createDownloadFileTask(server.url("/quick"), dir.path() + "mp3/q.mp3");
    downloader->createDownloadFileTask(server.url("/stalled"), dir.path() + "mp3/s.mp3");
    // Wait without running the main loop: the quick task's success is now queued for it.
    for (int i = 0; i < 1000 && server.requestCount("/stalled") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above gives up after 1000 waits of 5 ms, about five seconds, and this assertion
    // then stops the test.
    ASSERT_EQ(server.requestCount("/stalled"), 1);
    // The quick task no longer counts although its handler has not run. This has to be read before
    // the stall itself times out, about a second after the data stops, or the count would already
    // be 0.
    EXPECT_EQ(eng::ExternalWork::inFlight(), 1) << "the stalled task, the quick one being over";
    downloader.reset();
    EXPECT_EQ(eng::ExternalWork::inFlight(), 0) << "the aborted task is counted out";
    // The condition never holds, so exactly 10 frames run, giving a call that was wrongly left in
    // the queue the chance to show itself.
    trevalon_test::pumpUntil([] { return false; }, 10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "mp3/s.mp3"));
}

TEST_F(DownloaderTest, AHandlerMayDestroyTheDownloaderAndNothingRunsAfterIt) {
    std::filesystem::create_directories(dir.path() + "mp3");
    // Pieces closer together than the progress throttle: the last report comes with the end.
    HttpRoute route{200, pattern(3000)};
    // Three pieces 10 ms apart bring the whole body in within about 30 ms.
    route.pieceBytes = 1000;
    route.pieceDelayMs = 10;
    server.setRoute("/song.mp3", route);
    bool finalReport = false, calledAfter = false;
    downloader->onTaskProgress = [&](const DownloadTask&, int64_t, int64_t total, int64_t) {
        // Earlier, partial reports are let through; the handler acts once all 3000 bytes are in.
        if (total < 3000) return;
        // Set before the reset, because the handler belongs to the downloader and its captures may
        // be destroyed with it. Nothing captured is touched after the next line.
        finalReport = true;
        downloader.reset();  // the download screen goes away on its last report
    };
    downloader->onFileTaskSuccess = [&](const DownloadTask&) { calledAfter = true; };
    downloader->onTaskError = [&](const DownloadTask&, int, int, const std::string&) { calledAfter = true; };
    downloader->createDownloadFileTask(server.url("/song.mp3"), dir.path() + "mp3/song.mp3");
    // The result is not looked at here; a timeout shows up in the check of finalReport below.
    trevalon_test::pumpUntil([&] { return finalReport; });
    trevalon_test::pumpUntil([] { return false; }, 10);
    EXPECT_TRUE(finalReport);
    EXPECT_FALSE(calledAfter);
    EXPECT_EQ(readAll(dir.path() + "mp3/song.mp3"), pattern(3000)) << "the file itself was complete";
}

// The bodies a server may hand out in place of the file, each with what the task reports.
TEST_F(DownloaderTest, BadBodiesAreNeverStoredAsTheFile) {
    std::filesystem::create_directories(dir.path() + "mp3");
    const std::string song = pattern(100000);
    // A verify function is handed a path and answers whether the content there is acceptable. It
    // must read that path and not the task's storagePath, where no file is in place yet.
    auto isMp3 = [](const std::string& path) {
        std::string bytes = readAll(path);
        return eng::Mp3FrameScanner::scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).valid;
    };
    auto isWholeSong = [&](const std::string& path) { return readAll(path) == song; };

    HttpRoute endless{200, pattern(64 * 1024)};
    // The 64 KiB body has to go out 1024 times to reach the 64 MiB cap, so the failure shows that
    // the running byte count is checked.
    endless.repeatBody = true;
    HttpRoute huge{200, pattern(4096)};
    // The LL suffix is needed: 2 << 30 does not fit a 32-bit int. The real body is 4096 bytes, so
    // the announced length alone must trigger the refusal.
    huge.announcedLength = 2LL << 30;  // a 2 GiB file announced
    HttpRoute cutNoLength{200, song};
    // Without a Content-Length, closing the connection is a regular end of the body, so libcurl
    // reports no error for these 40000 bytes. The verify function is what notices that the song is
    // cut.
    cutNoLength.sendContentLength = false;
    cutNoLength.closeAfterBytes = 40000;
    HttpRoute noContent{204, ""};
    noContent.sendContentLength = false;
    HttpRoute html{200, "<html><body>Service temporarily unavailable</body></html>"};
    html.contentType = "text/html";
    HttpRoute whole{200, song};
    // Delivered the same way as the cut body, but complete, so the two differ in nothing but the
    // verify result.
    whole.sendContentLength = false;
    server.setRoute("/endless", endless);
    server.setRoute("/huge", huge);
    server.setRoute("/cut-no-length", cutNoLength);
    server.setRoute("/no-content", noContent);
    server.setRoute("/empty", {200, ""});
    server.setRoute("/html", html);
    server.setRoute("/whole", whole);

    // internal again follows code: the cap in KiB for kErrorTooLarge (67108864 / 1024 = 65536),
    // the HTTP status for kErrorEmptyBody, and the number of bytes received for kErrorRejected,
    // such as the 57 characters of the HTML page.
    struct Case {
        std::string path;
        std::function<bool(const std::string&)> verify;
        int code;
        int internal;
    } cases[] = {
        {"/endless", nullptr, Downloader::kErrorTooLarge, 64 * 1024},  // the 64 MiB cap, in KiB
        {"/huge", nullptr, Downloader::kErrorTooLarge, 64 * 1024},
        {"/cut-no-length", isWholeSong, Downloader::kErrorRejected, 40000},
        {"/no-content", nullptr, Downloader::kErrorEmptyBody, 204},
        {"/empty", nullptr, Downloader::kErrorEmptyBody, 200},
        {"/html", isMp3, Downloader::kErrorRejected, 57},
    };
    for (const auto& c : cases) {
        DownloadTask task;
        task.requestURL = server.url(c.path);
        task.storagePath = dir.path() + "mp3/song.mp3";
        // An empty function means that the content is not checked; those cases must fail on size
        // or on an empty body alone.
        task.verify = c.verify;
        Outcome o = fetchTask(task);
        EXPECT_TRUE(o.error) << c.path;
        EXPECT_FALSE(o.success) << c.path;
        EXPECT_EQ(o.code, c.code) << c.path << ": " << o.why;
        EXPECT_EQ(o.internal, c.internal) << c.path << ": " << o.why;
        EXPECT_TRUE(entries().empty()) << c.path;
    }

    // The same check passes a whole body, which then is the file.
    DownloadTask task;
    task.requestURL = server.url("/whole");
    task.storagePath = dir.path() + "mp3/song.mp3";
    task.verify = isWholeSong;
    Outcome o = fetchTask(task);
    EXPECT_TRUE(o.success) << o.why;
    EXPECT_EQ(readAll(task.storagePath), song);

    // Limits with nothing set take the download defaults, not the 1 MiB of web answers.
    const std::string bigSong = pattern(3 << 20);
    // 3 << 20 is 3145728 bytes, above the 1 MiB cap and well below the 64 MiB one, so success
    // tells which of the two was applied.
    server.setRoute("/big", {200, bigSong});
    DownloadTask big;
    big.requestURL = server.url("/big");
    big.storagePath = dir.path() + "mp3/big.mp3";
    big.limits = eng::NetworkLimits();
    o = fetchTask(big);
    EXPECT_TRUE(o.success) << o.why;
    EXPECT_EQ(readAll(big.storagePath).size(), bigSong.size());
}

// A trickle below 1 KiB/s and a transfer past its overall time both fail, and the task queued
// behind them runs.
TEST_F(DownloaderTest, SlowTasksFailAndTheQueueMovesOn) {
    std::filesystem::create_directories(dir.path() + "mp3");
    HttpRoute trickle{200, pattern(2000)};  // 5 bytes a second
    // 2000 bytes in pieces of 5, one a second, would take about 400 seconds if nothing stopped the
    // transfer.
    trickle.pieceBytes = 5;
    trickle.pieceDelayMs = 1000;
    HttpRoute steady{200, pattern(40000)};  // about 4 KiB/s for 10 s: fast enough, too long
    steady.pieceBytes = 400;
    steady.pieceDelayMs = 100;
    server.setRoute("/trickle", trickle);
    server.setRoute("/steady", steady);
    server.setRoute("/next", {200, "next file"});

    eng::NetworkLimits slowest = eng::NetworkLimits::forDownloads();
    slowest.lowSpeedSeconds = 2;  // the 1 KiB/s floor, judged over 2 s instead of 15
    eng::NetworkLimits shortest = eng::NetworkLimits::forDownloads();
    // About 8000 of the 40000 bytes arrive in this time. The rate stays above the floor
    // throughout, so the overall limit is what ends the transfer.
    shortest.totalTimeoutSeconds = 2;
    struct Case {
        std::string path;
        eng::NetworkLimits limits;
    } cases[] = {{"/trickle", slowest}, {"/steady", shortest}};
    for (const auto& c : cases) {
        std::vector<std::string> done;
        // Replaces the fixture's handlers, so out records no ending here. They refer to this
        // round's done and c and are set anew in the next round, which is why both tasks are
        // waited for before the round ends.
        downloader->onFileTaskSuccess = [&](const DownloadTask& t) { done.push_back(t.identifier); };
        downloader->onTaskError = [&](const DownloadTask& t, int code, int internal, const std::string&) {
            EXPECT_EQ(code, Downloader::kErrorNetwork) << c.path;
            EXPECT_EQ(internal, 28) << c.path;  // timed out
            done.push_back("failed " + t.identifier);
        };
        DownloadTask slow;
        slow.identifier = "slow";
        slow.requestURL = server.url(c.path);
        slow.storagePath = dir.path() + "mp3/slow.mp3";
        slow.limits = c.limits;
        downloader->createDownloadFileTask(slow);
        // Queued while the slow task is still ahead of it; the third argument is the identifier
        // that later appears in done.
        downloader->createDownloadFileTask(server.url("/next"), dir.path() + "mp3/next.mp3", "next");
        auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(trevalon_test::pumpUntil([&] { return done.size() == 2; }));
        // Left alone, the steady body needs about 10 seconds and the trickle far longer, so
        // finishing both tasks within 8 shows that a limit stepped in.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << c.path;
        EXPECT_EQ(done, (std::vector<std::string>{"failed slow", "next"})) << c.path;
        EXPECT_EQ(entries(), std::vector<std::string>{"next.mp3"}) << c.path;
        // The next round expects the same single name; a file left over from this round would
        // satisfy that check without a download.
        std::filesystem::remove(dir.path() + "mp3/next.mp3");
    }
}

// The scheme is matched without regard to case and as a whole: "httpsx" begins with "https" yet
// falls into the general case. An https start must not be led down to http by a redirect, while an
// http start may go to either.
TEST(NetworkLimitsTest, SecureRequestsAreRedirectedOnlyToSecureAddresses) {
    struct Case {
        const char* url;
        const char* allowed;
    } cases[] = {
        {"https://cdn.example/mp3/1.mp3", "https"},
        {"HTTPS://cdn.example/mp3/1.mp3", "https"},
        {"http://cdn.example/mp3/1.mp3", "http,https"},
        {"httpsx://cdn.example/", "http,https"},  // not https; libcurl refuses the scheme anyway
    };
    for (const auto& c : cases) EXPECT_STREQ(eng::NetworkLimits::redirectProtocolsFor(c.url), c.allowed) << c.url;
}

TEST_F(DownloaderTest, PlainRedirectsAreFollowed) {
    std::filesystem::create_directories(dir.path() + "mp3");
    HttpRoute moved{302, ""};
    // The 302 has an empty body and points to a second route on the same server. The stored
    // content must come from there, under the name given by storagePath and not by either URL.
    moved.location = server.url("/real.mp3");
    server.setRoute("/moved.mp3", moved);
    server.setRoute("/real.mp3", {200, "the file"});
    Outcome o = fetch("/moved.mp3", dir.path() + "mp3/a.mp3");
    EXPECT_TRUE(o.success) << o.why;
    EXPECT_EQ(readAll(dir.path() + "mp3/a.mp3"), "the file");
}

TEST_F(DownloaderTest, TemporaryFilesOfEndedProcessesAreRemoved) {
    std::filesystem::create_directories(dir.path() + "mp3");
    // Yields a process id that no longer belongs to a running process. The child leaves through
    // _exit() so that it runs no exit handlers and flushes no buffers copied from the test.
    // Reaping it with waitpid() is needed because an unreaped child keeps its id.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // a process that is gone, as after a kill mid-download
    const std::string folder = dir.path() + "mp3/";
    // A temporary name is the target's name, then ".part-", a process id and a number; for a child
    // 1234 this is "9.mp3.part-1234-0".
    const std::string stale = "9.mp3.part-" + std::to_string(child) + "-0";
    // The parent is used because it is another process that is still running, so its file must be
    // kept although this process did not write it.
    const std::string live = "8.mp3.part-" + std::to_string(::getppid()) + "-2";  // a running process
    for (const std::string& name : {stale, live, std::string("notes.part-x")}) std::ofstream(folder + name) << "half";
    server.setRoute("/1.mp3", {200, "one"});
    // Downloading 1.mp3 is enough to clear the stale part of 9.mp3: the clean-up goes by folder,
    // not by the file being fetched. "notes.part-x" carries no process id and has to stay.
    Outcome o = fetch("/1.mp3", folder + "1.mp3");
    EXPECT_TRUE(o.success) << o.why;
    auto names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1.mp3", live, "notes.part-x"}));
}

}  // namespace
