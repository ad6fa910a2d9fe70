/*
 * Finds the key-frame flag and picture size of one video frame, with one entry point per codec.
 * The H.264, H.265 and SVAC probes clear the result, require a leading start code and then walk
 * the NAL units, parsing each by its type. A sequence set supplies the size, and a slice type is
 * read only once a sequence and a picture set came earlier in the same data. No state survives a
 * call, so a frame without a sequence set reports size 0. The MPEG-4 probe scans the raw bytes for
 * start codes instead.
 */
#include "media/transport/es_info.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "media/transport/tsps_internal.h"

using tsps::BitReader;

namespace {

// True when the data begins with at least two zero bytes, further zeros and then 01.
bool StartsWithStartCode(const u8* d, u32 n) {
    u32 i = 0;
    while (i < n && d[i] == 0) ++i;
    return i >= 2 && i < n && d[i] == 1;
}

// Calls fn for every NAL unit of the frame with emulation-prevention bytes removed; fn returns
// false to stop the walk.
void ForEachNal(const u8* d, u32 n, const std::function<bool(const std::vector<u8>&)>& fn) {
    u32 i = 0;
    std::vector<u8> unit;
    while (i + 3 <= n) {
        if (!(d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1)) {
            ++i;
            continue;
        }
        u32 s = i + 3;
        u32 e = s;
        // Stops at a three-byte prefix or at the extra zero of a four-byte start code, so that
        // zero is not counted into the unit. In 00 00 01 67 AA 00 00 00 01 the unit is 67 AA.
        while (e + 3 <= n &&
               !(d[e] == 0 && d[e + 1] == 0 && (d[e + 2] == 1 || (d[e + 2] == 0 && e + 3 < n && d[e + 3] == 1))))
            ++e;
        // The scan ran out of bytes without meeting another prefix, so the last unit takes the
        // tail as well.
        if (e + 3 > n) e = n;
        unit.clear();
        int zeros = 0;
        for (u32 k = s; k < e; ++k) {
            // A 03 behind two zeros is dropped and the zero count starts again: 00 00 03 01
            // becomes 00 00 01.
            if (zeros >= 2 && d[k] == 3) {
                zeros = 0;
                continue;
            }
            zeros = d[k] == 0 ? zeros + 1 : 0;
            unit.push_back(d[k]);
        }
        // Empty units are never passed on, so the callbacks may read u[0] without a size check.
        if (!unit.empty() && !fn(unit)) return;
        i = e;
    }
}

void SkipScalingList(BitReader& r, int size) {
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        // Once next is 0 no more deltas are in the stream and the remaining entries repeat last.
        if (next != 0) {
            const int64_t delta = r.Se();
            // The second + 256 is needed because % keeps the sign: last 8 with delta -10 gives -2,
            // then 254.
            next = static_cast<int>(((last + delta) % 256 + 256) % 256);
        }
        last = next == 0 ? last : next;
        if (r.AtEnd()) return;
    }
}

// Expects the reader just behind the NAL header byte. The result is written only at the end, so a
// rejected set leaves the size as it was.
bool H264Sps(BitReader& r, TEsInfo* out) {
    u32 profile = r.Get(8);
    r.Skip(16);
    if (profile != 66 && profile != 77 && profile != 100 && profile != 110 && profile != 122) return false;
    if (r.Ue() > 31) return false;
    if (profile == 100 || profile == 110 || profile == 122) {
        u32 chroma = r.Ue();
        // With chroma format 3 refused, there is no colour-plane flag to read and the scaling
        // matrix has just eight lists.
        if (chroma > 2) return false;
        r.Ue();
        r.Ue();
        r.Skip(1);
        if (r.Get(1)) {
            for (int i = 0; i < 8; ++i)
                if (r.Get(1)) SkipScalingList(r, i < 6 ? 16 : 64);
        }
    }
    if (r.Ue() > 12) return false;
    u32 poc = r.Ue();
    if (poc > 2) return false;
    if (poc == 0) {
        if (r.Ue() > 12) return false;
    } else if (poc == 1) {
        r.Skip(1);
        r.Se();
        r.Se();
        u32 cycle = r.Ue();
        if (cycle > 256) return false;
        for (u32 i = 0; i < cycle; ++i) r.Ue();
    }
    r.Ue();
    r.Skip(1);
    u32 w = r.Ue(), h = r.Ue();
    u32 frameMbsOnly = r.Get(1);
    if (!frameMbsOnly) r.Skip(1);
    r.Skip(1);
    u32 width = (w + 1) * 16;
    // Without frame-only coding the height counts field rows and is doubled. For h = 67 and
    // frameMbsOnly = 1 this gives 1088, and a bottom crop of 4 below takes off 8 to leave 1080.
    u32 height = (2 - frameMbsOnly) * (h + 1) * 16;
    if (r.Get(1)) {
        u32 l = r.Ue(), rr = r.Ue(), t = r.Ue(), b = r.Ue();
        width -= 2 * (l + rr);
        height -= 2 * (2 - frameMbsOnly) * (t + b);
    }
    out->dwWidth = width;
    out->dwHeight = height;
    return true;
}

void SkipProfileTierLevel(BitReader& r, u32 maxSubLayersMinus1) {
    r.Skip(88);
    r.Skip(8);
    u32 profilePresent[8]{}, levelPresent[8]{};
    for (u32 i = 0; i < maxSubLayersMinus1; ++i) {
        profilePresent[i] = r.Get(1);
        levelPresent[i] = r.Get(1);
    }
    // Flag pairs are padded up to eight entries when there are sub-layers: two sub-layers leave
    // six pairs, 12 bits, to skip. The flags all come before the data they announce, hence the
    // arrays.
    if (maxSubLayersMinus1 > 0)
        for (u32 i = maxSubLayersMinus1; i < 8; ++i) r.Skip(2);
    for (u32 i = 0; i < maxSubLayersMinus1; ++i) {
        if (profilePresent[i]) r.Skip(88);
        if (levelPresent[i]) r.Skip(8);
    }
}

bool H265Sps(BitReader& r, TEsInfo* out) {
    r.Skip(4);
    u32 maxSub = r.Get(3);
    if (maxSub > 6) return false;
    u32 nesting = r.Get(1);
    if (maxSub == 0 && nesting != 1) return false;
    SkipProfileTierLevel(r, maxSub);
    if (r.Ue() > 15) return false;
    // Only 4:2:0 is accepted, which is why each crop step below is worth two pixels in both
    // directions.
    if (r.Ue() != 1) return false;
    u32 w = r.Ue(), h = r.Ue();
    if (r.Get(1)) {
        u32 l = r.Ue(), rr = r.Ue(), t = r.Ue(), b = r.Ue();
        w -= 2 * (l + rr);
        h -= 2 * (t + b);
    }
    out->dwWidth = w;
    out->dwHeight = h;
    return true;
}

}  // namespace

s32 GetH264Info(const u8* d, u32 n, TEsInfo* out) {
    if (!d || !out) return -1;
    memset(out, 0, sizeof *out);
    if (!StartsWithStartCode(d, n)) return -1;
    bool sps = false, pps = false, failed = false;
    ForEachNal(d, n, [&](const std::vector<u8>& u) {
        BitReader r(u.data() + 1, static_cast<u32>(u.size() - 1));
        switch (u[0] & 0x1F) {
            case 7:
                if (!H264Sps(r, out)) {
                    failed = true;
                    return false;
                }
                sps = true;
                break;
            case 8: pps = true; break;
            case 5: out->bKeyFrame = 1; break;
            case 1:
                if (sps && pps) {
                    r.Ue();
                    u32 t = r.Ue();
                    // Types 2 and 7 both mean an intra slice; the upper range says that all slices
                    // of the picture share the type.
                    if (t == 2 || t == 7) out->bKeyFrame = 1;
                }
                break;
            default: break;
        }
        return true;
    });
    return failed ? -1 : 0;
}

s32 GetH265Info(const u8* d, u32 n, TEsInfo* out) {
    if (!d || !out) return -1;
    memset(out, 0, sizeof *out);
    if (!StartsWithStartCode(d, n)) return -1;
    // Looks at the first 120 bytes only, so parameter sets or a slice header further back are not
    // seen.
    u32 len = n < 120 ? n : 120;
    bool sps = false, pps = false, failed = false;
    ForEachNal(d, len, [&](const std::vector<u8>& u) {
        if (u.size() < 2) return true;
        u32 type = (u[0] >> 1) & 0x3F;
        BitReader r(u.data() + 2, static_cast<u32>(u.size() - 2));
        if (type == 33) {
            if (!H265Sps(r, out)) {
                failed = true;
                return false;
            }
            sps = true;
        } else if (type == 34) {
            pps = true;
        } else if (type == 0 || type == 1 || type == 19 || type == 20 || type == 21) {
            if (sps && pps) {
                r.Skip(1);
                // Random-access slices carry one more flag ahead of the picture set id.
                if (type >= 16 && type <= 23) r.Skip(1);
                r.Ue();
                if (r.Ue() == 2) out->bKeyFrame = 1;
            }
        }
        return true;
    });
    return failed ? -1 : 0;
}

s32 GetSvacInfo(const u8* d, u32 n, TEsInfo* out) {
    if (!d || !out) return -1;
    memset(out, 0, sizeof *out);
    if (!StartsWithStartCode(d, n)) return -1;
    bool seq = false, pic = false, failed = false;
    u32 fieldFlag = 1;
    ForEachNal(d, n, [&](const std::vector<u8>& u) {
        u32 type = (u[0] >> 2) & 0x0F;
        BitReader r(u.data() + 1, static_cast<u32>(u.size() - 1));
        if (type == 7) {
            u32 v = r.Get(16);
            u32 profile = v >> 8;
            bool ok = profile == 0x11 || profile == 0x22 || profile == 0x33;
            // After the first failed check the short circuit stops these reads, so w and h may
            // come from the wrong position; the !ok test discards them.
            ok = ok && r.Ue() <= 31;
            ok = ok && r.Get(2) == 1;
            ok = ok && r.Ue() == 0;
            ok = ok && r.Ue() == 0;
            u32 w = (r.Ue() + 1) * 16;
            u32 h = (r.Ue() + 1) * 16;
            ok = ok && w <= 1920 && h <= 1088;
            if (!ok) {
                failed = true;
                return false;
            }
            fieldFlag = r.Get(1);
            r.Skip(3);
            out->dwWidth = w;
            out->dwHeight = h;
            seq = true;
        } else if (type == 8) {
            pic = true;
        } else if (type == 1 || type == 2) {
            if (type == 2) out->bKeyFrame = 1;
            if (seq && pic) {
                if (u[0] & 1) r.Skip(8);
                if (r.Ue() > 255) return true;
                r.Skip(8);
                if (type == 2) r.Ue();
                if (fieldFlag == 0 && r.Get(1) == 1) r.Skip(1);
                r.Ue();
                u32 st = r.Ue();
                if (st == 2 || st == 5) out->bKeyFrame = 1;
            }
        }
        return true;
    });
    return failed ? -1 : 0;
}

s32 GetMp4Info(const u8* d, u32 n, TEsInfo* out) {
    if (!d || !out) return -1;
    memset(out, 0, sizeof *out);
    for (u32 i = 0; i + 4 <= n; ++i) {
        if (!(d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1)) continue;
        u8 code = d[i + 3];
        BitReader r(d + i + 4, n - i - 4);
        if (code >= 0x20 && code <= 0x2F) {
            r.Skip(1);
            u32 oti = r.Get(8);
            if (oti != 0 && oti != 1 && oti != 16 && oti != 17) return -1;
            if (r.Get(1)) r.Skip(7);
            if (r.Get(4) == 15) r.Skip(16);
            if (r.Get(1)) {
                r.Skip(3);
                if (r.Get(1)) r.Skip(79);
            }
            if (r.Get(2) != 0) return -1;
            r.Skip(1);
            u32 res = r.Get(16);
            r.Skip(1);
            if (r.Get(1)) {
                // Finds the width of the time increment, the smallest count whose power of two
                // reaches res, at least 1: res = 30 gives 5 bits.
                u32 bits = 1;
                while (bits < 16 && (1u << bits) < res) ++bits;
                r.Skip(bits);
            }
            r.Skip(1);
            u32 w = r.Get(13);
            r.Skip(1);
            u32 h = r.Get(13);
            if (w == 0 || h == 0) return -1;
            out->dwWidth = w;
            out->dwHeight = h;
        } else if (code == 0xB6) {
            // The picture header ends the scan, so a size is reported only when its layer header
            // came first.
            if (r.Get(2) == 0) out->bKeyFrame = 1;
            return 0;
        }
    }
    return 0;
}
