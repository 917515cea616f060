#pragma once
// Which SDL renderer a window draws with.
//
// SDL's accelerated renderer draws through OpenGL. Where the only OpenGL is a software one
// (Mesa's llvmpipe or softpipe rasterising on the CPU), SDL's own software renderer does the same
// work for less: it draws straight into the window's pixels, without a GL pipeline and its
// threads in between. So: no GPU device to be seen -> software; an OpenGL renderer whose name is
// one of Mesa's software rasterisers -> software; otherwise the accelerated renderer with vsync.
// The player can ask for either (--renderer).
#include <string>

namespace eng {

enum class RendererRequest {
    AUTOMATIC,    ///< decided as above
    SOFTWARE,     ///< SDL's software renderer
    ACCELERATED,  ///< SDL's accelerated renderer (SDL falls back to software when there is none)
};

/// "software" or "accelerated" (the --renderer values); false for anything else.
bool parseRendererRequest(const std::string& text, RendererRequest* out);

/// True when an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU:
/// Mesa's llvmpipe, softpipe or swrast (the last also calls itself "Software Rasterizer"),
/// in any case, anywhere in the string.
bool isSoftwareGlRenderer(const std::string& glRenderer);

/// The GPU device nodes under `devRoot` ("/dev" on a real system): DRM nodes in dri/ (card*,
/// renderD*) and NVIDIA's nvidiactl. "" when there is none; otherwise the first one found, as a
/// path. Only Linux keeps GPUs there; elsewhere the caller does not ask.
std::string findGpuDeviceNode(const std::string& devRoot);

/// What a window should try first for `asked`, before any renderer exists: software (with the
/// reason in *reason) or accelerated (then the renderer's own name decides, see
/// isSoftwareGlRenderer). AUTOMATIC on Linux without a GPU device node is software.
bool wantsSoftwareRenderer(RendererRequest asked, std::string* reason);

}  // namespace eng
