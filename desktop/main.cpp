// Desktop entry point of the game: parses and checks the command line, then runs the game in an
// SDL window (played by hand, or by a script), or headless (scripted input, no window, no audio
// device).
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/AppDelegate.h"
#include "app/AppOptions.h"
#include "app/DataFolderLock.h"
#include "app/GameConfigClass.h"
#include "app/StartupChecks.h"
#include "app/HeadlessRunner.h"
#include "backend/sdl/video/SdlApplication.h"
#include "backend/sdl/video/SdlWindow.h"
#include "core/Director.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "render/RenderCaches.h"
#include "download/SongServerSettingsClass.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "testing/HeadlessApp.h"

namespace {

// The folder of the running binary ("" when it cannot be found).
std::string binaryDir() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "";
    std::string exe(path, static_cast<size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

// Opens the sound device with stderr muted: without a device the sound libraries print a
// screenful of their own complaints, where one plain line says all a player needs.
void openSound() {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
    const bool open = eng::AudioEngine::useSdlMixer();
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    // Without a device the game still runs, silently on the headless clock.
    if (!open) std::fprintf(stderr, "trevalon: no sound device can be opened; playing without sound\n");
}

// Whatever ended the loop (the close button, the game's own exit), the store is folded into
// its file before the process goes.
void closeWorld() {
    eng::UserDefault::getInstance()->flush();
    eng::Director::getInstance()->reset();
    // Cached pictures, frames and fonts go with the world, as in a headless run's teardown.
    eng::purgeRenderCaches();
    eng::AudioEngine::destroyInstance();
    eng::UserDefault::destroyInstance();
}

eng::RendererRequest rendererAsked(const AppOptions& options) {
    eng::RendererRequest r = eng::RendererRequest::AUTOMATIC;
    eng::parseRendererRequest(options.renderer, &r);
    return r;
}

int noDisplay(const std::string& reason) {
    std::fprintf(stderr, "trevalon: no display to open a window on (%s); --headless runs without one\n",
                 reason.c_str());
    return 2;
}

int runWindowed(const AppOptions& options) {
    auto* files = eng::FileUtils::getInstance();
    files->setAssetRoot(options.assetDir);
    files->setWritablePath(options.dataDir);
    eng::Random::shared().seed(options.seed);

    AppDelegate delegate;
    eng::SdlAppConfig config;
    config.title = "Trevalon";
    config.renderer = rendererAsked(options);
    if (options.sizeGiven) {
        config.width = options.frameWidth;
        config.height = options.frameHeight;
    }
    // The splash is on the screen before the sound device is asked for: opening it (or finding
    // there is none) holds back nothing the player sees. The splash loads its sounds on its
    // first step, after this.
    config.afterFirstFrame = [&options] {
        openSound();
        applyAudioOffsetOption(options);
    };
    std::string noDisplayReason;
    config.noDisplay = &noDisplayReason;
    // The delegate stops the Director's frame loop in the background; the window loop then
    // runs no frames, so nothing moves (or is missed) while the player cannot see it.
    config.onBackground = [&] { delegate.applicationDidEnterBackground(); };
    config.onForeground = [&] { delegate.applicationWillEnterForeground(); };
    config.onResize = [&] { delegate.applicationDidChangeFrameSize(); };
    const int code = eng::runSdlApplication(config, [&] { return delegate.applicationDidFinishLaunching(); });
    closeWorld();
    return code == 2 ? noDisplay(noDisplayReason) : code;
}

// The script's run, frame for frame as headless (fixed 1/60 s frames, the simulated sound
// clock, input straight to the game), shown in a real window at up to 60 pictures a second: what the window shows is what the
// headless run computes, and the two can be compared picture by picture.
int runWindowedScript(AppOptions options) {
    eng::SdlWindow window;
    if (!window.open("Trevalon", options.sizeGiven ? options.frameWidth : 0, options.sizeGiven ? options.frameHeight : 0,
                     rendererAsked(options)))
        return window.lackedDisplay() ? noDisplay(window.problem()) : 1;
    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    options.frameWidth = static_cast<int>(frame.width);
    options.frameHeight = static_cast<int>(frame.height);

    // Size changes made by the script, and any the window manager makes, reach the game the
    // same way as in a window played by hand.
    std::function<void()> onFrameSizeChanged;
    ScriptWindowHost host;
    // The script runs faster than the wall clock; a screen shows at most 60 pictures a second
    // anyway, so frames are presented at that pace (every frame is stepped; shots draw their own).
    auto lastPresent = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    host.attach = [&window, &lastPresent, &onFrameSizeChanged](eng::testing::HeadlessApp& app,
                                                               std::function<void()> changed) {
        onFrameSizeChanged = std::move(changed);
        app.setAfterFrameHook([&window, &lastPresent, &onFrameSizeChanged] {
            eng::pumpScriptedWindowEvents(window, [&] {
                if (onFrameSizeChanged) onFrameSizeChanged();
            });
            const auto now = std::chrono::steady_clock::now();
            if (now - lastPresent < std::chrono::microseconds(16667)) return;
            lastPresent = now;
            window.present(eng::Director::getInstance()->getRunningScene());
        });
    };
    host.screenshot = [&window](const std::string& path) {
        return window.screenshot(eng::Director::getInstance()->getRunningScene(), path);
    };
    host.resize = [&window, &onFrameSizeChanged](int w, int h) {
        const eng::Size wanted(static_cast<float>(w), static_cast<float>(h));
        if (eng::Director::getInstance()->getFrameSize() == wanted) return true;
        SDL_SetWindowSize(window.sdlWindow(), w, h);
        // The X server answers with a size event; up to three seconds for it to come.
        for (int i = 0; i < 300; ++i) {
            eng::pumpScriptedWindowEvents(window, onFrameSizeChanged);
            if (eng::Director::getInstance()->getFrameSize() == wanted) return true;
            SDL_Delay(10);
        }
        return false;
    };
    const int code = runHeadless(options, &host);
    eng::UserDefault::destroyInstance();
    return code;
}

}  // namespace

namespace {
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}
}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!parseAppOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "trevalon: %s\n%s", error.c_str(), appUsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(appUsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(appVersionText().c_str(), stdout);
        return 0;
    }
    // The installed layout puts the assets at a fixed place relative to the binary, so the game
    // runs under any prefix and from an unpacked package; a build tree has them beside it.
    if (options.assetDir.empty()) options.assetDir = defaultAssetDir(binaryDir(), TREVALON_ASSETS_FROM_BINARY);
    // File look-ups take relative names against their roots, so the roots themselves are absolute.
    options.assetDir = absolutePath(options.assetDir);
    if (!options.dataDir.empty()) options.dataDir = absolutePath(options.dataDir);
    if (options.verifyAssets) return verifyAssetsCommand(options.assetDir);
    if (!options.dataGiven) options.dataDir = eng::FileUtils::defaultWritablePath();
    // Everything the run needs is checked before anything runs, so a mistake costs one line.
    if (!checkAppPaths(options, &error)) {
        std::fprintf(stderr, "trevalon: %s\n", error.c_str());
        return 2;
    }
    // Only whether a display is named: whether it answers, opening the window tells.
    if (!options.headless && !eng::sdlDisplayNamed(&error)) return noDisplay(error);
    DataFolderLock dataLock;  // held until the process ends
    if (const int code = claimDataFolder(options.dataDir, &dataLock); code != 0) return code;
    checkAssetSizesAtStart(options.assetDir);
    SongServerSettingsClass::getInstance()->setCommandLineOverrides_fuc(options.songCdnUrl, options.webTimeUrl);
    if (!options.seedGiven) {
        options.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    if (options.headless) return runHeadless(options);
    return options.scriptFile.empty() ? runWindowed(options) : runWindowedScript(options);
}
