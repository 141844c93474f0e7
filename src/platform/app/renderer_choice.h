// Which SDL renderer the window uses. An OpenGL context that turns out to be
// drawn by the CPU (Mesa's llvmpipe on a machine without a graphics card,
// or a virtual X display) is several times slower than SDL's own software
// renderer and loads the whole OpenGL stack, so the choice is made from
// what the system reports cheaply, before any context exists.
#pragma once

#include <string>

namespace topple {

enum class RendererChoice {
    Auto,         // decided from the system (below)
    Software,     // SDL's software renderer
    Accelerated,  // SDL's first accelerated renderer (OpenGL ...), software if none opens
};

// "auto", "software", "accelerated"; false otherwise, `out` untouched.
bool ParseRendererChoice(const std::string& text, RendererChoice& out);

// What the system says about drawing, each found without loading a
// graphics driver.
struct DisplayFacts {
    std::string videoDriver;        // SDL's video driver ("x11", "wayland", "dummy" ...)
    std::string libglAlwaysSoftware;  // the environment's LIBGL_ALWAYS_SOFTWARE, empty when unset
    bool gpuDevicesKnown = false;   // whether the system's device files were looked at (Linux)
    bool gpuDevice = false;         // a DRM device (/dev/dri/card*, renderD*) or an NVIDIA one
    bool xDirectKnown = false;      // whether the X server was asked (x11 only)
    bool xDirect = false;           // the X server offers direct rendering (DRI3, DRI2 or NVIDIA's GLX)
};

// Auto made concrete: software where OpenGL could only be drawn by the CPU
// (LIBGL_ALWAYS_SOFTWARE, a video driver without windows, no graphics
// device, an X server without direct rendering such as Xvfb), accelerated
// otherwise. An explicit choice is kept.
RendererChoice DecideRenderer(RendererChoice asked, const DisplayFacts& facts);

}  // namespace topple
