/*
 * Turns script text into a list of commands and plays them against a HeadlessApp. Parsing goes
 * line by line: parse strips comments and blank lines, parseLine matches the command and checks
 * its arguments, and commands_ is filled once the whole text has passed. run leans on those checks
 * and reads numbers by position without testing how many there are. A new command therefore needs
 * both a table row or branch in parseLine and a case in run. Server answers are held back for the
 * length of a run, except inside a realwait.
 */
#include "testing/InputScript.h"

#include <charconv>
#include <chrono>
#include <thread>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/Director.h"
#include "core/ExternalWork.h"
#include "core/Log.h"
#include "render/Screenshot.h"
#include "services/FileUtils.h"
#include "testing/HeadlessApp.h"
#include "testing/SceneDump.h"

namespace eng::testing {

namespace {

using Kind = ScriptCommand::Kind;

// numberCount is a contract with run: it must cover the highest index that run reads from numbers
// for this kind.
struct CommandShape {
    const char* name;
    Kind kind;
    int numberCount;  // numeric arguments after the name
};

// Commands whose arguments are numbers only.
constexpr CommandShape kNumericCommands[] = {
    {"wait", Kind::Wait, 1},       {"tap", Kind::Tap, 2},         {"press", Kind::Press, 2},
    {"move", Kind::Move, 2},       {"release", Kind::Release, 2}, {"drag", Kind::Drag, 5},
    {"background", Kind::Background, 0}, {"foreground", Kind::Foreground, 0}, {"quit", Kind::Quit, 0},
    {"aim", Kind::Aim, 1},         {"realwait", Kind::RealWait, 1}, {"music", Kind::Music, 1},
    {"resize", Kind::Resize, 2},
};

// Accepts a word that is a number from its first to its last character and writes *out on success
// alone. from_chars ignores the locale, so the decimal separator is a point on any machine.
bool parseFloat(const std::string& text, float* out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes no leading '+'
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // "1.5x" stops at the x and fails on ptr != end. "inf" and "nan" do parse, so isfinite has to
    // turn them away, and a number too large for a float comes back as an error in ec.
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Trims the same white space that splitWords splits on, so a line that is blank to one is blank
// to the other (otherwise a lone form feed would reach parseLine with no words at all).
std::string trim(const std::string& s) {
    constexpr const char* kSpace = " \t\n\v\f\r";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}

// Compares the last four characters without regard to case, so "A.PNG" passes. The length test
// refuses a bare ".png", which has no name before the extension.
bool endsWithPng(const std::string& path) {
    if (path.size() < 5) return false;
    std::string ext = path.substr(path.size() - 4);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Parses one non-empty, comment-free line; false with a reason.
bool parseLine(const std::string& line, ScriptCommand* cmd, std::string* reason) {
    const std::vector<std::string> words = splitWords(line);
    // There is at least one word here because parse skips lines that trim to nothing.
    const std::string& name = words[0];

    for (const auto& shape : kNumericCommands) {
        if (name != shape.name) continue;
        // The name counts as a word too: "tap 10 20" has three words and two numbers.
        if (static_cast<int>(words.size()) - 1 != shape.numberCount) {
            *reason = "'" + name + "' takes " + std::to_string(shape.numberCount) + " number(s)";
            return false;
        }
        // From here a failure can leave cmd half filled, which does no harm because parse drops it
        // when this returns false.
        cmd->kind = shape.kind;
        for (size_t i = 1; i < words.size(); ++i) {
            float v = 0.0f;
            if (!parseFloat(words[i], &v)) {
                *reason = "'" + words[i] + "' is not a number";
                return false;
            }
            cmd->numbers.push_back(v);
        }
        const bool hasDuration = shape.kind == Kind::Wait || shape.kind == Kind::Drag || shape.kind == Kind::Aim ||
                                 shape.kind == Kind::RealWait || shape.kind == Kind::Music;
        // In these five commands the duration is the last number, so back() finds it in "wait 2"
        // and as the fifth value of "drag". hasDuration is tested first because "quit" and its
        // like have no numbers, and back() needs one.
        if (hasDuration && cmd->numbers.back() < 0.0f) {
            *reason = "a duration cannot be negative";
            return false;
        }
        // The bounds and the whole-number test let run cast both values to int without losing
        // anything: 720 passes, 720.5 differs from its floor of 720 and is refused.
        if (shape.kind == Kind::Resize &&
            (cmd->numbers[0] < 1.0f || cmd->numbers[1] < 1.0f || cmd->numbers[0] > 16384.0f ||
             cmd->numbers[1] > 16384.0f || cmd->numbers[0] != std::floor(cmd->numbers[0]) ||
             cmd->numbers[1] != std::floor(cmd->numbers[1]))) {
            *reason = "'resize' takes a width and a height in whole pixels, 1 to 16384";
            return false;
        }
        return true;
    }

    if (name == "key") {
        if (words.size() != 2 || (words[1] != "back" && words[1] != "menu")) {
            *reason = "'key' takes back or menu";
            return false;
        }
        cmd->kind = Kind::Key;
        cmd->word = words[1];
        return true;
    }
    if (name == "video") {
        cmd->kind = Kind::Video;
        // The three plain outcomes still store a 0, because run passes n[0] to the hook whatever
        // the outcome is. "viewed 3" has three words, so it misses this form and the "late" form
        // and ends in the error.
        const bool plain = words.size() == 2 &&
                           (words[1] == "viewed" || words[1] == "canceled" || words[1] == "unavailable");
        if (plain) {
            cmd->word = words[1];
            cmd->numbers.push_back(0.0f);
            return true;
        }
        float seconds = 0.0f;
        if (words.size() == 3 && words[1] == "late" && parseFloat(words[2], &seconds) && seconds >= 0.0f) {
            cmd->word = "late";
            cmd->numbers.push_back(seconds);
            return true;
        }
        *reason = "'video' takes viewed, canceled, unavailable or late SECONDS";
        return false;
    }
    if (name == "dump" || name == "shot") {
        // The path is the rest of the line, so it may hold spaces.
        const std::string path = trim(line.substr(line.find(name) + name.size()));
        if (path.empty()) {
            *reason = "'" + name + "' needs a file name";
            return false;
        }
        if (name == "shot" && !endsWithPng(path)) {
            *reason = "'shot' writes a PNG file; name it FILE.png";
            return false;
        }
        // The word keeps inner spaces: "dump my world.json" gives "my world.json". A '#' cannot be
        // part of the path, since parse has already cut the line there.
        cmd->kind = name == "dump" ? Kind::Dump : Kind::Shot;
        cmd->word = path;
        return true;
    }
    *reason = "unknown command '" + name + "'";
    return false;
}

std::string lineError(int line, const std::string& reason) { return "line " + std::to_string(line) + ": " + reason; }

}  // namespace

bool InputScript::parse(const std::string& text, std::string* error) {
    commands_.clear();
    std::vector<ScriptCommand> parsed;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        // Without a '#', find gives npos and substr takes the whole line. The trim also removes
        // the '\r' that getline leaves on lines ending in CR LF.
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNumber;
        std::string reason;
        if (!parseLine(line, &cmd, &reason)) {
            *error = lineError(lineNumber, reason);
            return false;
        }
        parsed.push_back(std::move(cmd));
    }
    // Reached when no line has failed, so commands_ holds either a complete script or nothing.
    commands_ = std::move(parsed);
    return true;
}

// Clears the old commands when the file cannot be opened, so a later run cannot replay the
// previous script. An empty file is no error: it parses to zero commands.
bool InputScript::parseFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        commands_.clear();
        *error = "cannot read script '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

bool InputScript::run(HeadlessApp& app, const InputScriptHooks& hooks, std::string* error) const {
    auto fail = [&](const ScriptCommand& cmd, const std::string& reason) {
        *error = lineError(cmd.line, reason);
        return false;
    };
    // The script's frames run faster than the wall clock: what a server answers reaches the
    // game only in a "realwait", never on whichever fast frame it happened to come during.
    struct HeldAnswers {
        // Tied to scope so that each way out of run, whether a failed command, "quit" or the
        // normal end, stops the holding through the destructor.
        HeldAnswers() { ExternalWork::holdAnswers(true); }
        ~HeldAnswers() { ExternalWork::holdAnswers(false); }
    } held;
    for (const ScriptCommand& cmd : commands_) {
        // The game may end itself (Director::end), which closes the run like "quit".
        if (Director::getInstance()->isEnded()) return true;
        const auto& n = cmd.numbers;
        switch (cmd.kind) {
            case Kind::Wait:
                // The hook is asked once for the whole wait, while "realwait" asks it before each
                // frame. When it answers false no frame is stepped, so the app's clock stays where
                // it was.
                if (!hooks.isFrameLoopRunning || hooks.isFrameLoopRunning()) app.step(n[0]);
                break;
            case Kind::Tap: app.tap(n[0], n[1]); break;
            case Kind::Press: app.press(n[0], n[1]); break;
            case Kind::Move: app.move(n[0], n[1]); break;
            case Kind::Release: app.release(n[0], n[1]); break;
            case Kind::Drag: app.drag(n[0], n[1], n[2], n[3], n[4]); break;
            // The result can be ignored because parseLine lets through just "back" and "menu", the
            // two names key() knows.
            case Kind::Key: app.key(cmd.word); break;
            case Kind::Background:
                if (!hooks.onBackground) return fail(cmd, "this run has no background handling");
                hooks.onBackground();
                break;
            case Kind::Foreground:
                if (!hooks.onForeground) return fail(cmd, "this run has no foreground handling");
                hooks.onForeground();
                break;
            case Kind::Video:
                if (!hooks.onVideo) return fail(cmd, "this run cannot script video outcomes");
                hooks.onVideo(cmd.word, n[0]);
                break;
            case Kind::Dump: {
                // No frame is stepped here, so a press given just before has not been handled yet;
                // a "wait" between the two lets it show.
                const std::string json = hooks.dumpJson ? hooks.dumpJson() : dumpWorldJson();
                if (!FileUtils::getInstance()->writeStringToFile(json, cmd.word)) {
                    return fail(cmd, "cannot write '" + cmd.word + "'");
                }
                break;
            }
            case Kind::Shot: {
                bool ok = false;
                if (hooks.screenshot) {
                    ok = hooks.screenshot(cmd.word);
                } else {
                    auto* director = Director::getInstance();
                    // Read at the moment of the shot, so an earlier "resize" that went through
                    // setFrameSize also changes the size of the picture.
                    const Size frame = director->getFrameSize();
                    ok = saveSceneScreenshot(director->getRunningScene(), cmd.word, static_cast<int>(frame.width),
                                             static_cast<int>(frame.height));
                }
                if (!ok) return fail(cmd, "cannot write screenshot '" + cmd.word + "'");
                break;
            }
            case Kind::Aim: {
                if (!hooks.aimDelta) return fail(cmd, "this run has no aim");
                // The finger rests low on the board, clear of the buttons at the top.
                float x = 360.0f;
                const float y = 200.0f;
                app.press(x, y);
                // Rounded to whole frames: 0.5 s gives 30. With 0 the finger is pressed and
                // released with no frame in between.
                const int frames = static_cast<int>(std::lround(n[0] * 60.0f));
                for (int i = 0; i < frames && !Director::getInstance()->isEnded(); ++i) {
                    // The hook is asked before the frame is stepped, so that same frame handles
                    // the move. The steps add up in x, and a 0 sends no move at all.
                    if (const float dx = hooks.aimDelta(); dx != 0.0f) {
                        x += dx;
                        app.move(x, y);
                    }
                    app.stepFrames(1);
                }
                // Also reached when the game ends during the loop, so the touch is not left down.
                app.release(x, y);
                break;
            }
            case Kind::RealWait: {
                const int frames = static_cast<int>(std::lround(n[0] * 60.0f));
                using Clock = std::chrono::steady_clock;
                // Limits the waiting for transfers, not the number of frames. If a transfer holds
                // the first frame of "realwait 2" for 1.5 s, the 120 frames still follow and the
                // command takes about 3.5 s.
                const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(n[0]));
                auto next = Clock::now();
                // Must come before the first frame, which hands over the answers kept during the
                // fast commands.
                ExternalWork::holdAnswers(false);
                for (int i = 0; i < frames && !Director::getInstance()->isEnded(); ++i) {
                    // No frame while a transfer is out: its answer comes in on the next frame,
                    // whether it took a millisecond or seconds.
                    if (ExternalWork::inFlight() > 0 && Clock::now() < until) {
                        ExternalWork::waitUntilIdle(until);
                        // Restarts the pace after the pause; otherwise the following frames would
                        // run without sleeping until they had caught up.
                        next = Clock::now();
                    }
                    // Counted from the previous target and not from now, so the time a frame takes
                    // to run comes out of its sleep.
                    next += std::chrono::microseconds(16667);
                    // With the frame loop stopped, the turn still counts and still sleeps, so
                    // wall-clock time passes without a frame.
                    if (!hooks.isFrameLoopRunning || hooks.isFrameLoopRunning()) app.stepFrames(1);
                    std::this_thread::sleep_until(next);
                }
                // Holds answers again before the next command, whose frames may outrun the wall
                // clock.
                ExternalWork::holdAnswers(true);
                break;
            }
            case Kind::Resize: {
                const int w = static_cast<int>(n[0]), h = static_cast<int>(n[1]);
                if (hooks.onResize) {
                    if (!hooks.onResize(w, h)) return fail(cmd, "the window cannot take that size");
                } else {
                    // The floats are whole numbers already, thanks to the check in parseLine.
                    Director::getInstance()->setFrameSize(n[0], n[1]);
                }
                break;
            }
            case Kind::Music: {
                std::string why;
                if (!app.advanceToMusic(n[0], &why)) return fail(cmd, why);
                break;
            }
            case Kind::Quit: return true;
        }
    }
    return true;
}

}  // namespace eng::testing
