#pragma once
// A headless world for tests: sets up files, settings, the random seed and the Director
// (720 x 1280 frame and design canvas, 1/60 s frames), drives time and input, finds nodes.
// Only one may exist at a time; its destructor tears the world down (Director::reset, the
// render caches and the audio engine).
//
// Time: the world's clock is the frames it has stepped (1/60 s each); it is the dispatcher's
// input clock, so touches are dated on it. Inputs happen between frames and are handled by the
// next one, like a real frame loop's. Normally an input is dated on a frame boundary; after
// advanceToMusic the world stands between two frames, and the next input is dated exactly there
// and handled after the frame that holds that moment.
#include <cstdint>
#include <functional>
#include <string>

#include "backend/headless/HeadlessInput.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace eng::testing {

class HeadlessApp {
  public:
    /// Points FileUtils at assetRoot (packaged assets) and writableDir (player data), closes
    /// the settings store so the next use opens the one in writableDir, seeds Random::shared()
    /// and resets the Director to the standard canvas.
    HeadlessApp(const std::string& assetRoot, const std::string& writableDir, uint32_t seed);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    /// Advances round(seconds x 60) whole frames of 1/60 s (at least 0).
    void step(float seconds);
    /// Advances exactly n frames.
    void stepFrames(int n);
    /// Runs the frames before the moment the background music's clock reads `seconds` and stands
    /// at that moment (between two frames), so that the next input is dated there. False, with
    /// the reason in *error, when no music plays, the music does not move, or it is already past.
    bool advanceToMusic(double seconds, std::string* error);
    /// The world's clock: seconds of the frames stepped since it was made.
    double clock() const;
    /// Runs after every frame this world steps (a window draws and presents the frame there);
    /// an empty hook removes it. The hook must not step the world itself.
    void setAfterFrameHook(std::function<void()> hook) { afterFrame_ = std::move(hook); }
    /// Press and release on the same design point, one frame apart.
    void tap(float x, float y);
    /// Touch down / move / up at a design point (no frame is advanced).
    void press(float x, float y);
    void move(float x, float y);
    void release(float x, float y);
    /// The system takes the touch in progress away (cancelled where it last was; no frame).
    void cancel();
    /// Press at (x1, y1), then one move per frame along the line over seconds (at least one
    /// frame), ending on (x2, y2), then release.
    void drag(float x1, float y1, float x2, float y2, float seconds);
    /// Presses and releases "back" or "menu"; false (logged) for another name.
    bool key(const std::string& name);

    /// The node at a '/'-separated path of names from the running scene down, or nullptr
    /// (not retained). Each segment is a direct child with that name; when no direct child
    /// matches, the first descendant with the name in depth-first drawing order is taken.
    /// An empty path gives the running scene.
    eng::Node* find(const std::string& path) const;
    /// The running scene, or nullptr (not retained).
    eng::Scene* runningScene() const;

    /// The world as JSON text: the running scene's node tree and every key of the settings
    /// store (the form testing/SceneDump.h describes).
    std::string dump() const;

    /// Scripts the outcome of the next rewarded video: "viewed", "canceled", "unavailable" or
    /// "late" (the video becomes available lateSeconds after it is asked for). False (logged)
    /// for another word, or when no advert simulator has installed its hook.
    bool video(const std::string& outcome, float lateSeconds = 0.0f);

    /// Installed by the game's advert simulator when it is created; an empty hook removes it.
    using VideoScriptHook = std::function<bool(const std::string& outcome, float lateSeconds)>;
    static void setVideoScriptHook(VideoScriptHook hook);

  private:
    // When the next input happens: the frame holding a moment between frames runs first.
    double nextInputTime();

    eng::headless::HeadlessInput input_;
    std::function<void()> afterFrame_;
    unsigned long long frames_ = 0;
    double pending_ = 0.0;  // seconds into the next frame at which the script stands
};

}  // namespace eng::testing
