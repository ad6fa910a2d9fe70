// Code pages. Each supported code page is read once from iconv into a decoding table (bytes
// to UTF-16) and an encoding table (UTF-16 to bytes); conversions then follow Windows:
// undefined characters become the default character ('?', or the caller's), a lead byte
// without a valid trail byte decodes to '?', and MB_ERR_INVALID_CHARS turns both into a
// failure. UTF-8 is converted directly, with U+FFFD for invalid sequences.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compat/win32/core.h"

namespace {

const UINT kSupported[] = {863, 874, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255};
const char16_t kUnicodeDefault = u'?';
const int32_t kNone = -1;

struct CodePage {
    bool dbcs = false;
    bool lead[256] = {};
    int32_t single[256];          // byte -> code unit, or kNone
    std::vector<int32_t> pairs;   // (lead << 8 | trail) -> code unit, for lead bytes
    std::vector<int32_t> encode;  // code unit -> byte (< 0x100) or lead << 8 | trail
};

// Runs iconv on a short input; returns the output length or -1 (errno from iconv).
int IconvOnce(iconv_t cd, const char* in, size_t inLen, char* out, size_t outLen) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = inLen, ol = outLen;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return -1;
    // Flush shift state; stateless code pages write nothing here.
    if (iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1)) return -1;
    return int(op - out);
}

int32_t DecodeUnit(iconv_t cd, const char* bytes, size_t n, int* err) {
    char out[8];
    int len = IconvOnce(cd, bytes, n, out, sizeof out);
    *err = len < 0 ? errno : 0;
    if (len != 2) return kNone;  // nothing, or outside the BMP
    return int32_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
}

std::unique_ptr<CodePage> Build(UINT cp) {
    std::string name = "CP" + std::to_string(cp);
    iconv_t dec = iconv_open("UTF-16LE", name.c_str());
    iconv_t enc = iconv_open(name.c_str(), "UTF-16LE");
    if (dec == iconv_t(-1) || enc == iconv_t(-1)) {
        if (dec != iconv_t(-1)) iconv_close(dec);
        if (enc != iconv_t(-1)) iconv_close(enc);
        return nullptr;
    }
    auto t = std::make_unique<CodePage>();
    for (int b = 0; b < 256; ++b) {
        char c = char(b);
        int err = 0;
        t->single[b] = DecodeUnit(dec, &c, 1, &err);
        if (t->single[b] == kNone && err == EINVAL) t->lead[b] = t->dbcs = true;
    }
    if (t->dbcs) {
        t->pairs.assign(65536, kNone);
        for (int l = 0x81; l < 256; ++l) {
            if (!t->lead[l]) continue;
            for (int tr = 0x20; tr < 256; ++tr) {
                char two[2] = {char(l), char(tr)};
                int err = 0;
                t->pairs[(l << 8) | tr] = DecodeUnit(dec, two, 2, &err);
            }
        }
    }
    t->encode.assign(65536, kNone);
    for (int u = 1; u < 65536; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;
        char in[2] = {char(u & 0xFF), char(u >> 8)};
        char out[8];
        int len = IconvOnce(enc, in, 2, out, sizeof out);
        // A single-byte code page maps one character to one byte; iconv's compositions
        // (1255's letter and points for one presentation form) are not in the Windows table.
        if (len == 1)
            t->encode[u] = uint8_t(out[0]);
        else if (len == 2 && t->dbcs)
            t->encode[u] = (uint8_t(out[0]) << 8) | uint8_t(out[1]);
    }
    t->encode[0] = 0;
    iconv_close(dec);
    iconv_close(enc);
    return t;
}

UINT EnvCodePage(const char* var, UINT fallback) {
    const char* v = getenv(var);
    if (!v || !*v) return fallback;
    UINT cp = UINT(strtoul(v, nullptr, 10));
    return cp ? cp : fallback;
}

UINT Resolve(UINT cp) {
    if (cp == CP_ACP) return GetACP();
    if (cp == CP_OEMCP) return GetOEMCP();
    return cp;
}

const CodePage* Table(UINT cp) {
    static std::mutex mutex;
    static std::map<UINT, std::unique_ptr<CodePage>> tables;
    bool supported = false;
    for (UINT s : kSupported) supported = supported || s == cp;
    if (!supported) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = tables[cp];
    if (!slot) slot = Build(cp);
    return slot.get();
}

// UTF-8 decoding with U+FFFD for each invalid sequence (its maximal valid prefix), into `out`
// with room for n code units (no byte gives more than one); the number written, or -1.
// The conversions write through plain pointers: a language file is converted whole, and a
// string appended to a character at a time costs several times as much in a debug build.
int DecodeUtf8(const unsigned char* s, int n, char16_t* out, bool strict) {
    char16_t* const start = out;
    for (int i = 0; i < n;) {
        unsigned c = s[i];
        int len = c < 0x80                  ? 1
                  : (c >= 0xC2 && c < 0xE0) ? 2
                  : (c >= 0xE0 && c < 0xF0) ? 3
                  : (c >= 0xF0 && c < 0xF5) ? 4
                                            : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        int got = 1;
        bool ok = len > 0;
        for (; ok && got < len; ++got) {
            if (i + got >= n) {
                ok = false;
                break;
            }
            unsigned t = s[i + got];
            unsigned lo = 0x80, hi = 0xBF;
            if (got == 1 && c == 0xE0) lo = 0xA0;
            if (got == 1 && c == 0xED) hi = 0x9F;
            if (got == 1 && c == 0xF0) lo = 0x90;
            if (got == 1 && c == 0xF4) hi = 0x8F;
            if (t < lo || t > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        if (!ok) {
            if (strict) return -1;
            *out++ = u'\xFFFD';
            i += std::max(got, 1);
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = char16_t(cp);
        }
        i += len;
    }
    return int(out - start);
}

// UTF-8 encoding into `out` with room for 3 * n bytes; the number written.
int EncodeUtf8(const char16_t* s, int n, char* out) {
    char* const start = out;
    for (int i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return int(out - start);
}

using corvane::win32::detail::SetLastErrorCode;

}  // namespace

UINT GetACP() {
    static const UINT acp = EnvCodePage("CORVANE_ACP", 936);
    return acp;
}

UINT GetOEMCP() {
    static const UINT oem = EnvCodePage("CORVANE_OEMCP", GetACP());
    return oem;
}

BOOL IsValidCodePage(UINT codePage) { return codePage == CP_UTF8 || Table(codePage) != nullptr; }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
    const CodePage* t = Table(Resolve(codePage));
    return t && t->lead[c];
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

int MbcsCompare(const char* a, const char* b) {
    const CodePage* t = Table(Resolve(CP_ACP));
    // The next character: a lead byte with nothing after it counts alone.
    auto next = [t](const unsigned char*& p) -> unsigned {
        const unsigned c = *p++;
        if (c && t && t->lead[c] && *p) return c << 8 | *p++;
        return c;
    };
    auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;;) {
        const unsigned ca = next(pa), cb = next(pb);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
    UINT cp = Resolve(codePage);
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int n = srcLen < 0 ? int(strlen(src)) + 1 : srcLen;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string out(size_t(n), u'\0');
    char16_t* o = out.data();
    if (cp == CP_UTF8) {
        const int got = DecodeUtf8(s, n, o, strict);
        if (got < 0) {
            SetLastErrorCode(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        o += got;
    } else {
        const CodePage* t = Table(cp);
        if (!t) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return 0;
        }
        for (int i = 0; i < n; ++i) {
            int32_t u = kNone;
            if (t->lead[s[i]]) {
                if (i + 1 < n) u = t->pairs[(s[i] << 8) | s[i + 1]];
                if (u != kNone) ++i;  // otherwise the trail byte is read on its own
            } else {
                u = t->single[s[i]];
            }
            if (u == kNone) {
                if (strict) {
                    SetLastErrorCode(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                u = kUnicodeDefault;
            }
            *o++ = char16_t(u);
        }
    }
    out.resize(size_t(o - out.data()));
    if (dstLen == 0) return int(out.size());
    if (int(out.size()) > dstLen) {
        SetLastErrorCode(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, out.data(), out.size() * sizeof(char16_t));
    return int(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
    UINT cp = Resolve(codePage);
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int n = srcLen;
    if (n < 0) {
        n = 0;
        while (src[n]) ++n;
        ++n;
    }
    // At most three bytes for a code unit in UTF-8, two (or a default character of two) in
    // a code page.
    std::string out(size_t(n) * 3, '\0');
    char* o = out.data();
    if (cp == CP_UTF8) {
        if (defaultChar || usedDefaultChar) {  // UTF-8 has no default character
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return 0;
        }
        o += EncodeUtf8(src, n, o);
    } else {
        const CodePage* t = Table(cp);
        if (!t) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::string fallback = defaultChar && *defaultChar
                                   ? std::string(defaultChar, t->lead[uint8_t(*defaultChar)] && defaultChar[1] ? 2 : 1)
                                   : "?";
        bool used = false;
        for (int i = 0; i < n; ++i) {
            char16_t c = src[i];
            int32_t b = (c >= 0xD800 && c < 0xE000) ? kNone : t->encode[c];
            if (b == kNone) {
                // A surrogate pair stands for one character: one default character for both.
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000) ++i;
                memcpy(o, fallback.data(), fallback.size());
                o += fallback.size();
                used = true;
            } else if (b >= 0x100) {
                *o++ = char(b >> 8);
                *o++ = char(b & 0xFF);
            } else {
                *o++ = char(b);
            }
        }
        if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    }
    out.resize(size_t(o - out.data()));
    if (dstLen == 0) return int(out.size());
    if (int(out.size()) > dstLen) {
        SetLastErrorCode(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, out.data(), out.size());
    return int(out.size());
}

namespace corvane::win32::detail {

std::string Utf8ToAcp(const std::string& utf8) {
    if (utf8.empty()) return {};
    std::vector<WCHAR> wide(utf8.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), int(wide.size()));
    std::string out(size_t(n) * 2 + 1, '\0');
    int m = n ? WideCharToMultiByte(CP_ACP, 0, wide.data(), n, out.data(), int(out.size()), nullptr, nullptr) : 0;
    out.resize(size_t(m));
    return out;
}

std::string AcpToUtf8(const std::string& acp) {
    if (acp.empty()) return {};
    std::vector<WCHAR> wide(acp.size() + 1);
    int n = MultiByteToWideChar(CP_ACP, 0, acp.data(), int(acp.size()), wide.data(), int(wide.size()));
    std::string out(size_t(n) * 3 + 1, '\0');
    int m = n ? WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), int(out.size()), nullptr, nullptr) : 0;
    out.resize(size_t(m));
    return out;
}

}  // namespace corvane::win32::detail
