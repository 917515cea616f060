#pragma once
// A headless world for drawing tests: a temporary asset folder (with a non-ASCII name) that the
// test fills with pictures made on the spot, caches emptied and live Refs checked afterwards.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "core/Log.h"
#include "core/Types.h"
#include "render/ImageDecoder.h"
#include "render/RenderCaches.h"
#include "support/RefLeakCheck.h"
#include "testing/HeadlessApp.h"

namespace rendertest {

using PixelFn = std::function<eng::Color4B(int x, int y)>;

class RenderWorld : public trevalon::testsupport::RefLeakTest {
protected:
    void SetUp() override {
        RefLeakTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("trevalon-render-bilder-\xC3\xA4-") + std::to_string(::getpid()) + "-" +
                info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "w");
        app_ = new eng::testing::HeadlessApp(dir_.string(), (dir_ / "w").string(), 7);
        eng::clearRecentLogLines();
    }
    void TearDown() override {
        eng::purgeRenderCaches();
        delete app_;
        app_ = nullptr;
        RefLeakTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Writes a w x h PNG whose pixel (x, y) (top-left origin) is fn(x, y); returns its name.
    std::string png(const std::string& name, int w, int h, const PixelFn& fn) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const eng::Color4B c = fn(x, y);
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        std::filesystem::create_directories((dir_ / name).parent_path());
        EXPECT_TRUE(eng::savePng(s, (dir_ / name).string()));
        SDL_FreeSurface(s);
        return name;
    }
    std::string solid(const std::string& name, int w, int h, eng::Color4B c) {
        return png(name, w, h, [c](int, int) { return c; });
    }
    /// Writes a text (or binary) file into the asset folder; returns its name.
    std::string file(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return name;
    }
    std::string full(const std::string& name) const { return (dir_ / name).string(); }
    /// Log lines containing `needle` since the test began.
    static int logLinesWith(const std::string& needle) {
        int n = 0;
        for (const auto& l : eng::recentLogLines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir_;
    eng::testing::HeadlessApp* app_ = nullptr;
};

/// The pixel at (x, y) (top-left origin) of an RGBA32 surface.
inline eng::Color4B pixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return eng::Color4B(p[0], p[1], p[2], p[3]);
}

/// True when two colours differ by at most `tolerance` in every channel.
inline bool near(const eng::Color4B& a, const eng::Color4B& b, int tolerance = 8) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

}  // namespace rendertest

namespace eng {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace eng
