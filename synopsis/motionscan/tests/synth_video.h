// Synthetic 4:2:0 frames for the engine's tests: a fixed textured background with
// rectangles of known colours moving over it at constant speed.
#pragma once

#include <vector>

#include "synopsis/motionscan/motcut.h"

struct TMover {
    int x0, y0;  // top-left corner at frame 0
    int w, h;
    double vx, vy;    // pixels per frame
    u8 y, u, v;       // colour
    int first, last;  // frames in which it is shown
};

class CSynthVideo {
public:
    CSynthVideo(int w, int h) : m_w(w), m_h(h), m_buf(size_t(w) * h * 3 / 2) {}
    // Draws frame n and returns the frame record that points at it (valid until the next call).
    TAlgFrame* Frame(int n, s64 time);
    std::vector<TMover> movers;
    int brightFrom = -1;  // from this frame on the scene's luma is raised by brightAdd
    int brightAdd = 0;
    bool textBand = false;  // glyph-like strokes (235 on 16) burnt into rows 12..25, columns 40..w-41
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    int m_w, m_h;
    std::vector<u8> m_buf;
    TAlgFrame m_frame{};
};

// An extraction record for a frame size, with a data directory and prefix.
TOAExtraParam MakeParam(int w, int h, const char* dir, const char* prefix = "cam");
