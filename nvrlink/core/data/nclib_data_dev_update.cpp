// Updates of single devices, extended capabilities, found devices and the NVR information
// record. Each checks the body's length before it copies; a body too short for its record
// changes nothing.
#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/data/nclib_section_hook.h"
#include "platform/osp/osp.h"

namespace {

std::mutex g_decModelMutex;
std::vector<std::string> g_vDecModelNames;
std::vector<std::string> g_vDecModelPrefixes;

void ReplaceCrLf(char* text, size_t len) {
    for (size_t i = 0; i < len; i++)
        if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
}

// A device record the NVR announces belongs to the decoders when its model is a decoder
// model, or when its number lies in the decoders' range (encoders are numbered 1 to 128).
bool IsDecoderRecord(const TDevInfo& dev) {
    return dev.tDevNo.byDevId > 128 || NcLibIsDecoderModel(dev.achTypeName, sizeof(dev.achTypeName));
}

}  // namespace

void NcLibSetDecoderModels(const std::vector<std::string>& names, const std::vector<std::string>& prefixes) {
    std::lock_guard<std::mutex> g(g_decModelMutex);
    g_vDecModelNames = names;
    g_vDecModelPrefixes = prefixes;
}

namespace {
// One list of the settings file: "EntryNum" and "Entry0", "Entry1", ... of `section`.
std::vector<std::string> ReadModelList(const char* path, const char* section) {
    constexpr u32 kMaxEntries = 64;
    constexpr u32 kEntryLen = sizeof(TDevInfo::achTypeName);
    std::vector<std::string> out;
    std::vector<char> store(kMaxEntries * kEntryLen, 0);
    char* buffers[kMaxEntries];
    for (u32 i = 0; i < kMaxEntries; i++) buffers[i] = &store[i * kEntryLen];
    u32 count = kMaxEntries;
    if (!GetRegKeyStringTable(path, section, nullptr, buffers, &count, kEntryLen)) return out;
    for (u32 i = 0; i < count && i < kMaxEntries; i++) {
        std::string name(buffers[i], strnlen(buffers[i], kEntryLen));
        if (!name.empty()) out.push_back(name);
    }
    return out;
}
}  // namespace

void NcLibLoadDecoderModels(const char* iniPath) {
    NcLibSetDecoderModels(ReadModelList(iniPath, NCLIB_DECODER_MODEL_SECTION),
                          ReadModelList(iniPath, NCLIB_DECODER_PREFIX_SECTION));
}

bool NcLibIsDecoderModel(const char* typeName, size_t len) {
    if (!typeName) return false;
    std::string name(typeName, strnlen(typeName, len));
    std::lock_guard<std::mutex> g(g_decModelMutex);
    for (const std::string& n : g_vDecModelNames)
        if (!n.empty() && name == n) return true;
    for (const std::string& p : g_vDecModelPrefixes)
        if (!p.empty() && name.compare(0, p.size(), p) == 0) return true;
    return false;
}

int CNCLibData::UpdateStatus(const uint8_t* body, uint32_t len, int* isDecoder) {
    if (!body || len < sizeof(TDevChnList)) {
        NcLogWarning("UpdateStatus: a body of %u bytes holds no channel table.\n", len);
        return 0;
    }
    CNcSectionHook hook(*this, NCSEC_OTHER);
    if (!hook) return 0;
    TDevChnList rec;
    memcpy(&rec, body, sizeof(rec));
    uint8_t d = rec.tDevNo.byDevId;
    bool decoder = d > 128;
    if (isDecoder) *isDecoder = decoder ? 1 : 0;
    int recording = rec.aChnInfo[0].abyState[3];
    bool taken = false;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (!decoder) {
            NcLogInfo("(CNCLibData::UpdateStatus) %d-0 录像状态:%d\n", d, recording);
            if (TDevFullInfo* e = const_cast<TDevFullInfo*>(FindEnc(d))) {
                CopyDevChnList(&e->tChnList, rec);
                taken = true;
            } else {
                NcLogError("(CNCLibData::UpdateStatus)设备%d在本地未找到，其通道0的录像状态为:%d\n", d, recording);
            }
        } else if (TDevFullInfo* e = const_cast<TDevFullInfo*>(FindDec(d))) {
            CopyDevChnList(&e->tChnList, rec);
            taken = true;
        }
    }
    if (!taken) {
        OspPrintf(1, 1, "UpdateStatus error: 没有找到对应的设备基本信息.\n");
        return 0;
    }
    return 1;
}

int CNCLibData::UpdateDevInfo(const uint8_t* body, uint32_t len, int* isDecoder) {
    if (!body || len < sizeof(TDevInfo)) {
        NcLogWarning("UpdateDevInfo: a body of %u bytes holds no device record.\n", len);
        return 0;
    }
    CNcSectionHook hook(*this, NCSEC_OTHER);
    if (!hook) return 0;
    TDevInfo dev;
    memcpy(&dev, body, sizeof(dev));
    ReplaceCrLf(dev.achAlias, sizeof(dev.achAlias));
    bool decoder = IsDecoderRecord(dev);
    std::lock_guard<std::mutex> g(m_mutex);
    TDevFullInfo* list = decoder ? m_pDec.get() : m_atEnc;
    uint32_t count = decoder ? m_dwDecNum : m_dwEncNum;
    for (uint32_t i = 0; i < count; i++) {
        if (list[i].tInfo.tDevNo.byDevId != 0) continue;
        list[i].tInfo = dev;
        if (isDecoder) *isDecoder = decoder ? 1 : 0;
        return 1;
    }
    return 0;
}

int CNCLibData::UpdateDvsExtCap(const uint8_t* body, uint32_t len) {
    if (!body && len) return 0;
    uint32_t n = len / NCLIB_EXTCAP_LEN;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t k = 0; k < n; k++) {
        const uint8_t* block = body + k * NCLIB_EXTCAP_LEN;
        uint8_t d = block[0];
        if (d > 128) {
            NcLogError("[Ext Cap]Dvs (%d) is more than largest encoder id.\n", d);
            continue;
        }
        // The whole table is searched, not only up to the count; number 0 names no device.
        TDevFullInfo* hit = nullptr;
        for (uint32_t i = 0; d && i < NCLIB_MAX_ENC && !hit; i++)
            if (m_atEnc[i].tInfo.tDevNo.byDevId == d) hit = &m_atEnc[i];
        if (!hit) {
            NcLogError("[Ext Cap]Dvs (%d) is invalid.\n", d);
            continue;
        }
        memcpy(hit->abyExtCap, block, NCLIB_EXTCAP_LEN);
    }
    return 1;
}

int CNCLibData::UpdateNvrInfo(const uint8_t* body, uint32_t len) {
    if (!body || len < NCLIB_NVRINFO_LEN) {
        NcLogWarning("UpdateNvrInfo: a body of %u bytes is shorter than the NVR information.\n", len);
        return 0;
    }
    std::string model(reinterpret_cast<const char*>(body), strnlen(reinterpret_cast<const char*>(body), 65));
    const char* pkg = reinterpret_cast<const char*>(body + NCLIB_NVRINFO_PACKAGE);
    std::string package(pkg, strnlen(pkg, NCLIB_NVRINFO_LEN - NCLIB_NVRINFO_PACKAGE));
    {
        std::lock_guard<std::mutex> g(m_mutex);
        memcpy(m_abyNvrInfo, body, NCLIB_NVRINFO_LEN);
    }
    NcLogInfo("Package = %s, Model = %s\n", package.c_str(), model.c_str());
    return 1;
}

int CNCLibData::GetNvrInfo(uint8_t out[NCLIB_NVRINFO_LEN]) const {
    if (!out) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(out, m_abyNvrInfo, NCLIB_NVRINFO_LEN);
    return 1;
}

void CNCLibData::GetDevModelRecord(uint8_t out[NCLIB_DEV_MODEL_RECORD_LEN]) const {
    if (!out) return;
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(out, m_abyNvrInfo, NCLIB_NVRINFO_LEN);
    memset(out + NCLIB_NVRINFO_LEN, 0, NCLIB_DEV_MODEL_RECORD_LEN - NCLIB_NVRINFO_LEN);
}

int CNCLibData::SetFindDevList(const uint8_t* body, uint32_t len) {
    if (!body && len) return 0;
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook) return 0;
    uint32_t n = len / sizeof(TDevInfo);
    if (n > NCLIB_MAX_FINDDEV) n = NCLIB_MAX_FINDDEV;
    std::lock_guard<std::mutex> g(m_mutex);
    for (TDevInfo& f : m_atFindDev) f = TDevInfo{};
    for (uint32_t k = 0; k < n; k++) memcpy(&m_atFindDev[k], body + k * sizeof(TDevInfo), sizeof(TDevInfo));
    m_wFindDevNum = (uint16_t)n;
    return 1;
}

int CNCLibData::SetFindDevListFromArray(int count, const TDevInfo* array) {
    if (count > 0 && !array) return 0;
    CNcSectionHook hook(*this, NCSEC_FINDDEV);
    if (!hook) return 0;
    uint32_t n = count <= 0 ? 0 : (uint32_t)count;
    if (n > NCLIB_MAX_FINDDEV) n = NCLIB_MAX_FINDDEV;
    std::lock_guard<std::mutex> g(m_mutex);
    for (TDevInfo& f : m_atFindDev) f = TDevInfo{};
    for (uint32_t k = 0; k < n; k++) m_atFindDev[k] = array[k];
    m_wFindDevNum = (uint16_t)n;
    return 1;
}

void CNCLibData::ClearFindDevList() { SetFindDevListFromArray(0, nullptr); }
