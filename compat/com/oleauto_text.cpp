// BSTR texts: a 32-bit byte length, the characters, a terminator.
#include <cstdlib>
#include <cstring>

#include "compat/com/oleauto.h"
#include "compat/win32/win32_codepage.h"

namespace {

// Allocates texts as one block and hands out a pointer just past the length word, so freeing and
// measuring step back by that word. The UTF-8 helpers build on this allocator, and the caller owns
// each BSTR they return.
uint32_t* Header(BSTR text) { return reinterpret_cast<uint32_t*>(text) - 1; }

size_t WideLength(const OLECHAR* text) {
    size_t n = 0;
    while (text[n]) n++;
    return n;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Keeps the byte count plus prefix and terminator below 2^31, so the length fits its 32-bit
    // header.
    if (length > (0x7fffffffu - 8) / sizeof(OLECHAR)) return nullptr;
    const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    auto* block = static_cast<uint32_t*>(malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    block[0] = static_cast<uint32_t>(bytes);
    BSTR s = reinterpret_cast<BSTR>(block + 1);
    // Without a source the text is zero-filled, which lets BstrFromUtf8 reserve the room first and
    // convert into it.
    if (text)
        memcpy(s, text, bytes);
    else
        memset(s, 0, bytes);
    s[length] = 0;
    return s;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(WideLength(text)));
}

void SysFreeString(BSTR text) {
    if (text) free(Header(text));
}

UINT SysStringByteLen(BSTR text) { return text ? *Header(text) : 0; }
UINT SysStringLen(BSTR text) { return text ? *Header(text) / sizeof(OLECHAR) : 0; }

namespace corvane::com {

BSTR BstrFromUtf8(const std::string& text) {
    // The first call only measures. An empty text skips it, since the conversion rejects a zero
    // length, and yields an empty BSTR rather than null.
    const int n =
        text.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    BSTR s = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (s && n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), s, n);
    return s;
}

std::string Utf8FromWide(const OLECHAR* text, size_t length) {
    if (!text || length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

// Stops at the first zero character; for a text with embedded zeros pass its SysStringLen to
// Utf8FromWide.
std::string Utf8FromBstr(const OLECHAR* text) { return text ? Utf8FromWide(text, WideLength(text)) : std::string(); }

}  // namespace corvane::com
