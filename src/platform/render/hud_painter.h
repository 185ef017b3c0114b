#pragma once
// Draws the widget tree with ImGui's draw lists at the widgets' canvas rects scaled to the window:
// images tinted and filled from the left, texts at their size and alignment, slider tracks and
// handles, toggle boxes, input fields with a caret on the focused one.
#include <imgui.h>

#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/texture_cache.h"

namespace estrada {

struct HudFrame {
  ImDrawList* drawList = nullptr;
  ImFont* font = nullptr;
  CanvasMapping mapping;
  const InputField* focus = nullptr;
  double seconds = 0;  // real time, for the caret's blink
};

void PaintHud(const HudFrame& frame, const std::vector<CanvasNode>& nodes, TextureCache& textures);

// Colour as ImGui packs it.
ImU32 PackColor(const Color& c);

}  // namespace estrada
