// What the synopsis player draws over a composed frame: crossing lines with their arrows,
// regions, object boxes with their begin times and the title, in window pixels; and the
// mapping between window and picture pixels.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <string>
#include <vector>

#include "compat/draw/draw.h"
#include "compat/win32/win32_types.h"

class CUiFont;

namespace synoverlay {

constexpr uint32_t kRegionColour = 0xFF00FF00;  // regions, lines, arrows, "ROI"/"ROE"
constexpr uint32_t kObjectColour = 0xFF3BBCC1;  // object boxes and their times
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr int kFontPx = 14;
// The letters of an object's time in a box too small for the usual ones.
constexpr int kSmallFontPx = 9;
constexpr const char* kFontFace = "宋体";

// Picture point (x, y) of a picture pw x ph in a window cw x ch, and back.
POINT PictureToClient(int x, int y, int pw, int ph, int cw, int ch);
POINT ClientToPicture(int x, int y, int pw, int ph, int cw, int ch);

// The arrow of a line from (x0, y0) to (x1, y1): its midpoint, its tip a quarter turn
// clockwise of the line's direction, and the two barbs at the tip.
struct TLineArrow {
    POINT mid, tip, barb1, barb2;
};
TLineArrow CalcLineArrow(int x0, int y0, int x1, int y1);

// One-pixel lines, clipped to the frame.
void DrawLine(corvane::draw::DrawContext* dc, int x0, int y0, int x1, int y1, uint32_t argb);
void DrawLineWithArrow(corvane::draw::DrawContext* dc, int x0, int y0, int x1, int y1, uint32_t argb);
void DrawOutline(corvane::draw::DrawContext* dc, int left, int top, int right, int bottom, uint32_t argb);

// Text rendered on the UI thread (the fonts' faces are the toolkit's), drawn on any thread:
// the coverage of each pixel, 0 to 255.
struct TTextMask {
    int width = 0, height = 0;
    std::vector<uint8_t> cover;
};
TTextMask RenderText(CUiFont* font, const std::string& utf8);
// Drawn within the frame and, when given, within `clip` (right and bottom edges excluded).
void DrawMask(corvane::draw::DrawContext* dc, const TTextMask& mask, int x, int y, uint32_t argb,
              const RECT* clip = nullptr);

// The characters of times and labels, each rendered once; text of other characters
// leaves them out.
class CTextStamps {
public:
    void Make(CUiFont* font, const std::string& chars);
    void Draw(corvane::draw::DrawContext* dc, int x, int y, const std::string& ascii, uint32_t argb,
              const RECT* clip = nullptr) const;
    // The width of the text as Draw lays it out.
    int Width(const std::string& ascii) const;
    // The tallest letter's height.
    int Height() const;

private:
    std::map<char, TTextMask> m_stamps;
};
constexpr const char* kStampChars = "0123456789.:- ROIE";

// The begin time of an object inside its box, never cut: on one line along the box's bottom
// when it fits, else its date above its time, else its time of day alone; then the same in
// the `small` letters; a box too small for all of that gets no label.
void DrawObjectTime(corvane::draw::DrawContext* dc, const CTextStamps& stamps, const RECT& box, const std::string& text,
                    uint32_t argb, const CTextStamps* small = nullptr);

// "year.month.day hour:minute:second" of seconds since 1970 in local time, without leading
// zeros; a time that cannot be converted gives 0 for the date and -1 for the time of day.
std::string LocalTimeText(int64_t seconds);

}  // namespace synoverlay
