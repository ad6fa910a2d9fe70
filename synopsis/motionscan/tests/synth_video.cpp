/*
 * Draws each test frame from its number alone, so a frame comes out the same whatever was drawn
 * before. The background is repainted first, then the movers in list order, then the text band, so
 * later layers cover earlier ones. All frames share one I420 buffer and one frame record, and the
 * next call overwrites both.
 */
#include "synopsis/motionscan/tests/synth_video.h"

#include <cstring>

TAlgFrame* CSynthVideo::Frame(int n, s64 time) {
    u8* y = m_buf.data();
    u8* u = y + size_t(m_w) * m_h;
    u8* v = u + size_t(m_w / 2) * (m_h / 2);
    for (int r = 0; r < m_h; ++r)
        for (int c = 0; c < m_w; ++c) {
            // The hash takes the block position, not n, so the 4 x 4 blocks stay still between
            // frames; luma lies in 70..109 before brightening.
            const unsigned hsh = (unsigned(r / 4) * 73856093u) ^ (unsigned(c / 4) * 19349663u);
            y[r * m_w + c] = u8(70 + (hsh >> 7) % 40 + (brightFrom >= 0 && n >= brightFrom ? brightAdd : 0));
        }
    std::memset(u, 128, size_t(m_w / 2) * (m_h / 2));
    std::memset(v, 128, size_t(m_w / 2) * (m_h / 2));
    for (const auto& m : movers) {
        if (n < m.first || n > m.last) continue;
        // Positions count from frame 0 even when the mover first shows later.
        const int x0 = int(m.x0 + m.vx * n), y0 = int(m.y0 + m.vy * n);
        for (int r = y0; r < y0 + m.h; ++r)
            for (int c = x0; c < x0 + m.w; ++c) {
                if (r < 0 || c < 0 || r >= m_h || c >= m_w) continue;
                // a fine light grain gives the mover a texture of its own
                const unsigned g = (unsigned(r - y0) * 2654435761u) ^ (unsigned(c - x0) * 40503u);
                y[r * m_w + c] = u8(m.y + (g >> 11) % 25);
                u[(r / 2) * (m_w / 2) + c / 2] = m.u;
                v[(r / 2) * (m_w / 2) + c / 2] = m.v;
            }
    }
    if (textBand)
        for (int r = 12; r < 26; ++r)
            for (int c = 40; c < m_w - 40; ++c) {
                const int cc = (c - 40) % 9, rr = r - 12;
                const bool on = cc < 2 || cc == 5 || ((rr == 0 || rr == 6 || rr == 13) && cc < 6);
                y[r * m_w + c] = on ? 235 : 16;
            }
    m_frame.s64TimeStamp = time;
    UtiSetTImage(&m_frame.tImg, 0, UTI_FMT_I420, m_w, m_h, y, u, v, nullptr, 0, 0, 0, 0);
    return &m_frame;
}

TOAExtraParam MakeParam(int w, int h, const char* dir, const char* prefix) {
    TOAExtraParam p{};
    p.u32StructSize = sizeof p;
    // The record was zeroed, so the byte left out ends the text even when it is cut.
    std::strncpy(p.as8DataDir, dir, sizeof p.as8DataDir - 1);
    std::strncpy(p.as8FilePrefix, prefix, sizeof p.as8FilePrefix - 1);
    p.l32Width = w;
    p.l32Height = h;
    return p;
}
