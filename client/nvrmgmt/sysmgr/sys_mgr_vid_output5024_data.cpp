/*
 * Keeps the mode of one connector within the modes it lists, and turns those modes into items for
 * the resolution and refresh combos. NormaliseInterface and ApplyResolution change the record in
 * place, and both fall back to FirstMode when the wanted size is not listed. ConnectorResolutions
 * and ConnectorRates only read the record and mark its current mode as selected. A mode counts as
 * offered even when it is not supported; support decides the order, the colour and which fallback
 * is preferred.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024_data.h"

#include <cstdio>
#include <string>

namespace vidout {

namespace {

const char kResOn[] = "{x 1}{i sysmgr_screen_on.png}{x 1}{c #0000FF00}%s ";
const char kResOff[] = "{x 1}{i sysmgr_screen_off.png}{x 1}{c #00FF0000}%s ";
const char kRateOn[] = "{x 1}{x 1}{c #0000FF00}%s ";
const char kRateOff[] = "{x 1}{x 1}{c #00FF0000}%s ";

std::string Format(const char* fmt, const std::string& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, s.c_str());
    return buf;
}

// The stored text has markup around the size or rate, so a plain comparison with the bare text
// would never match.
bool Listed(const TListResult& r, const std::string& text) {
    for (const TListItem& i : r.items)
        if (i.text.find(text) != std::string::npos) return true;
    return false;
}

bool Empty(const TScrModeCap& m) { return !m.wX || !m.wY || !Encodable(m.wY); }

// The rate of the first supported entry of w x h, else of its first (or last) entry; 0 when none.
uint16_t RateOf(const TDisplayInterface& i, uint16_t w, uint16_t h, bool lastWhenNone) {
    uint16_t fallback = 0;
    bool any = false;
    for (const TScrModeCap& m : i.modes) {
        if (Empty(m) || m.wX != w || m.wY != h) continue;
        if (m.dwSupport == 1) return m.wRate;
        if (!any || lastWhenNone) fallback = m.wRate;
        any = true;
    }
    return fallback;
}

// A negative rate matches any rate, which turns the question into whether the size is listed at
// all.
bool Offers(const TDisplayInterface& i, uint16_t w, uint16_t h, int rate) {
    for (const TScrModeCap& m : i.modes)
        if (!Empty(m) && m.wX == w && m.wY == h && (rate < 0 || m.wRate == rate)) return true;
    return false;
}

void FirstMode(TDisplayInterface& i) {
    for (const TScrModeCap& m : i.modes)
        if (!Empty(m) && m.dwSupport == 1) {
            i.x = m.wX, i.y = m.wY, i.rate = m.wRate;
            return;
        }
    // Without a supported mode entry 0 is copied unchecked, so an empty entry gives a mode of
    // zeros.
    i.x = i.modes[0].wX, i.y = i.modes[0].wY, i.rate = i.modes[0].wRate;
}

}  // namespace

// A listed mode stays even if it is unsupported. A record at 1920 x 1080 and 75 whose list has
// that size only at a supported 60 moves to 60 and keeps its size.
void NormaliseInterface(TDisplayInterface& i) {
    if (Offers(i, i.x, i.y, i.rate)) return;
    if (i.x && i.y && Offers(i, i.x, i.y, -1)) {
        i.rate = RateOf(i, i.x, i.y, true);
        return;
    }
    FirstMode(i);
}

void ApplyResolution(TDisplayInterface& i, uint16_t w, uint16_t h, uint16_t rate) {
    // The requested size is dropped altogether here: the connector goes to its first supported
    // mode, not to the nearest one.
    if (!Offers(i, w, h, -1)) return FirstMode(i);
    i.x = w, i.y = h;
    i.rate = Offers(i, w, h, rate) ? rate : RateOf(i, w, h, false);
}

// The results are positions in the map, not screen numbers, and are written only when a pair is
// found. Entries 0 and 1 both on connector 1 give 0 and 1; two entries set to "none" do not clash.
bool SharesConnector(const TDisplayInfo& info, int* first, int* second) {
    const int n = info.m_tDisplaynum < kMapEntries ? info.m_tDisplaynum : kMapEntries;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const uint16_t ia = info.m_tDisplaymap[a].interface, ib = info.m_tDisplaymap[b].interface;
            if (ia == ib && ia != kNoInterface) {
                if (first) *first = a;
                if (second) *second = b;
                return true;
            }
        }
    return false;
}

TListResult ConnectorResolutions(const TDisplayInterface& i, bool withUnsupported) {
    TListResult r;
    // Supported modes go first so that a size supported at one rate and unsupported at another is
    // listed once, as supported; the second pass then finds it already there.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !withUnsupported) break;
        for (const TScrModeCap& m : i.modes) {
            if (Empty(m) || (m.dwSupport == 1) != (pass == 0)) continue;
            const std::string text = std::to_string(m.wX) + " * " + std::to_string(m.wY);
            if (Listed(r, text)) continue;
            r.items.push_back(
                {Format(pass == 0 ? kResOn : kResOff, text), long(uint32_t(m.wY) << 16 | m.wX), pass == 0});
        }
    }
    for (size_t k = 0; k < r.items.size(); ++k)
        if (ItemWidth(r.items[k].value) == i.x && ItemHeight(r.items[k].value) == i.y) r.selected = int(k);
    return r;
}

TListResult ConnectorRates(const TDisplayInterface& i, uint16_t w, uint16_t h) {
    TListResult r;
    for (int pass = 0; pass < 2; ++pass)
        for (const TScrModeCap& m : i.modes) {
            if (Empty(m) || !m.wRate || m.wX != w || m.wY != h || (m.dwSupport == 1) != (pass == 0)) continue;
            const std::string text = std::to_string(m.wRate) + "Hz";
            if (Listed(r, text)) continue;
            r.items.push_back({Format(pass == 0 ? kRateOn : kRateOff, text), long(m.wRate), pass == 0});
        }
    for (size_t k = 0; k < r.items.size(); ++k)
        if (r.items[k].value == i.rate) r.selected = int(k);
    return r;
}

}  // namespace vidout
