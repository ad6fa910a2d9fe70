#include "client/devicecfg/dvs_osd_bitmap.h"

#include <algorithm>
#include <memory>

#include "base/byte_order.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"

namespace {

// The face and size of the caption font by language: simplified Chinese in its own face.
constexpr int kChineseLanguage = 1, kRussianLanguage = 9;
constexpr uint32_t kOutline = 0xFF800680, kFill = 0xFFFFFFFF;

struct TFontChoice {
    const char* face;
    int pixels;
};
TFontChoice FontFor(int language) {
    if (language == kChineseLanguage) return {"Microsoft YaHei", 26};
    if (language == kRussianLanguage) return {"Arial Unicode MS", 25};
    return {"Arial Unicode MS", 33};
}

}  // namespace

uint8_t OsdGreyLevel(uint32_t rgb) { return uint8_t(((rgb & 0xFF) + (rgb >> 8 & 0xFF) + (rgb >> 16 & 0xFF)) / 51); }

std::vector<uint8_t> BuildOsdBmpFile(const TOsdGrey& grey) {
    const uint32_t w = uint32_t(grey.width), h = uint32_t(grey.height);
    const uint32_t rowBytes = (w * 4 + 31) / 32 * 4;
    std::vector<uint8_t> file(kDvsBmpHeadLen + rowBytes * h, 0);
    file[0] = 'B';
    file[1] = 'M';
    StoreLe32(&file[2], 14);
    StoreLe32(&file[10], kDvsBmpHeadLen);
    StoreLe32(&file[14], 40);
    StoreLe32(&file[18], w);
    StoreLe32(&file[22], h);
    StoreLe16(&file[26], 1);
    StoreLe16(&file[28], 4);
    StoreLe32(&file[34], rowBytes * h);
    for (uint32_t i = 0; i < 16; ++i) file[54 + i * 4] = file[55 + i * 4] = file[56 + i * 4] = uint8_t(i * 17);
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* src = grey.levels.data() + size_t(h - 1 - row) * w;
        uint8_t* dst = file.data() + kDvsBmpHeadLen + size_t(row) * rowBytes;
        for (uint32_t x = 0; x + 1 < w; x += 2) dst[x / 2] = uint8_t((src[x] & 15) << 4 | (src[x + 1] & 15));
    }
    return file;
}

std::vector<std::array<uint8_t, kDvsBmpPacketLen>> BuildOsdPackets(const std::vector<uint8_t>& file, uint8_t caption) {
    std::vector<std::array<uint8_t, kDvsBmpPacketLen>> out;
    const size_t count = (file.size() + kDvsBmpPieceLen - 1) / kDvsBmpPieceLen;
    // The packet numbers are 16-bit: a file they cannot number is not sent.
    if (file.size() < 24 || count > 0xFFFF) return out;
    for (size_t k = 0; k < count; ++k) {
        std::array<uint8_t, kDvsBmpPacketLen> p{};
        const size_t n = std::min(kDvsBmpPieceLen, file.size() - k * kDvsBmpPieceLen);
        p[0] = caption;
        p[1] = file[18];
        p[2] = file[19];
        p[3] = file[22];
        p[4] = file[23];
        StoreLe16(&p[5], uint32_t(count));
        StoreLe16(&p[7], uint32_t(k + 1));
        StoreLe16(&p[9], uint32_t(n));
        std::copy_n(file.begin() + long(k * kDvsBmpPieceLen), n, p.begin() + 11);
        out.push_back(p);
    }
    return out;
}

std::vector<std::string> OsdCaptionLines(std::string text) {
    if (text.size() > 64) text.resize(static_cast<unsigned char>(text[63]) & 0x80 ? 63 : 64);
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            if (lines.size() == 3) break;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    for (std::string& l : lines) {
        std::string plain;
        for (size_t i = 0; i < l.size(); ++i) {
            const bool blank = l.compare(i, 2, "\xA1\xF5") == 0;
            plain += blank ? ' ' : l[i];
            if (blank) ++i;
        }
        l = plain;
    }
    return lines;
}

TOsdGrey OSDGen::Generate(const std::vector<std::string>& lines, bool alignRight, int language) const {
    TOsdGrey grey;
    const size_t count = std::min<size_t>(lines.size(), 3);
    if (count == 0) return grey;
    const TFontChoice choice = FontFor(language);
    std::unique_ptr<CUiFont> font = CUiFont::Create(choice.face, choice.pixels, true, false, false);
    if (!font) return grey;
    std::vector<std::u32string> text;
    int widest = 0;
    for (size_t i = 0; i < count; ++i) {
        text.push_back(UiToUtf32(lines[i].c_str(), 0));
        widest = std::max(widest, font->Measure(text.back()));
    }
    // The width a multiple of 8 and a margin of 32; each line's box 8 (7) below its font's height.
    const int w = (widest + 7) / 8 * 8 + 32;
    const int lineHeight = font->Height() - (language == kChineseLanguage ? 7 : 8);
    const int extra[] = {1, 2, 4};
    const int h = lineHeight * int(count) + extra[count - 1] + 15;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF000000);
    CUiCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = w;
    canvas.height = h;
    canvas.pitch = w;
    canvas.clip = RECT{0, 0, w, h};
    int top = -3;
    for (size_t i = 0; i < count; ++i) {
        const int textWidth = font->Measure(text[i]);
        const int x = alignRight ? std::max(0, w - textWidth - 24) : 0;
        // The outline: the line in the outline colour around its place, two pixels wide;
        // then the line itself in white over it.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if ((dx || dy) && dx * dx + dy * dy <= 5)
                    font->DrawLine(&canvas, x + 2 + dx, top + dy, text[i], kOutline);
        font->DrawLine(&canvas, x + 2, top, text[i], kFill);
        top += lineHeight + (i == 0 ? 4 : 1);
    }
    grey.width = w;
    grey.height = h;
    grey.levels.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) grey.levels[i] = OsdGreyLevel(pixels[i] & 0xFFFFFF);
    return grey;
}
