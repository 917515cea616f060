#include "backend/sdl/video/SdlRendererChoice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using eng::RendererRequest;

// OpenGL renderer strings as drivers report them: Mesa's CPU rasterisers against real GPUs
// (whose names must not be mistaken for one, even where Mesa drives them).
TEST(SdlRendererChoiceTest, SoftwareGlIsToldFromAGpuByItsRendererName) {
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},  // Mesa's classic swrast
        {"Mesa X11 swrast", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Mesa ...)", false},
        {"", false},  // not an OpenGL renderer at all
    };
    for (const Case& c : cases) EXPECT_EQ(eng::isSoftwareGlRenderer(c.name), c.software) << c.name;
}

TEST(SdlRendererChoiceTest, TheRendererOptionTakesItsTwoWordsOnly) {
    struct Case {
        const char* text;
        bool ok;
        RendererRequest request;
    };
    const Case cases[] = {
        {"software", true, RendererRequest::SOFTWARE},
        {"accelerated", true, RendererRequest::ACCELERATED},
        {"Software", false, RendererRequest::AUTOMATIC},
        {"gpu", false, RendererRequest::AUTOMATIC},
        {"", false, RendererRequest::AUTOMATIC},
    };
    for (const Case& c : cases) {
        RendererRequest r = RendererRequest::AUTOMATIC;
        EXPECT_EQ(eng::parseRendererRequest(c.text, &r), c.ok) << c.text;
        EXPECT_EQ(r, c.request) << c.text;
    }
}

// The player's choice wins whatever the machine has, and says so; without one the machine's
// devices decide (software where no GPU can be seen, else the GL renderer's name decides later).
TEST(SdlRendererChoiceTest, AskedForRendererWinsAndTheReasonSaysWhy) {
    std::string why;
    EXPECT_TRUE(eng::wantsSoftwareRenderer(RendererRequest::SOFTWARE, &why));
    EXPECT_NE(why.find("--renderer software"), std::string::npos) << why;
    EXPECT_FALSE(eng::wantsSoftwareRenderer(RendererRequest::ACCELERATED, &why));
    EXPECT_NE(why.find("--renderer accelerated"), std::string::npos) << why;

    const bool noGpu = eng::findGpuDeviceNode("/dev").empty();
    EXPECT_EQ(eng::wantsSoftwareRenderer(RendererRequest::AUTOMATIC, &why), noGpu);
    EXPECT_EQ(why.empty(), !noGpu) << why;
    if (noGpu) {
        EXPECT_NE(why.find("no GPU device"), std::string::npos) << why;
    }
}

TEST(SdlRendererChoiceTest, GpuDeviceNodesAreFoundUnderTheDeviceFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("trevalon-dev-" + std::to_string(::getpid()));
    fs::remove_all(root);
    struct Case {
        const char* file;   // made under root ("" for none)
        bool found;
    };
    const Case cases[] = {
        {"", false},
        {"dri/by-path", false},  // a folder's other entries are not devices
        {"dri/renderD128", true},
        {"dri/card0", true},
        {"nvidiactl", true},
        {"nvidia-modeset", false},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root / "dri");
        if (*c.file) std::ofstream(root / c.file).put('\n');
        const std::string node = eng::findGpuDeviceNode(root.string());
        EXPECT_EQ(!node.empty(), c.found) << c.file << " -> " << node;
        if (c.found) {
            EXPECT_EQ(node, (root / c.file).string());
        }
    }
    fs::remove_all(root);
    EXPECT_EQ(eng::findGpuDeviceNode(root.string()), "") << "a missing folder";
}

}  // namespace
