// The browser's screen frames: base64 text holding a JPEG picture, decoded to ARGB.
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the library's message codes.
#include <jerror.h>

#include "compat/webview/web_view.h"

namespace corvane::webview {

bool DecodeBase64(const std::string& text, std::vector<uint8_t>* out) {
    out->clear();
    out->reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0, pad = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            pad++;
            continue;
        } else if (c == '\n' || c == '\r')
            continue;
        else
            return false;
        if (pad) return false;  // data after padding
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return pad <= 2;
}

namespace {
constexpr int64_t kMaxFramePixels = int64_t{7680} * 4320;

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
void OnJpegError(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// A picture whose data ends before its last row is refused, not decoded: the library would
// make up every missing row, and a few bytes can claim a picture of millions of pixels.
// Other warnings (an odd version in a header) are let pass quietly.
void OnJpegMessage(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint32_t>* argb) {
    if (!data || size < 4) return false;
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = OnJpegMessage;
    std::vector<uint8_t> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    // The browser draws frames at the view's size; a picture larger than the largest screen a
    // view can fill is refused before its pixels are made (a few bytes can claim any size).
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || static_cast<int64_t>(w) * h > kMaxFramePixels ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    argb->assign(static_cast<size_t>(w) * h, 0);
    row.resize(static_cast<size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        uint32_t* dst = argb->data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; x++)
            dst[x] = 0xFF000000u | (uint32_t{row[x * 3]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *width = w;
    *height = h;
    return true;
}

}  // namespace corvane::webview
