// Desktop entry point of the game: parses the command line, then runs the game in an SDL
// window or headless (scripted input, no window, no audio device).
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "backend/sdl/video/SdlApplication.h"
#include "core/Director.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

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

int runWindowed(const AppOptions& options) {
    auto* files = eng::FileUtils::getInstance();
    files->setAssetRoot(options.assetDir);
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);
    eng::Random::shared().seed(options.seed);
    // Without an audio device the game still runs, silently on the headless clock.
    eng::AudioEngine::useSdlMixer();
    applyAudioOffsetOption(options);

    AppDelegate delegate;
    eng::SdlAppConfig config;
    config.title = "Trevalon";
    config.width = options.frameWidth;
    config.height = options.frameHeight;
    // The delegate stops the Director's frame loop in the background; the window loop then
    // runs no frames, so nothing moves (or is missed) while the player cannot see it.
    config.onBackground = [&] { delegate.applicationDidEnterBackground(); };
    config.onForeground = [&] { delegate.applicationWillEnterForeground(); };
    const int code = eng::runSdlApplication(config, [&] { return delegate.applicationDidFinishLaunching(); });
    eng::Director::getInstance()->reset();
    eng::AudioEngine::destroyInstance();
    eng::UserDefault::destroyInstance();
    return code;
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
    if (!options.scriptFile.empty() && !options.headless) {
        std::fprintf(stderr, "trevalon: --script plays only with --headless\n");
        return 2;
    }
    if (options.assetDir.empty()) options.assetDir = binaryDir() + "/assets";
    if (!options.seedGiven) {
        options.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return options.headless ? runHeadless(options) : runWindowed(options);
}
