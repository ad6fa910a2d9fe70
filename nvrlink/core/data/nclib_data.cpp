#include "nvrlink/core/data/nclib_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "NvrDeviceManage.pb.h"
#include "nvrmsg.pb.h"
#include "nvrlink/core/data/nclib_section_hook.h"
#include "nvrlink/core/msg/model_codes.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {

TNcRecParamFetch g_pfnRecParamFetch = nullptr;

void CopyText(char* field, size_t fieldLen, const std::string& text) {
    memset(field, 0, fieldLen);
    memcpy(field, text.data(), text.size() < fieldLen - 1 ? text.size() : fieldLen - 1);
}

void ReplaceCrLf(char* text, size_t len) {
    for (size_t i = 0; i < len; i++)
        if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
}

// The entry of device `devId` (never 0) among the first `count` of `list`, or null.
template <class E>
E* FindDevEntry(E* list, uint32_t count, uint8_t devId) {
    for (uint32_t i = 0; i < count && devId; i++)
        if (list[i].tInfo.tDevNo.byDevId == devId) return &list[i];
    return nullptr;
}

// 1 with the entry's information and online state, 0 without an entry.
int CopyDevInfo(const TNcDevEntry* entry, TDevInfo* out, uint32_t* online) {
    if (!entry) return 0;
    if (out) *out = entry->tInfo;
    if (online) *online = entry->bOnline;
    return 1;
}

}  // namespace

void NcLibSetRecParamFetch(TNcRecParamFetch fetch) { g_pfnRecParamFetch = fetch; }

CNCLibData::~CNCLibData() = default;

int CNCLibData::ClearAll() {
    std::lock_guard<std::mutex> g(m_mutex);
    for (TNcDevEntry& e : m_atEnc) e = TNcDevEntry{};
    if (m_pDec)
        for (uint32_t i = 0; i < NCLIB_MAX_DEC; i++) m_pDec[i] = TNcDevEntry{};
    m_dwEncNum = m_dwDecNum = 0;
    m_vEncChn.clear();
    m_mapChnNo.clear();
    m_vDecChn.clear();
    memset(m_adwDecChnValue, 0, sizeof(m_adwDecChnValue));
    for (TDevInfo& f : m_atFindDev) f = TDevInfo{};
    m_wFindDevNum = 0;
    for (TRegIpInfo& r : m_atRegIp) r = TRegIpInfo{};
    m_dwRegIpNum = 0;
    memset(m_abyNvrInfo, 0, sizeof(m_abyNvrInfo));
    m_vRecParam.clear();
    m_dwRecParamNum = 0;
    m_cOutput.ClearAll();
    m_vDisk.clear();
    m_vPartition.clear();
    memset(m_atUser, 0, sizeof(m_atUser));
    m_dwUserNum = 0;
    return 1;
}

namespace {
struct TCodeRange {
    uint8_t first, last;
};
constexpr TCodeRange kNewModels[] = {{6, 19}, {21, 66}, {69, 180}, {185, 187}};
constexpr TCodeRange kFourDeviceModels[] = {{20, 20}, {33, 33}};

template <size_t N>
bool InRanges(const TCodeRange (&ranges)[N], uint8_t code) {
    for (const TCodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}
}  // namespace

bool CNCLibData::IsNewModel() const { return InRanges(kNewModels, m_byTypeCode); }
bool CNCLibData::IsFourDeviceModel() const { return InRanges(kFourDeviceModels, m_byTypeCode); }

bool CNCLibData::IsSupportedType(uint8_t code) { return NvrTypeTest(kNvrTest_IsSupportedNvr, code, 0) != 0; }

int CNCLibData::SetTypeCode(uint8_t code) {
    m_byTypeCode = code;
    return IsSupportedType(code) ? 1 : 0;
}

void CNCLibData::SetLoginUser(const uint8_t user[NVR_USERINFO_LEN]) {
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(m_abyLoginUser, user, NVR_USERINFO_LEN);
}

void CNCLibData::GetLoginUser(uint8_t user[NVR_USERINFO_LEN]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(user, m_abyLoginUser, NVR_USERINFO_LEN);
}

int CNCLibData::GetEncBaseInfo(const uint8_t* body, uint32_t len) {
    if (!body && len) return 0;
    return IsDevListPb() ? GetEncBaseInfoPb(body, len) : GetEncBaseInfoBin(body, len);
}

int CNCLibData::GetEncBaseInfoBin(const uint8_t* body, uint32_t len) {
    uint32_t limit = (m_wVersion > 12818 && IsLargeNvr()) ? 128 : 64;
    if (len < limit) {
        NcLogError("The encoder list is shorter than its %u state bytes.\n", limit);
        return 0;
    }
    uint32_t n = (len - limit) / sizeof(TDevInfo);
    if (n > limit) {
        NcLogError("The enchn numbers are more than %d.\n", (int)limit);
        return 0;
    }
    std::lock_guard<std::mutex> g(m_mutex);
    for (TNcDevEntry& e : m_atEnc) {
        e.tInfo = TDevInfo{};
        e.bOnline = 0;
    }
    for (uint32_t k = 0; k < n; k++) {
        TNcDevEntry& e = m_atEnc[k];
        memcpy(&e.tInfo, body + limit + k * sizeof(TDevInfo), sizeof(TDevInfo));
        ReplaceCrLf(e.tInfo.achAlias, sizeof(e.tInfo.achAlias));
        uint8_t d = e.tInfo.tDevNo.byDevId;
        if (d >= 1 && d <= limit) {
            uint8_t s = body[d - 1];
            if (s == 0) NcLogError("收到编码器列表中有未使用状态的解码器!\n");
            e.bOnline = (s == 1) ? 1 : 0;
        }
    }
    m_dwEncNum = n;
    NcLogInfo("GetEncBaseInfo at 1 set EncNum = %d\n", (int)n);
    RepairChnLists(m_atEnc, m_dwEncNum, limit);
    return 1;
}

int CNCLibData::GetEncBaseInfoPb(const uint8_t* body, uint32_t len) {
    auto list = std::make_unique<PBNclib::NvrMsgListDevInfoNotify>();
    if (!list->ParseFromArray(body, (int)len)) {
        NcLogInfo("NvrMsgListDevInfoNotify msgBuf ParseFromArray failed\n");
        return 0;
    }
    if (list->devinfo_size() > (int)NCLIB_MAX_ENC) {
        NcLogError("The NvrMsgListDevInfoNotify numbers are more than %d.\n", (int)NCLIB_MAX_ENC);
        return 0;
    }
    std::lock_guard<std::mutex> g(m_mutex);
    for (TNcDevEntry& e : m_atEnc) {
        e.tInfo = TDevInfo{};
        e.bOnline = 0;
    }
    for (int k = 0; k < list->devinfo_size(); k++) {
        const PBNclib::TDevInfoDetail& item = list->devinfo(k);
        const PBNclib::TDevInfoPB& pb = item.devinfo();
        TNcDevEntry& e = m_atEnc[k];
        e.bOnline = item.state() == PBNclib::TDevInfoDetail::PB_ON_LINE ? 1 : 0;
        TDevInfo& d = e.tInfo;
        d.tDevNo.byDevId = (uint8_t)pb.devno().devid();
        d.tDevNo.byDevType = (uint8_t)pb.devno().devtype();
        d.tDevNo.byChnNum = (uint8_t)pb.devno().chnnum();
        // The model index and channel count follow the model code the NVR gives.
        if (pb.devno().has_nvrcode()) SetDevNoByModelCode(d.tDevNo, (uint16_t)pb.devno().nvrcode());
        d.dwIpAddr = pb.ipaddr();
        d.dwRegIp = pb.regip();
        d.byManuId = (uint8_t)pb.manuid();
        CopyText(d.achTypeName, sizeof(d.achTypeName), pb.typename_());
        CopyText(d.achAlias, sizeof(d.achAlias), pb.alias());
        CopyText(d.achGuid, sizeof(d.achGuid), pb.guid());
        d.byInNat = pb.innat() ? 1 : 0;
        d.bySupport2Stream = pb.support2stream() ? 1 : 0;
        d.byReservedInfo = (uint8_t)pb.reservedinfo();
        const PBNclib::TDevCapabilityPB& cap = pb.devcap();
        const int32_t caps[8] = {cap.videoencnum(),   cap.videodecnum(), cap.audioencnum(),  cap.audiodecnum(),
                                 cap.serialportnum(), cap.inputpinnum(), cap.outputpinnum(), cap.videoinputportnum()};
        for (int i = 0; i < 8; i++) d.abyCap[i] = (uint8_t)caps[i];
        ReplaceCrLf(d.achAlias, sizeof(d.achAlias));
    }
    m_dwEncNum = (uint32_t)list->devinfo_size();
    NcLogInfo("GetEncBaseInfo at 2 set EncNum = %d\n", (int)m_dwEncNum);
    RepairChnLists(m_atEnc, m_dwEncNum, NCLIB_MAX_ENC);
    return 1;
}

// After a list is rebuilt in the NVR's order, gives each entry back the channel table that
// carries its device number (the first of the first `limit` entries that does).
void CNCLibData::RepairChnLists(TNcDevEntry* list, uint32_t count, uint32_t limit) {
    for (uint32_t i = 0; i < count; i++) {
        uint8_t d = list[i].tInfo.tDevNo.byDevId;
        if (!d) continue;
        for (uint32_t j = 0; j < limit; j++) {
            if (list[j].tChnList.tDevNo.byDevId != d) continue;
            if (j != i) {
                TDevChnList mine = list[i].tChnList;
                CopyDevChnList(&list[i].tChnList, list[j].tChnList);
                CopyDevChnList(&list[j].tChnList, mine);
            }
            break;
        }
    }
}

int CNCLibData::UpdateDecoderList(const uint8_t* body, uint32_t len) {
    uint32_t limit = m_wVersion >= 12820 ? 127 : 64;
    uint32_t base = 128;
    if (m_wVersion < 5120) {
        limit = 16;
        base = 200;
    }
    if (IsLargeNvr() && m_wVersion < 12823) limit = 64;
    if (len < limit) return 0;
    uint32_t n = (len - limit) / sizeof(TDevInfo);
    if (n > limit) {
        NcLogWarning("Error: The decoder numbers are more than %d.\n", (int)limit);
        return 0;
    }
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_pDec) {
        // Every reader stops at m_dwDecNum (0 while there is no table), so an empty list
        // leaves a table never made unmade; a new table starts cleared.
        if (n == 0) return 1;
        m_pDec = std::make_unique<TNcDevEntry[]>(NCLIB_MAX_DEC);
    } else {
        for (uint32_t i = 0; i < NCLIB_MAX_DEC; i++) m_pDec[i].tInfo = TDevInfo{};
    }
    TNcDevEntry* dec = m_pDec.get();
    for (uint32_t k = 0; k < n; k++) {
        TNcDevEntry& e = dec[k];
        memcpy(&e.tInfo, body + limit + k * sizeof(TDevInfo), sizeof(TDevInfo));
        uint32_t d = e.tInfo.tDevNo.byDevId;
        if (d > base && d - base - 1 < limit) {
            uint8_t s = body[d - base - 1];
            if (s == 0) NcLogError("收到解码器列表中有未使用状态的解码器!\n");
            if (s <= 2) {
                e.bOnline = (s == 1);
                e.bInUse = 0;
            } else if (s == 4) {
                e.bOnline = e.bInUse = 1;
            }  // 3 keeps both words of the slot
        }
    }
    m_dwDecNum = n;
    RepairChnLists(dec, m_dwDecNum, NCLIB_MAX_DEC);
    return 1;
}

// NVRs below version 5120 send the older, shorter records of both channel lists.
constexpr uint16_t kVersionFullChnRecords = 5120;
constexpr uint32_t kOldEncChnItem = 61;
constexpr uint32_t kOldDecChnItem = 73;
constexpr uint32_t kOldChnLimit = 16;

int CNCLibData::UpdateEncChnList(const uint8_t* body, uint32_t len) {
    if (!body && len) return 0;
    const bool old = m_wVersion < kVersionFullChnRecords;
    const uint32_t item = old ? kOldEncChnItem : NCLIB_ENCCHN_ITEM;
    const uint32_t limit = old ? kOldChnLimit : NCLIB_MAX_ENC;
    uint32_t n = len / item;
    if (n > limit) NcLogError("Error: The enchn numbers are more than %d.\n", (int)limit);
    if (n > NCLIB_MAX_ENC) n = NCLIB_MAX_ENC;
    NcLogDebug("Enc Total Num = %d\n", (int)(len / item));
    bool chnNoIsDevId = !old && IsChnNoByDevId() != 0;
    std::lock_guard<std::mutex> g(m_mutex);
    m_vEncChn.assign((size_t)n * NCLIB_ENCCHN_ITEM, 0);
    m_mapChnNo.clear();
    for (uint32_t k = 0; k < n; k++) {
        uint8_t* rec = &m_vEncChn[k * NCLIB_ENCCHN_ITEM];
        memcpy(rec, body + (size_t)k * item, item);  // the old form fills the first 61 bytes
        ReplaceCrLf(reinterpret_cast<char*>(rec + 26), 33);
        if (chnNoIsDevId) rec[62] = rec[0];
        m_mapChnNo[rec[62]] = k;  // a later channel with the same number takes the entry
    }
    return 1;
}

bool CNCLibData::EncChnListNamesUnlistedDevice() const {
    constexpr uint8_t kLastEncoderId = 128;
    std::lock_guard<std::mutex> g(m_mutex);
    for (size_t off = 0; off + NCLIB_ENCCHN_ITEM <= m_vEncChn.size(); off += NCLIB_ENCCHN_ITEM) {
        const uint8_t d = m_vEncChn[off];
        if (d == 0 || d > kLastEncoderId) continue;
        bool listed = false;
        for (const TNcDevEntry& e : m_atEnc) listed = listed || e.tInfo.tDevNo.byDevId == d;
        if (!listed) return true;
    }
    return false;
}

int CNCLibData::UpdateDecChnList(const uint8_t* body, uint32_t len) {
    const bool old = m_wVersion < kVersionFullChnRecords;
    const uint32_t item = old ? kOldDecChnItem : NCLIB_DECCHN_ITEM;
    const uint32_t limit = old ? kOldChnLimit : NCLIB_MAX_CHN;
    std::lock_guard<std::mutex> g(m_mutex);
    m_vDecChn.clear();
    memset(m_adwDecChnValue, 0, sizeof(m_adwDecChnValue));
    if ((!old && len % NCLIB_DECCHN_ITEM) || (!body && len)) return 0;
    uint32_t n = len / item;
    if (n > limit) NcLogError("The decchn numbers are more than %d.\n", (int)limit);
    if (n > NCLIB_MAX_CHN) n = NCLIB_MAX_CHN;
    m_vDecChn.assign((size_t)n * NCLIB_DECCHN_ITEM, 0);
    for (uint32_t k = 0; k < n; k++) {
        uint8_t* rec = &m_vDecChn[k * NCLIB_DECCHN_ITEM];
        // The old form's 73rd byte lands in the low byte of the 16-bit field at 72.
        memcpy(rec, body + (size_t)k * item, item);
        rec[74] = (uint8_t)(k + 1);
    }
    return 1;
}

int CNCLibData::UpdateAllStatus(const uint8_t* body, uint32_t len) { return UpdateAllStatusAny(body, len, false); }
int CNCLibData::UpdateAllStatusExt(const uint8_t* body, uint32_t len) { return UpdateAllStatusAny(body, len, true); }

int CNCLibData::UpdateAllStatusAny(const uint8_t* body, uint32_t len, bool ext) {
    if (!body && len) return 0;
    if (!IsSupportedNvr()) return UpdateAllStatusFull(body, len, ext);
    uint32_t n = len / NCLIB_STATUS_ITEM;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t k = 0; k < n; k++) {
        const uint8_t* item = body + k * NCLIB_STATUS_ITEM;
        uint8_t d = item[0];
        if (!d) continue;
        TNcDevEntry* hit = StatusEntry(d, (d <= 128 ? 2 : 1) + (ext ? 4 : 0));
        if (!hit) continue;
        hit->tChnList.tDevNo.byDevId = d;
        hit->tChnList.tDevNo.byDevType = item[1];
        memcpy(hit->tChnList.aChnInfo, item + 4, 4 * sizeof(TChnInfo));
    }
    return 1;
}

TNcDevEntry* CNCLibData::StatusEntry(uint8_t d, int at) {
    TNcDevEntry* list = d <= 128 ? m_atEnc : m_pDec.get();
    uint32_t count = d <= 128 ? m_dwEncNum : m_dwDecNum;
    TNcDevEntry* hit = FindDevEntry(list, count, d);
    if (!hit)
        NcLogInfo("UpdateAllStatus error at%d: 接受到没有基本信息的状态信息, i = %d, Num = %d\n", at, (int)count,
                  (int)count);
    return hit;
}

// The older form: whole channel tables, each replacing the table of its device.
int CNCLibData::UpdateAllStatusFull(const uint8_t* body, uint32_t len, bool ext) {
    uint32_t n = len / NCLIB_CHNLIST_LEN;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t k = 0; k < n; k++) {
        TDevChnList rec;
        memcpy(&rec, body + k * NCLIB_CHNLIST_LEN, NCLIB_CHNLIST_LEN);
        uint8_t d = rec.tDevNo.byDevId;
        if (!d) continue;
        TNcDevEntry* hit = StatusEntry(d, (d <= 128 ? 4 : 3) + (ext ? 4 : 0));
        if (!hit) continue;
        hit->tChnList = rec;
    }
    return 1;
}

int CNCLibData::UpdateRecParamList(const uint8_t* body, uint32_t len) {
    uint32_t n = len / NCLIB_RECPARAM_ITEM;
    if (n > NCLIB_MAX_RECPARAM) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    m_vRecParam.assign(NCLIB_MAX_RECPARAM * NCLIB_RECPARAM_ITEM, 0);
    if (n) memcpy(m_vRecParam.data(), body, n * NCLIB_RECPARAM_ITEM);
    m_dwRecParamNum = n;
    return 1;
}

int CNCLibData::UpdateRecParam(const uint8_t* body, uint32_t len) {
    if (len < 8 + NCLIB_RECPARAM_ITEM) return 0;
    const uint8_t* entry = body + 8;
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_vRecParam.empty()) m_vRecParam.assign(NCLIB_MAX_RECPARAM * NCLIB_RECPARAM_ITEM, 0);
    uint8_t* free = nullptr;
    for (uint32_t i = 0; i < NCLIB_MAX_RECPARAM; i++) {
        uint8_t* slot = &m_vRecParam[i * NCLIB_RECPARAM_ITEM];
        if (slot[0] == entry[0] && slot[1] == entry[1] && slot[0]) {
            memcpy(slot, entry, NCLIB_RECPARAM_ITEM);
            return 1;
        }
        if (!free && slot[0] == 0) free = slot;
    }
    NcLogWarning("获取到一个没有过多的设备录像参数!");
    if (!free) return 0;
    memcpy(free, entry, NCLIB_RECPARAM_ITEM);
    return 1;
}

namespace {
int SetBlob(std::mutex& m, std::vector<uint8_t>& v, const uint8_t* body, uint32_t len, uint32_t max) {
    if (len > max || (!body && len)) return 0;
    std::lock_guard<std::mutex> g(m);
    v.assign(body, body + len);
    return 1;
}
}  // namespace

int CNCLibData::SetMpuStatus(const uint8_t* body, uint32_t len) {
    if (!body || !len) return 0;
    m_cOutput.UpdateMpuStatus(body, len);
    return 1;
}

int CNCLibData::SetMainScreenInfo(const TNcScreenInfo& rec, const TNcScreenInfo* modes, const uint8_t* second) {
    static const uint8_t kFullSize[] = {35, 36, 38, 39, 40, 41, 42, 46};
    bool limit =
        IsNvrClass04() && std::find(std::begin(kFullSize), std::end(kFullSize), m_byTypeCode) == std::end(kFullSize);
    return m_cOutput.SetMainScreenInfo(rec, modes, second, limit);
}
int CNCLibData::SetDiskTable(const uint8_t* body, uint32_t len) {
    return SetBlob(m_mutex, m_vDisk, body, len, NVRMSGEXT_MAX_BODY);
}
int CNCLibData::SetPartitionTable(const uint8_t* body, uint32_t len) {
    return SetBlob(m_mutex, m_vPartition, body, len, NVRMSGEXT_MAX_BODY);
}
int CNCLibData::UpdateGroupTable(const uint8_t* body, uint32_t len) {
    if (len != NCLIB_GROUP_TABLE_LEN || !body) {
        NcLogError("UpdateGroupTable 获取到的分组信息不对.\n");
        return 0;
    }
    return SetBlob(m_mutex, m_vGroup, body, len, NCLIB_GROUP_TABLE_LEN);
}

int CNCLibData::SetCropParam(const uint8_t* body, uint32_t len) {
    if (!body || len < 16) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    for (int i = 0; i < 4; i++) m_adwCrop[i] = LoadLe32(body + 4 * i);
    NcLogDebug("[CNCLibData]当前裁剪参数被更新为:上%d,下%d,左%d,右%d.\n", (int)m_adwCrop[0], (int)m_adwCrop[1],
               (int)m_adwCrop[2], (int)m_adwCrop[3]);
    return 1;
}

std::vector<TNcDevEntry> CNCLibData::GetAllDvsInfo() const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook) return {};
    std::lock_guard<std::mutex> g(m_mutex);
    return std::vector<TNcDevEntry>(m_atEnc, m_atEnc + m_dwEncNum);
}
std::vector<TNcDevEntry> CNCLibData::GetAllDecInfo() const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook) return {};
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_dwDecNum) return {};
    return std::vector<TNcDevEntry>(m_pDec.get(), m_pDec.get() + m_dwDecNum);
}
std::vector<uint8_t> CNCLibData::GetPartitionTable() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_vPartition;
}
std::vector<uint8_t> CNCLibData::GetDiskTable() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_vDisk;
}
uint32_t CNCLibData::GetEncChnNum() const { return GetEncChnCount(); }
uint32_t CNCLibData::GetDecChnNum() const { return GetDecChnCount(); }
uint32_t CNCLibData::GetRecParamNum() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_dwRecParamNum;
}
uint32_t CNCLibData::GetDiskTableLen() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint32_t)m_vDisk.size();
}
uint32_t CNCLibData::GetPartitionTableLen() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint32_t)m_vPartition.size();
}
uint32_t CNCLibData::GetGroupTableLen() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return (uint32_t)m_vGroup.size();
}
void CNCLibData::GetCropParam(uint32_t out[4]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(out, m_adwCrop, sizeof(m_adwCrop));
}

int CNCLibData::GetDvsInfo(uint8_t devId, TDevInfo* out, uint32_t* online) const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return CopyDevInfo(FindDevEntry(m_atEnc, m_dwEncNum, devId), out, online);
}

int CNCLibData::GetDecInfo(uint8_t devId, TDevInfo* out, uint32_t* online) const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return CopyDevInfo(FindDevEntry(m_pDec.get(), m_dwDecNum, devId), out, online);
}

int CNCLibData::GetRecParamByIndex(uint32_t index, uint8_t out[NCLIB_RECPARAM_ITEM]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    size_t off = (size_t)index * NCLIB_RECPARAM_ITEM;
    if (index >= m_dwRecParamNum || off + NCLIB_RECPARAM_ITEM > m_vRecParam.size()) return 0;
    memcpy(out, &m_vRecParam[off], NCLIB_RECPARAM_ITEM);
    return 1;
}

int CNCLibData::FindRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (size_t off = 0; off + NCLIB_RECPARAM_ITEM <= m_vRecParam.size(); off += NCLIB_RECPARAM_ITEM) {
        if (m_vRecParam[off] == dvsId && m_vRecParam[off + 1] == chnId && dvsId) {
            memcpy(out, &m_vRecParam[off], NCLIB_RECPARAM_ITEM);
            return 1;
        }
    }
    return 0;
}

int CNCLibData::GetRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) {
    if (FindRecParam(dvsId, chnId, out)) return 1;
    // In the library's task a synchronous request would wait for a reply that only this
    // same task can deliver: it would block every NVR for the whole wait.
    if (m_pOwner && m_pOwner->OnLibraryTask()) {
        NcLogWarning("GetRecParam(%d,%d): not cached; not fetched inside the library task.\n", dvsId, chnId);
        return 0;
    }
    if (!m_pOwner) return 0;
    uint8_t entry[NCLIB_RECPARAM_ITEM] = {};
    int rc = g_pfnRecParamFetch ? g_pfnRecParamFetch(m_pOwner, dvsId, chnId, entry)
                                : m_pOwner->FetchRecParam(dvsId, chnId, entry);
    if (rc != 0) {
        NcLogError("NCLIB: 同步获取数据失败!\n");
        return 0;
    }
    memcpy(out, entry, NCLIB_RECPARAM_ITEM);
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_vRecParam.empty()) m_vRecParam.assign(NCLIB_MAX_RECPARAM * NCLIB_RECPARAM_ITEM, 0);
    for (size_t off = 0; off < m_vRecParam.size(); off += NCLIB_RECPARAM_ITEM) {
        if (m_vRecParam[off] == 0) {
            memcpy(&m_vRecParam[off], entry, NCLIB_RECPARAM_ITEM);
            break;
        }
    }
    return 1;
}

int CNCLibData::GetEncChnByNo(uint8_t chnNo, uint8_t out[NCLIB_ENCCHN_ITEM]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_mapChnNo.find(chnNo);
    if (it == m_mapChnNo.end() || (size_t)(it->second + 1) * NCLIB_ENCCHN_ITEM > m_vEncChn.size()) return 0;
    memcpy(out, &m_vEncChn[it->second * NCLIB_ENCCHN_ITEM], NCLIB_ENCCHN_ITEM);
    return 1;
}

int CNCLibData::GetDecChnByNo(uint8_t decChnNo, uint8_t out[NCLIB_DECCHN_ITEM]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (size_t off = 0; off + NCLIB_DECCHN_ITEM <= m_vDecChn.size(); off += NCLIB_DECCHN_ITEM) {
        if (m_vDecChn[off + 74] == decChnNo) {
            memcpy(out, &m_vDecChn[off], NCLIB_DECCHN_ITEM);
            return 1;
        }
    }
    return 0;
}

std::vector<uint8_t> CNCLibData::GetAllEncChn() const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return {};
    std::lock_guard<std::mutex> g(m_mutex);
    return m_vEncChn;
}

std::vector<uint8_t> CNCLibData::GetAllDecChn() const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return {};
    std::lock_guard<std::mutex> g(m_mutex);
    return m_vDecChn;
}

int CNCLibData::GetChnState(const TNcDevEntry* list, uint32_t count, uint8_t chnIdx, uint8_t devId,
                            TChnInfo* out) const {
    // The table has 16 channels; a larger index would read past the device's entry.
    if (chnIdx >= NCLIB_MAX_CHN_STATE) return 0;
    for (uint32_t i = 0; i < count; i++) {
        if (devId && list[i].tInfo.tDevNo.byDevId == devId) {
            if (out) *out = list[i].tChnList.aChnInfo[chnIdx];
            break;
        }
    }
    return 1;
}

int CNCLibData::GetEncChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return GetChnState(m_atEnc, m_dwEncNum, chnIdx, devId, out);
}

int CNCLibData::GetDecChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);  // the decoder form takes the encoder channels' hook
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return GetChnState(m_pDec.get(), m_dwDecNum, chnIdx, devId, out);
}

int CNCLibData::GetEncChnStateByIndex(uint32_t index, TChnInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_ENCCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if ((size_t)(index + 1) * NCLIB_ENCCHN_ITEM > m_vEncChn.size()) return 0;
    const uint8_t* item = &m_vEncChn[index * NCLIB_ENCCHN_ITEM];
    return GetChnState(m_atEnc, m_dwEncNum, item[5], item[0], out);
}

int CNCLibData::GetDecChnStateByIndex(uint32_t index, TChnInfo* out) const {
    CNcSectionHook hook(*this, NCSEC_DECCHN);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    if ((size_t)(index + 1) * NCLIB_DECCHN_ITEM > m_vDecChn.size()) return 0;
    const uint8_t* item = &m_vDecChn[index * NCLIB_DECCHN_ITEM];
    return GetChnState(m_pDec.get(), m_dwDecNum, item[5], item[0], out);
}

namespace {
int FindChnList(const TNcDevEntry* list, uint32_t count, uint8_t devId, TDevChnList* out) {
    for (uint32_t i = 0; i < count; i++) {
        if (devId && list[i].tInfo.tDevNo.byDevId == devId) {
            if (out) CopyDevChnList(out, list[i].tChnList);
            return 1;
        }
    }
    return 0;
}

bool HasIdentityBytes(const char* guid) {
    for (uint32_t i = 4; i < NCLIB_GUID_LEN; i++)
        if (guid[i]) return true;
    return false;
}
}  // namespace

int CNCLibData::GetDvsChnList(uint8_t devId, TDevChnList* out) const {
    CNcSectionHook hook(*this, NCSEC_ENC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return FindChnList(m_atEnc, m_dwEncNum, devId, out);
}

int CNCLibData::GetDecChnList(uint8_t devId, TDevChnList* out) const {
    CNcSectionHook hook(*this, NCSEC_DEC);
    if (!hook) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return FindChnList(m_pDec.get(), m_dwDecNum, devId, out);
}

int CNCLibData::FindDevByGuid(uint8_t out[2], const char guid[NCLIB_GUID_LEN], uint32_t ip) const {
    if (!guid) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    const TDevInfo* hit = nullptr;
    for (uint32_t i = 0; i < m_dwEncNum && !hit; i++) {
        const TDevInfo& d = m_atEnc[i].tInfo;
        if (memcmp(d.achGuid, guid, NCLIB_GUID_LEN) != 0) continue;
        if (HasIdentityBytes(d.achGuid) || d.dwIpAddr == ip) hit = &d;
    }
    for (uint32_t i = 0; i < m_dwDecNum && !hit; i++) {
        const TDevInfo& d = m_pDec[i].tInfo;
        if (memcmp(d.achGuid, guid, NCLIB_GUID_LEN) == 0 && HasIdentityBytes(d.achGuid)) hit = &d;
    }
    if (!hit) return 0;
    out[0] = hit->tDevNo.byDevId;
    out[1] = hit->tDevNo.byDevType;
    return 1;
}
