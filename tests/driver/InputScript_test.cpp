// The script language of the headless driver and its runner.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "core/Director.h"
#include "core/ExternalWork.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "services/Downloader.h"
#include "services/HttpClient.h"
#include "services/UserDefault.h"
#include "support/http/LoopbackHttpServer.h"
#include "support/RefLeakCheck.h"
#include "testing/HeadlessApp.h"
#include "testing/InputScript.h"
#include "support/TestDataDir.h"

namespace {

using trevalon_test::testDataDir;

using eng::testing::InputScript;
using eng::testing::InputScriptHooks;
using Kind = eng::testing::ScriptCommand::Kind;

// One script walks the accepted forms: a comment line, a blank line, a trailing comment, leading
// spaces, a Windows line end after "release 5 6", a path with a space in it and an upper-case
// picture ending.
TEST(InputScriptParse, EveryCommandWithItsArguments) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# a comment\n"
                             "\n"
                             "wait 0.5\n"
                             "tap 360 640   # trailing comment\n"
                             "  press 1 2\n"
                             "move -3 4.25\n"
                             "release 5 6\r\n"
                             "drag 10 20 30 40 0.25\n"
                             "key back\n"
                             "key menu\n"
                             "background\n"
                             "foreground\n"
                             "video viewed\n"
                             "video late 2.5\n"
                             "dump out dir/tree.json\n"
                             "shot screen.PNG\n"
                             "music 2.46\n"
                             "resize 1280 720\n"
                             "quit\n",
                             &error))
        << error;
    const auto& c = script.commands();
    // 19 lines less the comment and the blank one leave 17 commands. The indexes below count
    // commands, not lines, and the assertion stops the test before they could reach past the end.
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_FLOAT_EQ(c[0].numbers[0], 0.5f);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    // Comparing the whole vector checks the count as well: the trailing comment must add no
    // numbers.
    EXPECT_EQ(c[1].numbers, (std::vector<float>{360, 640}));
    EXPECT_EQ(c[3].numbers, (std::vector<float>{-3, 4.25f}));
    EXPECT_EQ(c[5].kind, Kind::Drag);
    EXPECT_EQ(c[5].numbers, (std::vector<float>{10, 20, 30, 40, 0.25f}));
    EXPECT_EQ(c[6].word, "back");
    EXPECT_EQ(c[7].word, "menu");
    EXPECT_EQ(c[8].kind, Kind::Background);
    EXPECT_EQ(c[9].kind, Kind::Foreground);
    EXPECT_EQ(c[10].word, "viewed");
    // "late" is the one outcome here with an argument; it lands in numbers while the outcome
    // itself stays in word.
    EXPECT_EQ(c[11].word, "late");
    EXPECT_FLOAT_EQ(c[11].numbers[0], 2.5f);
    // The path keeps its space, so the argument of "dump" is the rest of the line and not a single
    // word.
    EXPECT_EQ(c[12].word, "out dir/tree.json");
    EXPECT_EQ(c[13].kind, Kind::Shot);
    EXPECT_EQ(c[14].kind, Kind::Music);
    EXPECT_FLOAT_EQ(c[14].numbers[0], 2.46f);
    EXPECT_EQ(c[15].kind, Kind::Resize);
    EXPECT_EQ(c[15].numbers, (std::vector<float>{1280, 720}));
    EXPECT_EQ(c[16].kind, Kind::Quit);
    EXPECT_EQ(c[16].line, 19);
}

// Parsing is all or nothing: one bad line makes the whole script fail, and the message must open
// with that line's number.
TEST(InputScriptParse, BadLinesNameTheirLineNumber) {
    struct BadCase {
        const char* text;
        const char* expectedPrefix;
    };
    const BadCase cases[] = {
        {"wait\n", "line 1:"},
        {"wait 1\nwait -1\n", "line 2:"},
        {"wait 1 2\n", "line 1:"},
        {"wait nan\n", "line 1:"},
        {"wait inf\n", "line 1:"},
        {"tap 1\n", "line 1:"},
        {"tap 1 2x\n", "line 1:"},
        {"\n\n# c\ndrag 1 2 3 4\n", "line 4:"},
        {"drag 1 2 3 4 -1\n", "line 1:"},
        {"key home\n", "line 1:"},
        {"key\n", "line 1:"},
        {"video\n", "line 1:"},
        {"video maybe\n", "line 1:"},
        {"video late\n", "line 1:"},
        {"video late -2\n", "line 1:"},
        {"video viewed 3\n", "line 1:"},
        {"dump\n", "line 1:"},
        {"shot screen.jpg\n", "line 1:"},
        {"background now\n", "line 1:"},
        {"jump 1 2\n", "line 1:"},
        {"TAP 1 2\n", "line 1:"},
        {"aim\n", "line 1:"},
        {"aim -1\n", "line 1:"},
        {"realwait 1 2\n", "line 1:"},
        {"realwait -0.5\n", "line 1:"},
        {"music\n", "line 1:"},
        {"music -1\n", "line 1:"},
        {"resize 1280\n", "line 1:"},
        {"resize 0 720\n", "line 1:"},
        {"resize 1280.5 720\n", "line 1:"},
        {"resize 99999 720\n", "line 1:"},
    };
    for (const auto& c : cases) {
        // A fresh script and message for each row, so nothing left by the row before can satisfy
        // the checks.
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, &error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "begins with" test.
        EXPECT_EQ(error.rfind(c.expectedPrefix, 0), 0u) << c.text << " -> " << error;
        // For "wait 1" followed by "wait -1" the good first line must not survive either; a caller
        // never holds half a script.
        EXPECT_TRUE(script.commands().empty()) << c.text;
    }
}

TEST(InputScriptParse, LinesOfOnlyWhiteSpaceAreBlank) {
    for (const char* blank : {"\f", "\v", " \f\t ", "\r\v", "\f# comment"}) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.parse(std::string(blank) + "\nwait 1\n", &error)) << error;
        ASSERT_EQ(script.commands().size(), 1u);
        EXPECT_EQ(script.commands()[0].line, 2);
    }
}

// There is no script line to blame here, so the message has to carry the file's name instead.
TEST(InputScriptParse, UnreadableFileIsAnError) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.parseFile(TREVALON_BINARY_DIR "/no-such-script.txt", &error));
    EXPECT_NE(error.find("no-such-script.txt"), std::string::npos);
}

// A scene whose listener counts touches, for the runner tests.
class InputScriptRun : public trevalon::testsupport::RefLeakTest {
protected:
    void SetUp() override {
        // The override hides the base fixture's set-up, so it is called by hand. The members, app_
        // among them, were already built with the fixture, so the director can be used from here
        // on.
        RefLeakTest::SetUp();
        scene_ = eng::Scene::create();
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            ++began_;
            lastBegin_ = t->getLocation();
            // Returning true claims the touch; the moved and ended callbacks follow only for a
            // claimed one.
            return true;
        };
        listener->onTouchMoved = [this](eng::Touch*, eng::Event*) { ++moved_; };
        listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
            ++ended_;
            lastEnd_ = t->getLocation();
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
        eng::Director::getInstance()->runWithScene(scene_);
    }

    // False means either that the text did not parse, in which case no command ran, or that a
    // command failed on the way; error tells which. Each call parses a new script, but the world
    // and the touch counters carry over from one call to the next within a test.
    bool run(const std::string& text, const InputScriptHooks& hooks, std::string* error) {
        InputScript script;
        if (!script.parse(text, error)) return false;
        return script.run(app_, hooks, error);
    }

    // Must stay above app_: members are initialised in the order they are declared, and app_ takes
    // its data folder from this path.
    std::filesystem::path dir_ = std::filesystem::path(testDataDir());
    eng::testing::HeadlessApp app_{TREVALON_STAGED_ASSETS, dir_.string(), 7};
    eng::Scene* scene_ = nullptr;
    // Nothing resets these between runs, so the expectations are totals for the whole test.
    int began_ = 0, moved_ = 0, ended_ = 0;
    eng::Vec2 lastBegin_, lastEnd_;
};

TEST_F(InputScriptRun, InputsAndTimeReachTheWorld) {
    std::string error;
    const auto before = eng::Director::getInstance()->getTotalFrames();
    ASSERT_TRUE(run("wait 0.5\ntap 100 200\ndrag 10 20 110 220 0.25\n", {}, &error)) << error;
    // The tap and the drag each give one begin and one end. The drag comes second, so the last
    // positions seen are its two ends.
    EXPECT_EQ(began_, 2);
    EXPECT_EQ(ended_, 2);
    EXPECT_GE(moved_, 1);
    EXPECT_EQ(lastBegin_, eng::Vec2(10, 20));
    EXPECT_EQ(lastEnd_, eng::Vec2(110, 220));
    // 30 frames of waiting, one for the tap, about 15 for the drag.
    EXPECT_GE(eng::Director::getInstance()->getTotalFrames() - before, 45u);
}

TEST_F(InputScriptRun, HooksAndStops) {
    std::vector<std::string> calls;
    // Plays the part of the game's loop state: the background and foreground hooks switch it, and
    // the runner reads it back through isFrameLoopRunning.
    bool loopRunning = true;
    InputScriptHooks hooks;
    hooks.onBackground = [&] {
        calls.push_back("background");
        loopRunning = false;
    };
    hooks.onForeground = [&] {
        calls.push_back("foreground");
        loopRunning = true;
    };
    hooks.onVideo = [&](const std::string& outcome, float late) {
        // The number is cut to an integer so that the recorded text compares exactly; an outcome
        // without a number arrives as 0.
        calls.push_back("video " + outcome + " " + std::to_string(static_cast<int>(late)));
    };
    hooks.isFrameLoopRunning = [&] { return loopRunning; };

    std::string error;
    const auto before = eng::Director::getInstance()->getTotalFrames();
    // No frames run while the loop is stopped in the background.
    ASSERT_TRUE(run("background\nwait 2\nforeground\nvideo late 3\nvideo canceled\nquit\nvideo viewed\n", hooks,
                    &error))
        << error;
    // At the pace of the other waits "wait 2" would be 120 frames; with the loop reported as
    // stopped it must add none.
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), before);
    // The last "video viewed" is absent because "quit" ends the script before it.
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground", "video late 3", "video canceled 0"}));

    // A command whose hook is missing fails with its line, after the earlier ones ran.
    EXPECT_FALSE(run("tap 1 1\n\nvideo viewed\ntap 2 2\n", {}, &error));
    EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
    // One touch shows that the first tap ran and that the one after the failure did not.
    EXPECT_EQ(began_, 1);

    // Waiting for the music when none plays fails at its line too.
    EXPECT_FALSE(run("wait 0\nmusic 1\n", {}, &error));
    // "music 1" is valid to the parser; only the run can find that nothing plays, after "wait 0"
    // has passed.
    EXPECT_EQ(error, "line 2: no music is playing");

    // The game ending itself closes the run.
    eng::Director::getInstance()->end();
    // An ended game is a normal stop, not a failure: the run returns true, and the count stays at
    // 1 because the tap is not delivered.
    ASSERT_TRUE(run("tap 5 5\n", {}, &error));
    EXPECT_EQ(began_, 1);
}

TEST_F(InputScriptRun, DumpWritesTheWorldAsJson) {
    eng::UserDefault::getInstance()->setIntegerForKey("driver_probe", 42);
    scene_->setName("probe scene");
    // The space and the non-ASCII letter check that the path reaches the file system unchanged.
    const std::string out = (dir_ / "tree ü.json").string();
    std::string error;
    ASSERT_TRUE(run("wait 0.1\ndump " + out + "\n", {}, &error)) << error;
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document doc;
    // The assertion has to come before the lookups, since rapidjson does not allow reading a
    // missing member.
    ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError()) << text.str();
    EXPECT_STREQ(doc["scene"]["name"].GetString(), "probe scene");
    // The setting was stored as an integer, but the dump gives it as a string.
    EXPECT_STREQ(doc["settings"]["driver_probe"].GetString(), "42");

    // A file that cannot be written fails the run at its line.
    EXPECT_FALSE(run("wait 0\ndump /proc/no-such-dir/t.json\n", {}, &error));
    // Not even root can create a folder under /proc, so the write fails whoever runs the test.
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

// What a server sends comes in on the first frame of a "realwait", however long the server
// takes (here about a third of a second, some 20 frames at the wait's pace) and whether it came
// before the wait, during the fast frames of a plain one, or during the realwait itself, so the
// frames after it are the same from run to run; the wait still runs all its frames. A transfer
// still out when the wait's time is up holds it no longer.
TEST_F(InputScriptRun, RealWaitHoldsItsFramesUntilTheServersAnswerIsIn) {
    trevalon_test::LoopbackHttpServer server;
    ASSERT_GT(server.port(), 0);
    // 4000 bytes in pieces of 500 are 8 pieces; with 45 ms between them the answer takes about a
    // third of a second.
    trevalon_test::HttpRoute slow{200, std::string(4000, 's')};
    slow.pieceBytes = 500;
    slow.pieceDelayMs = 45;
    server.setRoute("/slow", slow);
    trevalon_test::HttpRoute stalled{200, std::string(4000, 'z')};
    // Stops after 100 of the 4000 bytes, so this transfer cannot complete while the test waits.
    stalled.stallAfterBytes = 100;
    server.setRoute("/stalled", stalled);
    auto* director = eng::Director::getInstance();
    std::string error;

    // Declared after the server and so destroyed before it, with the stalled transfer still open.
    eng::Downloader downloader;
    uint64_t downloaded = 0;
    downloader.onFileTaskSuccess = [&](const eng::DownloadTask&) { downloaded = director->getTotalFrames(); };
    auto before = director->getTotalFrames();
    // The transfer is started before the script, so it is already under way when the wait begins.
    downloader.createDownloadFileTask(server.url("/slow"), (dir_ / "song.mp3").string());
    ASSERT_TRUE(run("realwait 0.5\n", {}, &error)) << error;
    EXPECT_EQ(downloaded, before + 1) << "the download came in on frame " << downloaded - before;
    // 0.5 s at 60 frames a second is 30 frames: the real time spent holding the first frame is not
    // taken off the wait.
    EXPECT_EQ(director->getTotalFrames() - before, 30u);

    // The same check for the HTTP client, which the wait must hold for just as it does for the
    // downloader.
    uint64_t answered = 0;
    eng::HttpRequest request;
    request.setUrl(server.url("/slow"));
    request.setResponseCallback([&](const eng::HttpResponse&) { answered = director->getTotalFrames(); });
    before = director->getTotalFrames();
    eng::HttpClient::getInstance()->send(request);
    ASSERT_TRUE(run("realwait 0.5\n", {}, &error)) << error;
    EXPECT_EQ(answered, before + 1) << "the answer came in on frame " << answered - before;

    // An answer that came in during the fast frames of a plain wait waits for the next realwait.
    server.setRoute("/quick", {200, "now"});
    InputScriptHooks hooks;
    // The video command serves only as a way to run code in the middle of a script. The request
    // keeps its callback, so the new answer is again recorded in answered.
    hooks.onVideo = [&](const std::string&, float) {
        request.setUrl(server.url("/quick"));
        eng::HttpClient::getInstance()->send(request);
        // Blocks in real time without running a frame, so the answer is in before the plain wait
        // starts. A failure here leaves only the lambda, not the test.
        ASSERT_TRUE(eng::ExternalWork::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    };
    // Cleared so that the frame number of the earlier answer cannot pass for this one.
    answered = 0;
    before = director->getTotalFrames();
    ASSERT_TRUE(run("video viewed\nwait 0.5\nrealwait 0.1\n", hooks, &error)) << error;
    // 30 frames of the plain wait pass without delivering the answer; the first frame of the
    // realwait, the 31st, hands it over.
    EXPECT_EQ(answered, before + 31) << "the answer came in on frame " << answered - before;

    downloader.createDownloadFileTask(server.url("/stalled"), (dir_ / "stalled.mp3").string());
    before = director->getTotalFrames();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run("realwait 0.3\n", {}, &error)) << error;
    // Measured on the real clock: the wait may hold for about its own 0.3 s, and the wide limit
    // leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "held until the transfer gave up";
    // 0.3 s at 60 frames a second is 18 frames, run in full although the transfer never came in.
    EXPECT_EQ(director->getTotalFrames() - before, 18u);
    // The client is a singleton that no scope ends, so it is torn down here, while the server it
    // talked to still exists.
    eng::HttpClient::destroyInstance();
}

// "aim" steers the held finger by what the aim hook says, one move per frame; without a hook
// the command fails.
TEST(InputScriptAim, HoldsAFingerAndFollowsTheHook) {
    eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, trevalon_test::testDataDir(), 1);
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    // One entry for each touch event in order: b, m or e for begin, move and end, with the x
    // position.
    std::vector<std::pair<char, float>> seen;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        seen.push_back({'b', t->getLocation().x});
        return true;
    };
    touch->onTouchMoved = [&](eng::Touch* t, eng::Event*) { seen.push_back({'m', t->getLocation().x}); };
    touch->onTouchEnded = [&](eng::Touch* t, eng::Event*) { seen.push_back({'e', t->getLocation().x}); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, 1);

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("aim 0.05\n", &error)) << error;
    eng::testing::InputScriptHooks hooks;
    // The parser accepts "aim" without knowing the hooks, so the missing one shows only when the
    // script runs.
    EXPECT_FALSE(script.run(app, hooks, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    // Drops whatever the refused run may have recorded, so that only the next run is compared.
    seen.clear();
    int asked = 0;
    hooks.aimDelta = [&] { return ++asked == 2 ? 0.0f : 10.0f; };  // the second frame holds still
    const auto frames = eng::Director::getInstance()->getTotalFrames();
    // The same parsed script is run again; a failed run does not use up its commands.
    ASSERT_TRUE(script.run(app, hooks, &error)) << error;
    // 0.05 s at 60 frames a second is 3 frames, so the hook is asked three times.
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames() - frames, 3u);
    // The finger goes down at 360. The answers 10, 0 and 10 take it to 370, leave it there and
    // take it to 380; a zero answer sends no move, so three frames give two moves, and the finger
    // lifts where it last was.
    const std::vector<std::pair<char, float>> expected = {{'b', 360}, {'m', 370}, {'m', 380}, {'e', 380}};
    EXPECT_EQ(seen, expected);
}

}  // namespace

