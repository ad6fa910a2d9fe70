// The converters and the three character sets. The GBK tables are the code page 936 mapping,
// read once from the C library's converter (iconv) into a forward table by pair index and a
// sorted reverse table.
#include "camsdk/charconv.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace camsdk {

namespace {

// ---- UTF-8 ----
int Utf8Len(const uint8_t* p, uint32_t left) {
    uint8_t b = p[0];
    if (b < 0x80) return 1;
    int k = 0;
    while (k < 8 && (b & (0x80 >> k))) ++k;
    if (k == 1) return 1;  // a lone continuation byte counts as a character
    if (uint32_t(k) > left) return 0;
    for (int i = 1; i < k; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
    }
    return k;
}

uint32_t Utf8Decode(const uint8_t* p, int len) {
    if (len == 1) return p[0] < 0x80 ? p[0] : (p[0] & 0x7F);
    uint32_t v = len >= 7 ? 0 : (p[0] & (0xFF >> (len + 1)));
    for (int i = 1; i < len; ++i) v = (v << 6) | (p[i] & 0x3F);
    return v;
}

int Utf8Encode(uint32_t cp, uint8_t* out) {
    static const uint32_t kLimits[] = {0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    int n = 1;
    while (n <= 5 && cp >= kLimits[n - 1]) ++n;
    if (n == 1) {
        out[0] = uint8_t(cp);
        return 1;
    }
    for (int i = n - 1; i > 0; --i) {
        out[i] = uint8_t(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    out[0] = uint8_t((0xFF00 >> n) | cp);
    return n;
}

// ---- GBK ----
constexpr int kGbkIndexes = 126 * 190;  // 23,940

struct TGbkTables {
    std::vector<uint16_t> forward;                       // index -> code point, 0 unmapped
    std::vector<std::pair<uint16_t, uint16_t>> reverse;  // code point -> lead << 8 | trail
};

const TGbkTables& Gbk() {
    static TGbkTables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.forward.assign(kGbkIndexes, 0);
        iconv_t cd = iconv_open("UCS-2LE", "CP936");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                char in[2] = {char(lead), char(trail)};
                char outb[4] = {};
                char* ip = in;
                char* op = outb;
                size_t il = 2, ol = sizeof outb;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 2) continue;
                uint16_t cp = uint16_t(uint8_t(outb[0]) | uint8_t(outb[1]) << 8);
                int index = (lead - 0x81) * 190 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
                t.forward[size_t(index)] = cp;
                t.reverse.emplace_back(cp, uint16_t(lead << 8 | trail));
            }
        }
        iconv_close(cd);
        std::sort(t.reverse.begin(), t.reverse.end());
        t.reverse.erase(
            std::unique(t.reverse.begin(), t.reverse.end(), [](auto& a, auto& b) { return a.first == b.first; }),
            t.reverse.end());
    });
    return t;
}

int GbkLen(const uint8_t* p, uint32_t left) {
    if (left < 2) return 0;
    if (p[0] < 0x81 || p[0] > 0xFE) return 0;
    if (p[1] < 0x40 || p[1] > 0xFE || p[1] == 0x7F) return 0;
    return 2;
}

uint32_t GbkDecode(const uint8_t* p, int) {
    return uint32_t((p[0] - 0x81) * 190 + (p[1] - 0x40) - (p[1] > 0x7F ? 1 : 0));
}

uint32_t GbkToUnicode(uint32_t index) {
    const TGbkTables& t = Gbk();
    return index < t.forward.size() ? t.forward[index] : 0x3F;
}

int GbkEncode(uint32_t cp, uint8_t* out) {
    if (cp < 0xA4 || cp > 0xFFE5) return 0;
    const TGbkTables& t = Gbk();
    auto it = std::lower_bound(t.reverse.begin(), t.reverse.end(), std::make_pair(uint16_t(cp), uint16_t(0)));
    if (it == t.reverse.end() || it->first != cp) return 0;
    out[0] = uint8_t(it->second >> 8);
    out[1] = uint8_t(it->second);
    return 2;
}

// ---- ASCII, the fallback ----
int AsciiLen(const uint8_t* p, uint32_t) { return p[0] ? 1 : 0; }
uint32_t AsciiDecode(const uint8_t* p, int) { return p[0]; }
uint32_t AsciiToUnicode(uint32_t c) { return c < 0x80 ? c : 0x3F; }
int AsciiEncode(uint32_t cp, uint8_t* out) {
    if (cp >= 0x80) return 0;
    out[0] = uint8_t(cp);
    return 1;
}

}  // namespace

const TCharsetOps g_tUtf8Ops = {Utf8Len, Utf8Decode, nullptr, Utf8Encode};
const TCharsetOps g_tGbkOps = {GbkLen, GbkDecode, GbkToUnicode, GbkEncode};
const TCharsetOps g_tAsciiOps = {AsciiLen, AsciiDecode, AsciiToUnicode, AsciiEncode};

int CharconvUtilsConvertToUnicode(const uint8_t* src, const TCharsetOps* ops, uint16_t* out, uint32_t srcLen,
                                  uint32_t outCap, uint32_t* consumed) {
    if (consumed) *consumed = 0;
    if (!src || !out || outCap == 0) return -1;
    if (srcLen == 0) return 0;
    uint32_t pos = 0, stored = 0, maxValues = outCap / 2;
    bool full = false;
    while (pos < srcLen && src[pos] != 0) {
        if (stored == maxValues) {
            full = true;
            break;
        }
        const TCharsetOps* use = ops;
        int len = ops->charLen(src + pos, srcLen - pos);
        if (len <= 0) {
            use = &g_tAsciiOps;
            len = 1;
        }
        uint32_t code = use->decode(src + pos, len);
        uint32_t cp = use->toUnicode ? use->toUnicode(code) : code;
        out[stored++] = cp > 0xFFFF ? 0xFEFF : uint16_t(cp);
        pos += uint32_t(len);
    }
    if (consumed) *consumed = pos;
    return full ? -4 : int(stored * 2);
}

int CharconvUtilsConvertFromUnicode(const uint16_t* src, uint32_t* consumed, const TCharsetOps* ops, uint8_t* out,
                                    uint32_t srcLen, uint32_t outCap) {
    if (consumed) *consumed = 0;
    if (!src || !out || outCap == 0) return -1;
    uint32_t written = 0, i = 0;
    for (; i < srcLen / 2 && src[i] != 0; ++i) {
        uint8_t bytes[8];
        int n = ops->encode(src[i], bytes);
        if (n <= 0) n = g_tAsciiOps.encode(src[i], bytes);
        if (n <= 0) {
            if (consumed) *consumed = i * 2;
            return -2;
        }
        if (written + uint32_t(n) >= outCap) {
            if (consumed) *consumed = i * 2;
            return -3;
        }
        memcpy(out + written, bytes, size_t(n));
        written += uint32_t(n);
        out[written] = 0;
    }
    if (consumed) *consumed = i * 2;
    return int(written);
}

namespace {

int ToUnicodeWrapper(const char* text, uint32_t* cap, uint16_t* out, const TCharsetOps* ops, const char* name) {
    uint32_t len = text ? uint32_t(strlen(text)) : 0;
    uint32_t consumed = 0;
    int r =
        CharconvUtilsConvertToUnicode(reinterpret_cast<const uint8_t*>(text), ops, out, len, cap ? *cap : 0, &consumed);
    if (r < 0) {
        printf("[CHARCONV]%s:CharconvUtilsConvertToUnicode err!%d\n", name, r);
        return 1;
    }
    if (consumed != len) {
        printf("[CHARCONV]%s:CharconvUtilsConvertToUnicode szUtf8 ;len != dwSrcConverted\n", name);
        return 1;
    }
    *cap = uint32_t(r);
    return 0;
}

int FromUnicodeWrapper(uint32_t cap, char* out, uint32_t srcLen, const uint16_t* src, const TCharsetOps* ops,
                       const char* name, int reportBelow) {
    uint32_t consumed = 0;
    int r = CharconvUtilsConvertFromUnicode(src, &consumed, ops, reinterpret_cast<uint8_t*>(out), srcLen, cap);
    if (r < reportBelow) {
        printf("[CHARCONV]%s:CharconvUtilsConvertFromUnicode err!%d\n", name, r);
        return 1;
    }
    if (consumed != srcLen) {
        printf("[CHARCONV]%s:CharconvUtilsConvertFromUnicode szUtf8 ;len != dwSrcConverted\n", name);
        return 1;
    }
    return 0;
}

}  // namespace

int CharConvConvertUtf8toUnicode(const char* utf8, uint32_t* cap, uint16_t* out) {
    return ToUnicodeWrapper(utf8, cap, out, &g_tUtf8Ops, "CharConvConvertUtf8toUnicode");
}
int CharConvConvertGbktoUnicode(const char* gbk, uint32_t* cap, uint16_t* out) {
    return ToUnicodeWrapper(gbk, cap, out, &g_tGbkOps, "CharConvConvertGbktoUnicode");
}
int CharConvConvertUnicodetoUtf8(uint32_t cap, char* out, uint32_t srcBytes, const uint16_t* src) {
    return FromUnicodeWrapper(cap, out, srcBytes, src, &g_tUtf8Ops, "CharConvConvertUnicodetoUtf8", 0);
}
int CharConvConvertUnicodetoGbk(uint32_t cap, char* out, uint32_t srcBytes, const uint16_t* src) {
    return FromUnicodeWrapper(cap, out, srcBytes, src, &g_tGbkOps, "CharConvConvertUnicodetoGbk", -1);
}

int ConvertStringGbkToUtf8(std::string& s) {
    size_t n = s.size();
    if (n == 0) return 1;
    std::vector<uint16_t> wide(n + 1, 0);
    uint32_t cap = uint32_t(2 * n + 1);
    if (CharConvConvertGbktoUnicode(s.c_str(), &cap, wide.data()) != 0) return 0;
    std::vector<char> out(2 * n + 1, 0);  // a GBK pair becomes at most three UTF-8 bytes
    if (CharConvConvertUnicodetoUtf8(uint32_t(out.size()), out.data(), cap, wide.data()) != 0) return 0;
    s.assign(out.data());
    return 1;
}

int ConvertStringUtf8ToGbk(std::string& s) {
    size_t n = s.size();
    if (n == 0) return 1;
    std::vector<uint16_t> wide(n + 1, 0);
    uint32_t cap = uint32_t(2 * n + 1);
    if (CharConvConvertUtf8toUnicode(s.c_str(), &cap, wide.data()) != 0) return 0;
    std::vector<char> out(n + 1, 0);
    if (CharConvConvertUnicodetoGbk(uint32_t(out.size()), out.data(), cap, wide.data()) != 0) return 0;
    s.assign(out.data());
    return 1;
}

}  // namespace camsdk
