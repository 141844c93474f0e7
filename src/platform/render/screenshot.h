// Pictures of a frame without a display: a software renderer draws the
// DrawList into a memory surface, which is written as PNG. Texts use the
// fonts in FontLibrary (load them first).
#pragma once

#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/system.h"

namespace topple {

constexpr int kScreenshotWidth = 720;
constexpr int kScreenshotHeight = 1280;
constexpr int kMaxScreenshotSide = 4096;

// Renders into `rgba` (w * h * 4 bytes, rows top to bottom, R G B A), the
// picture turned on it by `turn`. False with a message if SDL cannot make
// the surface or renderer, or if the list has texts and no font is loaded.
bool RenderToRgba(const DrawList& list, int w, int h, std::vector<unsigned char>& rgba,
                  std::string* error = nullptr, ScreenTurn turn = ScreenTurn::None);

// False with a message if the picture cannot be drawn, or the file cannot
// be written completely (a missing folder, a full disk, no permission).
bool WritePng(const std::string& path, const DrawList& list, int w = kScreenshotWidth,
              int h = kScreenshotHeight, std::string* error = nullptr);

// Writes `size` bytes to `path`, every write and the close checked; a
// regular file left incomplete is removed.
bool WriteWholeFile(const std::string& path, const unsigned char* data, size_t size, std::string* error = nullptr);

}  // namespace topple
