// The toolkit's colour adjustment: a colour turned on the hue circle and scaled in
// saturation and lightness, and the process-wide setting controls draw with.
#include <algorithm>
#include <cmath>

#include "compat/uitk/control.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

struct THslSetting {
    bool use = false;
    short hue = 180, saturation = 100, lightness = 100;
};

THslSetting& Hsl() {
    static THslSetting s;
    return s;
}

constexpr double kHueCircle = 360.0, kHueUnchanged = 180.0, kScaleUnchanged = 100.0;

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// One channel of the HSL to RGB conversion: p and q bound the channel, t its place on the
// circle (0 to 1).
double HueChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

BYTE ToByte(double v) { return BYTE(std::lround(Clamp01(v) * 255.0)); }

}  // namespace

DWORD CRenderEngine::AdjustColor(DWORD color, short hue, short saturation, short lightness) {
    if (hue == kHueUnchanged && saturation == kScaleUnchanged && lightness == kScaleUnchanged) return color;
    const double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = (color & 0xFF) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    double h = 0, s = 0, l = (hi + lo) / 2;
    if (hi > lo) {
        const double d = hi - lo;
        s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
        if (hi == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (hi == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // The hue turns by the setting's distance from 180 degrees; saturation scales; lightness
    // below 100 darkens towards black, above it brightens towards white.
    h = std::fmod(h + (hue - kHueUnchanged) / kHueCircle + 1.0, 1.0);
    s = Clamp01(s * saturation / kScaleUnchanged);
    l = lightness <= kScaleUnchanged ? l * lightness / kScaleUnchanged
                                     : l + (1 - l) * (lightness - kScaleUnchanged) / kScaleUnchanged;
    l = Clamp01(l);
    double nr = l, ng = l, nb = l;
    if (s > 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        nr = HueChannel(p, q, h + 1.0 / 3);
        ng = HueChannel(p, q, h);
        nb = HueChannel(p, q, h - 1.0 / 3);
    }
    return (color & 0xFF000000) | DWORD(ToByte(nr)) << 16 | DWORD(ToByte(ng)) << 8 | ToByte(nb);
}

void CPaintManagerUI::SetHSL(bool use, short hue, short saturation, short lightness) {
    Hsl() = {use, hue, saturation, lightness};
}

bool CPaintManagerUI::GetHSL(short* hue, short* saturation, short* lightness) {
    const THslSetting& s = Hsl();
    if (hue) *hue = s.hue;
    if (saturation) *saturation = s.saturation;
    if (lightness) *lightness = s.lightness;
    return s.use;
}

DWORD CControlUI::GetAdjustColor(DWORD color) const {
    short h = 0, s = 0, l = 0;
    if (!m_bColorHSL || !CPaintManagerUI::GetHSL(&h, &s, &l)) return color;
    return CRenderEngine::AdjustColor(color, h, s, l);
}
