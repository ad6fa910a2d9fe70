// Feeds the web view what a browser event could carry: the bytes as base64 text and, decoded,
// as a JPEG picture of a frame, and as the text of a page's call of its external object.
#include <cstdint>
#include <string>
#include <vector>

#include "compat/webview/web_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    corvane::webview::DecodeBase64(text, &bytes);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (corvane::webview::DecodeJpeg(data, size, &w, &h, &pixels) && pixels.size() != static_cast<size_t>(w) * h)
        __builtin_trap();
    corvane::webview::TExternalCall call;
    if (corvane::webview::ReadExternalCall(text, &call) && !call.hasId && call.id != 0) __builtin_trap();
    return 0;
}
