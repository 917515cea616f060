#pragma once
// A script of inputs for the headless world: one command a line, design coordinates with y up.
//
//   wait SECONDS | tap X Y | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 SECONDS
//   key back|menu | background | foreground | video viewed|canceled|unavailable|late SECONDS
//   dump FILE | shot FILE.png | aim SECONDS | realwait SECONDS | music SECONDS
//   resize WIDTH HEIGHT | quit
//
// "resize" gives the window (or the headless frame) a new size in pixels, as a player dragging
// its border would.
//
// "aim" holds a finger on the board for SECONDS and steers it every frame the way the app's
// aim hook says (a player watching where the next tile falls). "realwait" runs its frames at
// 60 a second of wall-clock time, so the world outside (a server) has time to answer. Answers
// reach the game only there (core/ExternalWork.h): the other commands run their frames faster
// than the wall clock, and what came in during them is kept for the next "realwait", whose
// first frame hands it over; while a transfer is still out it holds the next frame until the
// answer is in. So every answer lands on a frame the script decides, however long the server
// took, and the run stays frame-exact; only an answer still out when the wait's SECONDS of
// wall-clock time have run lands on whichever frame it comes. "music" waits for the moment the
// background music's clock reads SECONDS, which may fall between two frames: the input that
// follows is dated exactly then and handled by the next frame (a tap on a beat, or a set time
// after it); a "wait" after it counts whole frames from the last frame again.
//
// Blank lines are skipped and '#' starts a comment that runs to the end of the line. The whole
// script is checked before anything runs, so a bad line never leaves a half-played run.
// The commands that need the application (background, foreground, video) go through hooks,
// so the engine stays free of game code.
#include <functional>
#include <string>
#include <vector>

namespace eng::testing {

class HeadlessApp;

struct ScriptCommand {
    enum class Kind { Wait, Tap, Press, Move, Release, Drag, Key, Background, Foreground, Video, Dump, Shot, Aim, RealWait, Music, Resize, Quit };
    Kind kind = Kind::Wait;
    int line = 0;                ///< 1-based line number in the script
    std::vector<float> numbers;  ///< coordinates (points) and durations (seconds), in command order
    std::string word;            ///< key name, video outcome or file path
};

/// What the application lends the runner. An empty hook makes its command fail at run time.
struct InputScriptHooks {
    std::function<void()> onBackground;  ///< the app goes to the background
    std::function<void()> onForeground;  ///< the app comes back
    /// Outcome of the next rewarded video: "viewed", "canceled", "unavailable" or "late"
    /// (then lateSeconds is the delay in seconds; 0 otherwise).
    std::function<void(const std::string& outcome, float lateSeconds)> onVideo;
    /// While this answers false, "wait" lets time pass without frames (the frame loop is
    /// stopped in the background). Empty: frames always run.
    std::function<bool()> isFrameLoopRunning;
    /// For "resize": gives the frame the new size in pixels (and runs the app's own handling of
    /// it); false when it cannot. Empty: the Director's frame size changes, nothing else.
    std::function<bool(int width, int height)> onResize;
    /// For "aim": how far (design points along x) the finger should move this frame; 0 holds it.
    std::function<float()> aimDelta;
    /// The JSON text "dump" writes. Empty: dumpWorldJson().
    std::function<std::string()> dumpJson;
    /// Writes a PNG of the running scene to path; false on failure. Empty: the renderer's
    /// scene screenshot at the Director's frame size (pixels).
    std::function<bool(const std::string& path)> screenshot;
};

class InputScript {
public:
    /// Parses script text. On the first bad line returns false with "line N: reason" in *error
    /// and keeps no commands.
    bool parse(const std::string& text, std::string* error);
    /// Reads and parses a script file; false with a reason in *error when it cannot be read
    /// or has a bad line.
    bool parseFile(const std::string& path, std::string* error);

    /// The parsed commands, in script order.
    const std::vector<ScriptCommand>& commands() const { return commands_; }

    /// Plays the commands against app until the end, "quit" or Director::end(). Returns false with
    /// "line N: reason" in *error when a command cannot be carried out (a missing hook, a
    /// file that cannot be written); the commands before it have taken effect.
    bool run(HeadlessApp& app, const InputScriptHooks& hooks, std::string* error) const;

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace eng::testing
