/*
 * Plays an input script against the game, or runs a single frame when there is none, and returns
 * the exit code: 1 when the script cannot be parsed or fails, else 0. Frame size, window and day
 * clock are all set before the launch, which lays out the first scene from that frame size. During
 * the run the script acts through hooks that lead to the delegate, the app or the caller's window.
 */
#include "app/HeadlessRunner.h"

#include <cstdio>

#include "app/AppDelegate.h"
#include "app/AppOptions.h"
#include "app/ScriptedAim.h"
#include "core/Director.h"
#include "platform/DesktopToolkit.h"
#include "services/FileUtils.h"
#include "state/GameDataClass.h"
#include "testing/HeadlessApp.h"
#include "testing/InputScript.h"

int runHeadless(const AppOptions& options, const ScriptWindowHost* window) {
    eng::testing::InputScript script;
    std::string error;
    // Parsed before the app is built, so a faulty script ends the run before the game starts.
    if (!options.scriptFile.empty() && !script.parseFile(options.scriptFile, &error)) {
        std::fprintf(stderr, "trevalon: %s: %s\n", options.scriptFile.c_str(), error.c_str());
        return 1;
    }

    const std::string dataDir =
        options.dataDir.empty() ? eng::FileUtils::getInstance()->getWritablePath() : options.dataDir;
    eng::testing::HeadlessApp app(options.assetDir, dataDir, options.seed);
    applyAudioOffsetOption(options);
    // The same frame as a window would have, so layouts and screenshots match the desktop run.
    eng::Director::getInstance()->setFrameSize(static_cast<float>(options.frameWidth),
                                               static_cast<float>(options.frameHeight));
    AppDelegate delegate;
    const auto frameSizeChanged = [&delegate] { delegate.applicationDidChangeFrameSize(); };
    if (window && window->attach) window->attach(app, frameSizeChanged);

    // A scripted day lets a run stand for the first launch of that day (the day check runs once).
    if (options.dayOfMonth > 0) {
        const int day = options.dayOfMonth;
        GameDataClass::setDayOfMonthClock([day] { return day; });
    }
    delegate.applicationDidFinishLaunching();

    if (options.scriptFile.empty()) {
        app.stepFrames(1);
        return 0;
    }

    // The hooks hold references to app and delegate, which is sound because script.run returns
    // before those locals go.
    eng::testing::InputScriptHooks hooks;
    hooks.onBackground = [&] { delegate.applicationDidEnterBackground(); };
    hooks.onForeground = [&] { delegate.applicationWillEnterForeground(); };
    hooks.isFrameLoopRunning = [&] { return delegate.isFrameLoopRunning(); };
    DesktopToolkit::getInstance();  // installs the video scripting of HeadlessApp
    hooks.onVideo = [&app](const std::string& outcome, float lateSeconds) { app.video(outcome, lateSeconds); };
    if (window && window->screenshot) hooks.screenshot = window->screenshot;
    hooks.aimDelta = scriptedAimDelta_fuc;
    if (window && window->resize) {
        hooks.onResize = window->resize;
    } else {
        // Without a window to resize, the Director is given the new size first, because
        // applicationDidChangeFrameSize reads it from there.
        hooks.onResize = [&](int w, int h) {
            eng::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
            frameSizeChanged();
            return true;
        };
    }
    if (!script.run(app, hooks, &error)) {
        std::fprintf(stderr, "trevalon: %s: %s\n", options.scriptFile.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
