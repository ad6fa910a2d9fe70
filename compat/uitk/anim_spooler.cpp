#include "compat/uitk/anim_spooler.h"

#include <algorithm>
#include <cmath>

void CAnimationSpooler::Add(TAnimJobUI job, DWORD now) {
    job.start = now;
    m_jobs.push_back(job);
}

bool CAnimationSpooler::Prune(DWORD now) {
    std::erase_if(m_jobs, [now](const TAnimJobUI& j) { return DWORD(now - j.start) >= j.duration; });
    return !m_jobs.empty();
}

double CAnimationSpooler::Progress(const TAnimJobUI& job, DWORD now) {
    if (job.duration == 0) return 1.0;
    const double t = std::min(1.0, double(DWORD(now - job.start)) / double(job.duration));
    if (job.interpolation == UIANIMINTERP_COSINE) return (1.0 - std::cos(t * M_PI)) / 2.0;
    return t;
}

namespace {

// One frame: the rectangle's painted pixels, moved by the remaining offset, scaled and
// turned about their centre, blended in at the reached opacity (nearest pixel).
void RenderJob(CUiCanvas* c, const TAnimJobUI& job, double f) {
    RECT src{std::max<LONG>(job.rc.left, 0), std::max<LONG>(job.rc.top, 0), std::min<LONG>(job.rc.right, c->width),
             std::min<LONG>(job.rc.bottom, c->height)};
    const int w = src.right - src.left, h = src.bottom - src.top;
    if (w <= 0 || h <= 0) return;
    std::vector<uint32_t> copy(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(c->pixels + size_t(src.top + y) * size_t(c->pitch) + size_t(src.left), w,
                    copy.begin() + ptrdiff_t(y) * w);
    const double k = 1.0 - f;
    const double scale = 1.0 + k * job.zOffset * 0.1;
    const double angle = k * job.rotation;
    const double cx = src.left + w / 2.0 + k * job.xOffset, cy = src.top + h / 2.0 + k * job.yOffset;
    const int alpha = std::clamp(int(std::lround(f * job.alpha)), 0, 255);
    if (alpha == 0) return;
    // The frame's bounds: the turned and scaled rectangle's corners around its centre.
    const double co = std::cos(angle), si = std::sin(angle);
    const double hx = w * scale / 2.0, hy = h * scale / 2.0;
    const double ex = std::abs(hx * co) + std::abs(hy * si), ey = std::abs(hx * si) + std::abs(hy * co);
    const int x0 = std::max<int>(c->clip.left, int(std::floor(cx - ex))),
              x1 = std::min<int>(c->clip.right, int(std::ceil(cx + ex)));
    const int y0 = std::max<int>(c->clip.top, int(std::floor(cy - ey))),
              y1 = std::min<int>(c->clip.bottom, int(std::ceil(cy + ey)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double sx = (dx * co + dy * si) / scale + w / 2.0, sy = (-dx * si + dy * co) / scale + h / 2.0;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const uint32_t p = copy[size_t(int(sy)) * size_t(w) + size_t(int(sx))];
            const uint32_t a = (p >> 24) * uint32_t(alpha) / 255;
            UiBlendPixel(c, x, y, (a << 24) | (p & 0xFFFFFF));
        }
}

}  // namespace

void CAnimationSpooler::Render(CUiCanvas* canvas, DWORD now) const {
    if (!canvas || !canvas->pixels) return;
    for (const TAnimJobUI& job : m_jobs) RenderJob(canvas, job, Progress(job, now));
}
