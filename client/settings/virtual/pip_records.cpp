#include "client/settings/virtual/pip_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kNameBytes = 32;
constexpr int kMessageNoMain = 11781, kMessageNoLittle = 11782, kMessageZeroValue = 11785;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The longest prefix of at most `max` bytes that ends on a character boundary.
size_t WholeCharacters(const char* text, size_t len, size_t max) {
    size_t i = 0;
    while (i < len && i < max) {
        const size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > max || i + step > len) break;
        i += step;
    }
    return i;
}

}  // namespace

std::vector<TPipCell> ComputeGridCells(int count, int left, int top, int right, int bottom) {
    std::vector<TPipCell> cells;
    const int s = int(std::sqrt(double(std::min(count, 16))));
    if (s <= 0) return cells;
    const int w = (right - left) / s, h = (bottom - top) / s;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) cells.push_back({left + j * w, top + i * h, left + (j + 1) * w, top + (i + 1) * h});
    return cells;
}

std::string PipChannelName(const TPipChnCfg& rec) {
    const size_t len = strnlen(rec.achName, kNameBytes);
    return std::string(rec.achName, WholeCharacters(rec.achName, len, kNameBytes));
}

std::string CutPipName(const std::string& name) {
    return name.substr(0, WholeCharacters(name.data(), name.size(), kNameBytes));
}

int PipChannelsOffered(int capabilityCount) { return std::clamp(capabilityCount, 0, kPipChannelsHeld); }

CTextNo BuildPipWrite(const TPipEdit& e, TPipChnCfg* rec, TPipCommon* common) {
    if (e.byMainDev == 0) return TextNo(kMessageNoMain);
    if (e.little.empty()) return TextNo(kMessageNoLittle);
    if (uint16_t(e.bitRate) == 0 || uint8_t(e.iFrame) == 0 || uint16_t(e.uploadCap) == 0 || uint8_t(e.maxDelay) == 0)
        return TextNo(kMessageZeroValue);
    ApplyPipEdit(e, rec, common);
    return CTextNo();
}

void ApplyPipEdit(const TPipEdit& e, TPipChnCfg* rec, TPipCommon* common) {
    rec->byChnNo = e.byChnNo;
    std::memset(rec->achName, 0, sizeof(rec->achName));
    const std::string name = CutPipName(e.name);
    std::memcpy(rec->achName, name.data(), name.size());
    rec->wLittleCount = uint16_t(e.little.size());
    rec->wLayout = e.wLayout;
    rec->byAudioDevId = e.byAudioDev;
    rec->wWidth = e.wWidth;
    rec->wHeight = e.wHeight;
    rec->byFrameRate = e.byFrameRate;
    rec->wBitRate = uint16_t(e.bitRate);
    rec->byIFrameInterval = uint8_t(e.iFrame);
    common->wUploadCap = uint16_t(e.uploadCap);
    common->byMaxDelay = uint8_t(e.maxDelay);
    rec->tMain.byDevId = e.byMainDev;
    rec->tMain.wX = 0, rec->tMain.wY = 0, rec->tMain.wWidth = e.wWidth, rec->tMain.wHeight = e.wHeight;
    const std::vector<TPipCell> cells = ComputeGridCells(e.wLayout, 0, 0, e.wWidth, e.wHeight);
    std::memset(rec->atLittle, 0, sizeof(rec->atLittle));
    for (size_t j = 0; j < e.little.size() && j < 16; ++j) {
        const int n = e.little[j].cell;
        if (n < 0 || size_t(n) >= cells.size()) continue;
        TPipPicture& p = rec->atLittle[j];
        p.byDevId = e.little[j].dev;
        p.byFlag = e.little[j].flag;
        p.wX = uint16_t(cells[n].left), p.wY = uint16_t(cells[n].top);
        p.wWidth = uint16_t(cells[n].right - cells[n].left), p.wHeight = uint16_t(cells[n].bottom - cells[n].top);
    }
}

std::vector<uint8_t> PipWriteBytes(const TPipChnCfg& rec, const TPipCommon& common) {
    std::vector<uint8_t> out(kPipWriteSize);
    std::memcpy(out.data(), &rec, sizeof(rec));
    std::memcpy(out.data() + sizeof(rec), &common, sizeof(common));
    return out;
}
