/*
 * Parses the renderer setting and settles Auto by testing the display facts in order; the first
 * sign of CPU drawing picks software.
 */
#include "platform/app/renderer_choice.h"

namespace topple {

bool ParseRendererChoice(const std::string& text, RendererChoice& out) {
    if (text == "auto") out = RendererChoice::Auto;
    else if (text == "software") out = RendererChoice::Software;
    else if (text == "accelerated") out = RendererChoice::Accelerated;
    else return false;
    return true;
}

namespace {
// Mesa reads its boolean variables this way: "1", "true", "yes", "y" (any
// case) are on.
bool MesaTrue(std::string v) {
    // Lowers ASCII letters only, so "TRUE" and "Yes" match whatever the C locale.
    for (char& c : v)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return v == "1" || v == "true" || v == "yes" || v == "y";
}
}  // namespace

RendererChoice DecideRenderer(RendererChoice asked, const DisplayFacts& facts) {
    if (asked != RendererChoice::Auto) return asked;
    if (MesaTrue(facts.libglAlwaysSoftware)) return RendererChoice::Software;
    const std::string& d = facts.videoDriver;
    if (d == "dummy" || d == "offscreen" || d == "evdev") return RendererChoice::Software;
    if (d == "x11" || d == "wayland") {
        // A fact counts only once it was looked up; an unknown one falls through towards
        // accelerated.
        if (facts.gpuDevicesKnown && !facts.gpuDevice) return RendererChoice::Software;
        // An x11 display with a graphics device still gets software when direct rendering is known
        // to be absent.
        if (d == "x11" && facts.xDirectKnown && !facts.xDirect) return RendererChoice::Software;
    }
    return RendererChoice::Accelerated;
}

}  // namespace topple
