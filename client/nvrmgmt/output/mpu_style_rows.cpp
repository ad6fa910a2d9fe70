#include "client/nvrmgmt/output/mpu_style_rows.h"

#include <initializer_list>

#include "client/nvrmgmt/output/mpu_style_layout.h"

namespace {

using Rows = std::initializer_list<const char*>;

struct TRange {
    int from, to;
};
bool In(int32_t t, std::initializer_list<TRange> ranges) {
    for (const TRange& r : ranges)
        if (t >= r.from && t <= r.to) return true;
    return false;
}
bool OneOf(int32_t t, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == t) return true;
    return false;
}

bool Set103(int32_t t) { return In(t, {{103, 110}, {112, 114}, {118, 124}, {169, 174}}); }
bool SetJ(int32_t t) { return In(t, {{50, 58}, {68, 68}}) || MpuIs95Family(t); }
bool SetI(int32_t t) { return In(t, {{59, 64}, {81, 81}}) || Set103(t); }
bool SetZN(int32_t t) { return OneOf(t, {37, 43, 44, 45}); }
bool SetH(int32_t t) { return In(t, {{47, 49}, {67, 67}}); }
bool SetZK(int32_t t) { return In(t, {{71, 80}, {82, 83}}); }
bool SetD(int32_t t) { return In(t, {{86, 88}, {115, 117}}); }
bool SetZA(int32_t t) { return In(t, {{89, 92}}); }
bool SetZC(int32_t t) { return In(t, {{131, 134}}); }
bool SetU(int32_t t) { return OneOf(t, {138, 148, 155, 156, 159, 165, 168, 193}); }
bool FourChannel(int32_t t) { return OneOf(t, {99, 106, 118, 169, 103, 112, 121, 172}); }
bool NineChannel(int32_t t) {
    return OneOf(t, {96,  128, 135, 139, 142, 145, 149, 150, 160, 162, 175, 178,
                     188, 190, 100, 125, 104, 113, 122, 173, 107, 119, 170});
}
bool ThirtyTwoChannel(int32_t t) {
    return OneOf(t,
                 {98, 130, 137, 141, 144, 147, 152, 154, 158, 164, 167, 177, 180, 192, 102, 111, 127, 109, 124, 110});
}

class CRows {
public:
    void Hide(Rows rows) { Set(rows, false); }
    void Show(Rows rows) { Set(rows, true); }
    void Set(Rows rows, bool shown) {
        for (const char* r : rows) m_rows[r] = shown;
    }
    void HideAll() {
        for (const TMpuStyle& s : MpuStyles()) m_rows[s.suffix] = false;
    }
    std::map<std::string, bool> Take() { return std::move(m_rows); }

private:
    std::map<std::string, bool> m_rows;
};

constexpr Rows kSinglePaneSeconds = {"1and1", "4and1", "9and1", "16and1", "1_4_1", "1_8_1", "1_9_1", "15_1", "1_15_1"};

void FamilyRows(CRows& r, int32_t t) {
    r.Hide({"2", "25", "36", "49", "64", "24w", "35w", "48w", "63w", "70w", "16and16"});
    r.Hide(kSinglePaneSeconds);
    if (FourChannel(t))
        r.Hide({"9", "16", "10s", "16s", "5w", "9w", "15w", "9and9", "9and4", "4and9"});
    else if (NineChannel(t))
        r.Hide({"16", "10s", "16s", "15w", "9and9", "9and4", "4and9"});
    if (ThirtyTwoChannel(t))
        r.Show({"36"});
    else if (SetU(t))
        r.Show({"36", "64"});
}

void OtherRows(CRows& r, int32_t t, int n, bool w) {
    r.Hide(kSinglePaneSeconds);
    const bool kept = SetH(t) || SetJ(t) || SetI(t);
    const bool wide = SetZK(t) || SetZA(t);
    switch (n) {
        case 4:
            r.Hide({"9",   "16",  "25",  "36",  "49",  "64",    "10s",     "16s",   "5w",    "9w",   "15w",
                    "24w", "35w", "48w", "63w", "70w", "9and9", "16and16", "9and4", "4and9", "4and4"});
            if (!kept) r.Hide({"2"});
            break;
        case 9:
            r.Hide({"16", "25", "36", "49", "64", "10s", "16s", "15w", "24w", "35w", "48w", "63w", "70w", "9and9",
                    "16and16", "9and4", "4and9", "4and4"});
            if (!kept) r.Hide({"2"});
            break;
        case 16:
            r.Hide({"25", "36", "49", "64", "35w", "48w", "63w", "70w"});
            if (!SetZN(t) && !wide) r.Hide({"9and9", "16and16", "4and4"});
            if (SetH(t) || SetJ(t)) r.Hide({"24w"});
            if (!wide) r.Hide({"9and4", "4and9", "4and4"});
            if (!kept) r.Hide({"2"});
            break;
        case 32:
            if (SetZC(t)) {
                r.Hide({"35w", "49", "48w", "64", "63w", "70w", "2", "9and4", "4and9", "35and35", "64and64"});
                r.Show({"36"});
                r.Set({"4and4"}, !w);
                break;
            }
            r.Hide({"49", "64", "48w", "63w", "70w"});
            if (SetH(t) || SetJ(t))
                r.Hide({"24w", "25", "36", "35w", "9and9", "16and16", "4and4"});
            else if (!SetZN(t) && !wide)
                r.Hide({"9and9", "16and16", "4and4"});
            if (!wide) r.Hide({"9and4", "4and9"});
            r.Hide({"2"});
            break;
        case 48:
            if (SetZC(t)) {
                r.Hide({"49", "64", "63w", "70w", "2", "9and4", "4and9", "64and64"});
                r.Set({"35and35", "4and4"}, !w);
                break;
            }
            if (wide) {
                r.Hide({"49", "64", "48w", "63w", "70w"});
                if (w) r.Hide({"9and4", "4and9", "9and9", "16and16", "4and4"});
            } else {
                r.Hide({"64", "63w", "70w"});
                if (!SetZN(t)) r.Hide({"9and9", "16and16", "4and4"});
            }
            if (!wide) r.Hide({"9and4", "4and9"});
            r.Hide({"2"});
            break;
        case 64:
            if (SetZC(t)) {
                r.Hide({"2", "70w", "9and4", "4and9", "64and64"});
                r.Show({"64"});
                r.Set({"35and35", "4and4"}, !w);
                break;
            }
            if (wide) {
                r.Hide({"49", "48w", "63w", "70w"});
                if (w) r.Hide({"9and4", "4and9", "9and9", "16and16", "4and4"});
            } else if (!SetZN(t)) {
                r.Hide({"9and9", "16and16", "4and4"});
            }
            if (!wide) r.Hide({"9and4", "4and9"});
            if (SetD(t)) r.Hide({"70w"});
            r.Hide({"2"});
            break;
        case 128:
            if (SetD(t)) r.Hide({"70w"});
            r.Hide({"2"});
            if (SetZC(t)) {
                r.Hide({"70w", "9and4", "4and9"});
                r.Show({"64"});
                r.Set({"35and35", "64and64"}, !w);
            }
            break;
        default: break;
    }
}

}  // namespace

bool MpuIs95Family(int32_t t) { return In(t, {{95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}}); }
bool MpuIs103Family(int32_t t) { return Set103(t); }
bool MpuIs135Generation(int32_t t) { return In(t, {{135, 168}, {175, 180}, {185, 205}}); }

bool MpuLacksPanes17And18(int32_t t, int channels) {
    return (MpuIs95Family(t) || MpuIs103Family(t)) && channels == 16 && !MpuIs135Generation(t);
}

std::map<std::string, bool> MpuStyleRowVisibility(const TMpuRowInputs& in) {
    CRows r;
    const int32_t t = in.type;
    const int n = in.channels;
    const uint16_t v = in.version;
    const bool w = MpuAsksWebService(v) && in.webService;
    const uint32_t mode = MpuAsksVirtualMode(t, v) ? in.virtualMode : 0;
    r.Hide({"35and35", "64and64", "4and4", "64and1", "3", "6"});
    if (mode == 3) {
        r.HideAll();
        r.Show({"1", "4", "9", "1and1", "4and1", "5w"});
        return r.Take();
    }
    if (MpuIs135Generation(t)) {
        if (v >= 12833) r.Show({"3"});
        if (v >= 12834) r.Show({"6"});
    }
    if (MpuIs95Family(t) || MpuIs103Family(t))
        FamilyRows(r, t);
    else
        OtherRows(r, t, n, w);
    if (SetZC(t)) r.Set({"9and9", "16and16"}, !w);
    if (MpuIs135Generation(t) && v >= 12833) {
        if (n == 32 || n == 48 || n == 64) r.Show({"25"});
        if (n == 48 || n == 64) r.Show({"48w"});
    }
    if (OneOf(t, {194, 197, 200, 203}))
        r.Hide({"6",     "9",     "16",    "10s",   "16s",    "5w",    "9w",    "15w",   "24w",     "25",
                "36",    "49",    "64",    "35w",   "48w",    "63w",   "70w",   "9and9", "16and16", "9and4",
                "4and9", "1and1", "4and1", "9and1", "16and1", "1_4_1", "1_8_1", "1_9_1", "15_1",    "1_15_1"});
    else if (OneOf(t, {195, 198, 201, 204}))
        r.Hide({"16", "25", "36", "49", "64", "10s", "16s", "15w", "24w", "35w", "48w", "63w", "70w", "9and9",
                "16and16", "9and4", "4and9", "4and4"});
    return r.Take();
}
