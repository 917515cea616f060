/*
 * Weighs a renderer request against what the machine offers: an explicit request wins outright,
 * and only an automatic one on desktop Linux looks at device nodes. Nothing here keeps state.
 */
#include "backend/sdl/video/SdlRendererChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace eng {

bool parseRendererRequest(const std::string& text, RendererRequest* out) {
    if (text == "software") {
        *out = RendererRequest::SOFTWARE;
        return true;
    }
    if (text == "accelerated") {
        *out = RendererRequest::ACCELERATED;
        return true;
    }
    // *out stays as it was, so a caller's default survives; matching is exact, so "Software" lands
    // here.
    return false;
}

bool isSoftwareGlRenderer(const std::string& glRenderer) {
    std::string s = glRenderer;
    // The lambda takes unsigned char because tolower is undefined for negative values; names in
    // the list below must be lower case.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (s.find(name) != std::string::npos) return true;
    return false;
}

std::string findGpuDeviceNode(const std::string& devRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(devRoot);
    if (fs::exists(root / "nvidiactl", ec)) return (root / "nvidiactl").string();
    // With ec, a missing dri/ ends the loop instead of throwing. Directory order is unspecified,
    // so either kind of node may come first.
    for (fs::directory_iterator it(root / "dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind from position 0 tests the prefix only: "renderD128" passes, "by-path" does not.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return it->path().string();
    }
    return "";
}

bool wantsSoftwareRenderer(RendererRequest asked, std::string* reason) {
    if (asked == RendererRequest::SOFTWARE) {
        *reason = "asked for (--renderer software)";
        return true;
    }
    if (asked == RendererRequest::ACCELERATED) {
        *reason = "asked for (--renderer accelerated)";
        return false;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    if (findGpuDeviceNode("/dev").empty()) {
        *reason = "no GPU device (/dev/dri, /dev/nvidiactl), so the only OpenGL here is a software one";
        return true;
    }
#endif
    *reason = "";
    return false;
}

}  // namespace eng
