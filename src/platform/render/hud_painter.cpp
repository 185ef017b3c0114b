/*
 * Turns a list of canvas nodes into ImGui draw commands, one node at a time and in list order, so
 * later nodes cover earlier ones. PaintHud maps each rect to window points and looks up the
 * components on the object. It then hands them to the draw helpers, which append to the frame's
 * draw list. Within a node the image goes down first, then the wheel, the widget's own parts and
 * the text. Nothing is remembered between calls here: slider position, caret blink and wheel turn
 * are read afresh from the widgets and the frame.
 */
#include "platform/render/hud_painter.h"

#include "platform/render/text_layout.h"

#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace estrada {

namespace {

constexpr Color kTrack{0.15f, 0.15f, 0.17f, 0.85f};
constexpr Color kFill{0.25f, 0.55f, 0.90f, 1};
constexpr Color kHandle{0.96f, 0.96f, 0.96f, 1};
constexpr Color kFieldText{0.08f, 0.08f, 0.10f, 1};
constexpr Color kFieldHint{0.45f, 0.45f, 0.50f, 1};
constexpr Color kCheck{0.10f, 0.45f, 0.15f, 1};

Color Scaled(Color c, float rgb, float a) {
  return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a};
}

// A selectable's look follows its state: darker while held, faded when it cannot be used.
Color StateTint(const Selectable* s, Color c) {
  // Null means the object has no enabled selectable, and its colour passes through unchanged.
  if (!s) return c;
  // Tested before pressed(), so a widget disabled while held looks disabled, not held.
  if (!s->IsInteractable()) return Scaled(c, 0.78f, 0.5f);
  if (s->pressed()) return Scaled(c, 0.75f, 1);
  return c;
}

struct Box {
  float x0, y0, x1, y1;  // window points, top-left origin
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

void DrawImage(const HudFrame& f, const Box& b, const Image& img, const Selectable* sel,
               TextureCache& textures) {
  Color c = StateTint(sel, img.color);
  if (c.a <= 0) return;
  float fill = img.fillAmount();
  if (fill <= 0) return;
  // The fill cuts the quad and the texture's u range by the same share, so a sprite is uncovered
  // from the left, not squeezed: at 0.25 a 200-point box draws 50 points showing the sprite's left
  // quarter.
  ImVec2 p0{b.x0, b.y0}, p1{b.x0 + b.w() * fill, b.y1};
  // A texture name of 0, from an empty sprite or from the cache, falls back to a plain rectangle
  // in the image's colour.
  GLuint tex = img.sprite.empty() ? 0 : textures.Get(img.sprite, TextureCache::Use::Sprite);
  if (tex) {
    f.drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), p0, p1,
                         ImVec2{0, 0}, ImVec2{fill, 1}, PackColor(c));
  } else {
    f.drawList->AddRectFilled(p0, p1, PackColor(c));
  }
}

void DrawText(const HudFrame& f, const Box& b, const std::string& text, float size, Color c,
              Text::Align align) {
  if (text.empty() || c.a <= 0 || size <= 0) return;
  ImFont* font = f.font;
  // One measure serves both the layout and the alignment below, so the widths that break lines are
  // the widths that place them.
  TextMeasure measure = [font](const char* s, const char* e, float sz) {
    return font->CalcTextSizeA(sz, FLT_MAX, 0, s, e).x;
  };
  TextLayout lay = LayOutText(text, size, b.w(), b.h(), measure);
  // From here on the layout's own size counts, not the requested one, for line height, widths and
  // glyphs alike.
  float lineH = lay.size;
  // Centres the block vertically: two 20-point lines in a 100-point box start 30 below its top. A
  // block taller than the box sticks out equally above and below.
  float y = b.y0 + (b.h() - lineH * static_cast<float>(lay.lines.size())) / 2;
  for (std::string_view line : lay.lines) {
    const char* s = line.data();
    const char* e = s + line.size();
    float w = measure(s, e, lay.size);
    float x = align == Text::Align::Left    ? b.x0
              : align == Text::Align::Right ? b.x1 - w
                                            : b.x0 + (b.w() - w) / 2;
    // An empty line draws nothing but still moves y down, which keeps blank lines in the text.
    if (s != e)
      f.drawList->AddText(font, lay.size, ImVec2{std::round(x), std::round(y)}, PackColor(c), s, e);
    y += lineH;
  }
}

void DrawSlider(const HudFrame& f, const Box& b, const Slider& s) {
  float cy = (b.y0 + b.y1) / 2, th = std::max(2.0f, b.h() / 3);
  // Clamped so the handle's centre stays on the track; with x0 = 100, width 200 and t = 0.25 it
  // sits at 150.
  float t = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
  float hx = b.x0 + b.w() * t;
  f.drawList->AddRectFilled({b.x0, cy - th / 2}, {b.x1, cy + th / 2},
                            PackColor(StateTint(&s, kTrack)), th / 2);
  f.drawList->AddRectFilled({b.x0, cy - th / 2}, {hx, cy + th / 2}, PackColor(StateTint(&s, kFill)),
                            th / 2);
  // Drawn last to cover the end of the fill. Its diameter is the box's full height, so at either
  // end half of it reaches past the box.
  f.drawList->AddCircleFilled({hx, cy}, b.h() / 2, PackColor(StateTint(&s, kHandle)));
}

void DrawToggle(const HudFrame& f, const Box& b, const Toggle& t) {
  float side = std::min(b.h(), b.w()) * 0.7f;
  // The left inset equals the top one when height is the smaller side: a 200 by 40 box gives a
  // 28-point square, 6 in from the left and 6 from the top.
  float x0 = b.x0 + (b.h() - side) / 2, y0 = (b.y0 + b.y1 - side) / 2;
  f.drawList->AddRectFilled({x0, y0}, {x0 + side, y0 + side}, PackColor(StateTint(&t, kHandle)),
                            side * 0.1f);
  if (t.isOn()) {
    float m = side * 0.2f;
    f.drawList->AddRectFilled({x0 + m, y0 + m}, {x0 + side - m, y0 + side - m},
                              PackColor(StateTint(&t, kCheck)), side * 0.05f);
  }
}

void DrawInputField(const HudFrame& f, const Box& b, const InputField& field, float scale) {
  float size = b.h() * 0.5f, pad = 10 * scale;
  Box inner{b.x0 + pad, b.y0, b.x1 - pad, b.y1};
  const std::string& t = field.text();
  float w = f.font->CalcTextSizeA(size, FLT_MAX, 0, t.data(), t.data() + t.size()).x;
  // Long text keeps its end in view, where the caret is.
  float x = w > inner.w() ? inner.x1 - w : inner.x0;
  float y = (b.y0 + b.y1 - size) / 2;
  // The 2 extra points leave room for the caret, which stands 1 past the end of the text and so
  // beyond inner.x1 when the text is long. Each push needs the pop at the end.
  f.drawList->PushClipRect({inner.x0, b.y0}, {inner.x1 + 2, b.y1}, true);
  if (!t.empty())
    f.drawList->AddText(f.font, size, {std::round(x), std::round(y)}, PackColor(kFieldText),
                        t.data(), t.data() + t.size());
  else if (!field.placeholder.empty() && &field != f.focus)
    f.drawList->AddText(f.font, size * 0.85f, {std::round(inner.x0), std::round(y + size * 0.08f)},
                        PackColor(kFieldHint), field.placeholder.data(),
                        field.placeholder.data() + field.placeholder.size());
  // Shown for the first 0.6 of every second.
  if (&field == f.focus && std::fmod(f.seconds, 1.0) < 0.6) {
    float cx = x + w + 1;
    f.drawList->AddLine({cx, y}, {cx, y + size}, PackColor(kFieldText), std::max(1.0f, scale * 2));
  }
  f.drawList->PopClipRect();
}

// The saturation-brightness square for the picker's hue, the hue strip, and a ring on each
// where the colour sits.
void DrawColorPicker(const HudFrame& f, const Box& b, const ColorPicker& cp) {
  float stripW = b.w() * ColorPicker::kStripShare, gap = b.w() * ColorPicker::kGap;
  Box sq{b.x0, b.y0, b.x1 - stripW - gap, b.y1};
  Box strip{b.x1 - stripW, b.y0, b.x1, b.y1};
  ImU32 white = PackColor(Color::white()), pure = PackColor(ColorPicker::FromHsv(cp.hue, 1, 1));
  ImU32 clear = PackColor({0, 0, 0, 0}), black = PackColor(Color::black());
  // Two layers make the square: white to pure hue from left to right, then transparent to black
  // from top to bottom. Blended in this order they give the colour for saturation across and
  // brightness up.
  f.drawList->AddRectFilledMultiColor({sq.x0, sq.y0}, {sq.x1, sq.y1}, white, pure, pure, white);
  f.drawList->AddRectFilledMultiColor({sq.x0, sq.y0}, {sq.x1, sq.y1}, clear, clear, black, black);
  // Six bands from red at the bottom up through the hues, back to red at the top.
  for (int i = 0; i < 6; ++i) {
    float y1 = strip.y1 - strip.h() * static_cast<float>(i) / 6;
    float y0 = strip.y1 - strip.h() * static_cast<float>(i + 1) / 6;
    ImU32 lo = PackColor(ColorPicker::FromHsv(static_cast<float>(i) / 6, 1, 1));
    // Kept a hair below the next sixth, so the top band ends at hue 0.9999 and does not reach 1.
    ImU32 hi = PackColor(ColorPicker::FromHsv(static_cast<float>(i + 1) / 6 - 1e-4f, 1, 1));
    f.drawList->AddRectFilledMultiColor({strip.x0, y0}, {strip.x1, y1}, hi, hi, lo, lo);
  }
  float r = std::max(4.0f, b.h() * 0.025f);
  ImVec2 at{sq.x0 + sq.w() * cp.saturation, sq.y1 - sq.h() * cp.value};
  // A black ring around a white one stays visible on both light and dark colours.
  f.drawList->AddCircle(at, r + 2, black, 0, 2);
  f.drawList->AddCircle(at, r, white, 0, 2);
  float hy = strip.y1 - strip.h() * cp.hue;
  f.drawList->AddRect({strip.x0 - 3, hy - 4}, {strip.x1 + 3, hy + 4}, white, 2, 0, 2);
}

// Screen point at `deg` degrees counter-clockwise from the top of a circle (window y down).
ImVec2 OnCircle(ImVec2 c, float r, float deg) {
  float a = deg * 3.14159265f / 180.0f;
  // Both terms are subtracted: 0 degrees gives the top, since y grows downwards, and 90 gives the
  // leftmost point.
  return {c.x - r * std::sin(a), c.y - r * std::cos(a)};
}

void DrawWheel(const HudFrame& f, const Box& b, const SectorWheel& w, float turn) {
  size_t n = w.labels.size();
  if (n == 0 || w.color.a <= 0) return;
  ImVec2 c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
  float r = std::min(b.w(), b.h()) / 2 * 0.92f;
  float width = w.Width();
  f.drawList->AddCircleFilled(c, r * 1.04f, PackColor({0.12f, 0.1f, 0.08f, w.color.a}), 96);
  for (size_t k = 0; k < n; ++k) {
    // Clockwise from the top by k sectors, then the wheel's own turn.
    float mid = -width * static_cast<float>(k) + turn;
    // Fewer colours than labels repeat in turn; none at all gives white sectors.
    Color col = w.colors.empty() ? Color::white() : w.colors[k % w.colors.size()];
    col.a *= w.color.a;
    constexpr int kArc = 16;
    // The centre plus 17 rim points outline the wedge; filling it also clears the path for the
    // next sector.
    f.drawList->PathLineTo(c);
    for (int i = 0; i <= kArc; ++i)
      f.drawList->PathLineTo(
          OnCircle(c, r, mid - width / 2 + width * static_cast<float>(i) / kArc));
    f.drawList->PathFillConvex(PackColor(col));
    f.drawList->AddLine(c, OnCircle(c, r, mid - width / 2), PackColor({1, 1, 1, 0.8f}), 2);
    const std::string& label = w.labels[k];
    float size = std::max(10.0f, r * 0.13f);
    // Labels are centred on their sector's middle line at 64% of the radius and stay upright
    // whatever the turn.
    ImVec2 at = OnCircle(c, r * 0.64f, mid);
    ImVec2 ts = f.font->CalcTextSizeA(size, FLT_MAX, 0, label.data(), label.data() + label.size());
    f.drawList->AddText(f.font, size, {std::round(at.x - ts.x / 2), std::round(at.y - ts.y / 2)},
                        PackColor({0.05f, 0.05f, 0.05f, w.color.a}), label.data(),
                        label.data() + label.size());
  }
  f.drawList->AddCircleFilled(c, r * 0.12f, PackColor({0.9f, 0.75f, 0.2f, w.color.a}), 32);
  // The pointer stands still above the wheel, its tip on the rim.
  float p = r * 0.14f;
  // For r = 100, p is 14: the base lies 19.6 above the circle's top and the tip 8.4 below it.
  f.drawList->AddTriangleFilled({c.x - p, c.y - r - p * 1.4f}, {c.x + p, c.y - r - p * 1.4f},
                                {c.x, c.y - r + p * 0.6f}, PackColor(w.pointer));
}

}  // namespace

// Components are clamped to 0..1 before packing, so an alpha of 1.2 packs as 255.
ImU32 PackColor(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4{std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
             std::clamp(c.a, 0.0f, 1.0f)});
}

void PaintHud(const HudFrame& f, const std::vector<CanvasNode>& nodes, TextureCache& textures) {
  float scale = f.mapping.scale;
  for (const CanvasNode& n : nodes) {
    Box b;
    f.mapping.ToWindow(n.canvasRect, b.x0, b.y0, b.x1, b.y1);
    if (b.w() <= 0 || b.h() <= 0) continue;
    GameObject* go = n.object;
    auto* sel = go->GetComponent<Selectable>();
    // A disabled selectable counts as absent: it neither tints the image nor draws its widget,
    // though the object's image and text still appear.
    if (sel && !sel->enabled()) sel = nullptr;
    if (auto* img = go->GetComponent<Image>(); img && img->enabled())
      DrawImage(f, b, *img, sel, textures);
    // The wheel turns with its object's local z rotation; the box itself is not rotated.
    if (auto* wheel = go->GetComponent<SectorWheel>(); wheel && wheel->enabled())
      DrawWheel(f, b, *wheel, go->transform().localRotation.eulerAngles().z);
    // A cast from a null sel yields null, so these four need no check of their own.
    if (auto* s = dynamic_cast<Slider*>(sel)) DrawSlider(f, b, *s);
    if (auto* t = dynamic_cast<Toggle*>(sel)) DrawToggle(f, b, *t);
    if (auto* in = dynamic_cast<InputField*>(sel)) DrawInputField(f, b, *in, scale);
    if (auto* cp = dynamic_cast<ColorPicker*>(sel)) DrawColorPicker(f, b, *cp);
    // Last, so a label lies over its own image; the font size is in canvas units until scaled.
    if (auto* text = go->GetComponent<Text>(); text && text->enabled())
      DrawText(f, b, text->text, static_cast<float>(text->fontSize) * scale, text->color,
               text->alignment);
  }
}

}  // namespace estrada
