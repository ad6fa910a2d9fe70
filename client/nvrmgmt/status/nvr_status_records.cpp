/*
 * Turns the raw bytes and table texts behind the NVR status window into values it can show. The
 * record parsers check the length once and then read fields at fixed offsets. The two skin tables
 * load on first use under one mutex, while the lookups take the table as an argument. DecodeNvrBmp
 * finishes its checks before it writes the output, and FitPicture places a picture of a given size
 * in a control.
 */
#include "client/nvrmgmt/status/nvr_status_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "base/byte_order.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

// A field that fills all its bytes has no terminator; strnlen stops at len, so the next field is
// not pulled in.
std::string Text(const uint8_t* p, size_t len) {
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, len));
}

// The keys in the order they are tried; from "nvr50.17" on NVRs of set E show "V1.0".
const char* const kKeys[] = {"nvr50.10", "nvr50.11", "nvr50.12", "nvr50.13", "nvr50.14",
                             "nvr50.16", "nvr50.17", "nvr50.18", "nvr50.19", "nvr50.20",
                             "nvr50.21", "nvr50.22", "nvr50.23", "nvr50.24", "nvr50.25"};
// Index of "nvr50.17" in kKeys; a key inserted before it shifts this number.
constexpr size_t kSetEFrom = 6;
constexpr size_t kBmpFileHead = 14, kBmpInfoMin = 40;
// Keeps a picture to 67,108,864 pixels, 256 MiB decoded, and lets a negative height be negated
// without overflow.
constexpr int32_t kBmpMaxSide = 8192;

std::mutex g_mutex;
TReleaseLabels* g_labels = nullptr;
TReleaseLabels* g_models = nullptr;

}  // namespace

bool ParseNvrStatus(const uint8_t* rec, size_t len, TNvrStatus* out) {
    if (!rec || len < kNvrStatusLen) return false;
    out->cpu = rec[0];
    out->ram = rec[1];
    // Bytes 2 and 3 are not read. The version fills 6 to 21, the web version 22 to 25 and the
    // serial 26 to 41.
    out->internet = rec[4];
    out->disk = rec[5];
    out->version = Text(rec + 6, 16);
    out->webVersion = LoadLe32(rec + 22);
    out->serial = Text(rec + 26, 16);
    return true;
}

bool ParseP2PStatus(const uint8_t* rec, size_t len, TP2PStatus* out) {
    if (!rec || len < kP2PStatusLen) return false;
    out->enabled = LoadLe32(rec) != 0;
    out->online = LoadLe32(rec + 4) != 0;
    out->qrPath = Text(rec + 8, 250);
    // The path ends at byte 257 and bytes 258 to 261 are skipped; this field ends at 325, the last
    // byte checked.
    out->iceId = Text(rec + 262, 64);
    return true;
}

TReleaseLabels ParseReleaseLabels(const std::string& text) {
    TReleaseLabels t;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        // A row needs both a key and a label; only the first tab splits, so a label may contain
        // tabs.
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) continue;
        t.rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return t;
}

namespace {

// A key-and-text table of the skin folder, read once.
TReleaseLabels ReadSkinTable(const char* name) {
    std::string dir = CPaintManagerUI::GetResourcePath().GetData();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::ifstream in(dir + name);
    return ParseReleaseLabels(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

}  // namespace

const TReleaseLabels& ReleaseLabelTable() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A missing file gives an empty table, which is kept too, so the resource path must be set
    // before the first call.
    if (!g_labels) g_labels = new TReleaseLabels(ReadSkinTable("nvrstatus_labels.tsv"));
    return *g_labels;
}

const TReleaseLabels& FixedModelTable() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_models) g_models = new TReleaseLabels(ReadSkinTable("nvrstatus_models.tsv"));
    return *g_models;
}

std::string FixedModelName(const TReleaseLabels& table, uint32_t code) {
    if (code < kFixedModelFirst || code > kFixedModelLast) return {};
    const std::string key = std::to_string(code);
    for (const auto& row : table.rows)
        if (row.first == key) return row.second;
    return {};
}

std::string ReleaseLabel(const TReleaseLabels& table, const std::string& version, bool setE) {
    std::string lower = version;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t k = 0; k < sizeof kKeys / sizeof kKeys[0]; k++) {
        if (lower.find(kKeys[k]) == std::string::npos) continue;
        // Decided before the table is searched, so it holds even when the key has no row.
        if (k >= kSetEFrom && setE) return "V1.0";
        std::string label;
        // The last row of a repeated key wins. Table keys must be lower case to match.
        for (const auto& row : table.rows)
            if (row.first == kKeys[k]) label = row.second;
        if (label.empty()) return version;
        const size_t d1 = version.find('.');
        const size_t d2 = d1 == std::string::npos ? d1 : version.find('.', d1 + 1);
        if (d2 != std::string::npos) {
            const size_t d3 = version.find('.', d2 + 1);
            const std::string third = version.substr(d2 + 1, d3 == std::string::npos ? std::string::npos : d3 - d2 - 1);
            if (third == "10") label += " (i)";
        }
        return label;
    }
    return version;
}

bool DecodeNvrBmp(const uint8_t* data, size_t len, TImageInfo* out) {
    if (!data || len < kBmpFileHead + kBmpInfoMin || LoadLe16(data) != 0x4D42) return false;
    const uint32_t fileSize = LoadLe32(data + 2), offset = LoadLe32(data + 10);
    if (fileSize > len || offset < kBmpFileHead + kBmpInfoMin || offset >= fileSize) return false;
    const uint8_t* info = data + kBmpFileHead;
    const uint32_t infoSize = LoadLe32(info);
    if (infoSize < kBmpInfoMin || kBmpFileHead + infoSize > offset) return false;
    const int32_t w = int32_t(LoadLe32(info + 4)), hRaw = int32_t(LoadLe32(info + 8));
    const uint16_t planes = LoadLe16(info + 12), bits = LoadLe16(info + 14);
    const uint32_t compression = LoadLe32(info + 16);
    if (planes != 1 || compression != 0 || w <= 0 || w > kBmpMaxSide || hRaw == 0 || hRaw < -kBmpMaxSide ||
        hRaw > kBmpMaxSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const int32_t h = hRaw < 0 ? -hRaw : hRaw;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, giving 12 bytes.
    const uint64_t stride = ((uint64_t(w) * bits + 31) / 32) * 4;
    if (stride * uint64_t(h) > uint64_t(fileSize - offset)) return false;
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        uint32_t colours = LoadLe32(info + 32);
        // A count of zero stands for the full palette, 256 colours at 8 bits.
        if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
        const size_t at = kBmpFileHead + infoSize;
        if (at + size_t(colours) * 4 > offset) return false;
        for (uint32_t i = 0; i < colours; i++) {
            const uint8_t* c = data + at + i * 4;
            palette.push_back(0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0]);
        }
    }
    out->nX = w;
    out->nY = h;
    out->bAlpha = false;
    out->pixels.assign(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; y++) {
        // Rows are stored bottom up unless the height is negative; with h = 2, output row 0 then
        // comes from stored row 1.
        const uint8_t* row = data + offset + stride * uint64_t(hRaw < 0 ? y : h - 1 - y);
        uint32_t* dst = &out->pixels[size_t(y) * size_t(w)];
        for (int32_t x = 0; x < w; x++) {
            if (bits == 24 || bits == 32) {
                const uint8_t* p = row + size_t(x) * (bits / 8);
                dst[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                const uint32_t bitAt = uint32_t(x) * bits;
                // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1
                // by 0.
                const uint32_t index = (row[bitAt / 8] >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
                // An index beyond a shortened palette becomes opaque black.
                dst[x] = index < palette.size() ? palette[index] : 0xFF000000u;
            }
        }
    }
    return true;
}

RECT FitPicture(int bw, int bh, const RECT& c) {
    const int w = c.right - c.left, h = c.bottom - c.top;
    if (bw <= 0 || bh <= 0 || w <= 0 || h <= 0) return RECT{c.left, c.top, c.left, c.top};
    // A picture relatively wider than the control is limited by width: 200 x 100 in 100 x 100
    // becomes 50 high, 25 from the top.
    if (double(bw) / bh > double(w) / h) {
        const int ph = int(double(w) * bh / bw);
        const int top = c.top + (h - ph) / 2;
        return RECT{c.left, top, c.right, top + ph};
    }
    const int pw = int(double(h) * bw / bh);
    const int left = c.left + (w - pw) / 2;
    return RECT{left, c.top, left + pw, c.bottom};
}
