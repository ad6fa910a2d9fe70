#include "sdk/source/dvs_param_rules.h"

#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/records/sdk_devset_records.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {

using namespace NORV_RECSDK;

constexpr size_t kProtocolLen = 32;
constexpr uint32_t kBody = 1024;
constexpr uint16_t kFirstFullItemVersion = 12822;  // items 8, 10 and 11 in their full form
constexpr uint32_t kOldVideoItem = 65;
constexpr uint32_t kOldAudioItem = 15;
constexpr size_t kMaxSerial = 7, kMaxCameras = 16, kMaxVideo = 7;
constexpr uint32_t kMaxChoices = 32;
constexpr uint16_t kFirstResolutionVersion = 12821;
constexpr int kErrOldNvr = 60155;

bool TextIs(const char* text, const char* want) { return strncmp(text, want, kProtocolLen + 1) == 0; }
std::string Protocol(const TDvsDevice& d) {
    return std::string(d.tInfo.achTypeName, strnlen(d.tInfo.achTypeName, kProtocolLen));
}

bool InList(const TDvsDevice& d, char which) {
    const std::string p = Protocol(d);
    for (const std::string& m : DvsModelList(which)) {
        if (m.empty()) continue;
        if ((which == 'A' && p.find(m) != std::string::npos) || (which == 'B' && p.compare(0, m.size(), m) == 0) ||
            ((which == 'C' || which == 'D') && p == m))
            return true;
    }
    return false;
}

void Copy(uint8_t* to, const uint8_t* from, size_t n) { memcpy(to, from, n); }

// ---- readers ----

int ReadBasic(CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    uint8_t i0[119] = {};
    if (int rc = io.Read(0, 0, i0, sizeof(i0), "获取TDevBaseCfg参数失败")) return rc;
    const bool onvif = dev.IsOnvif();
    const uint16_t ver = dev.wNvrVersion;
    if (onvif && dev.bHasChn0) {
        r[0] = 1;
        Copy(r + 275, dev.abyChn0 + 26, 32);
        r[307] = dev.abyChn0[58];
    }
    if (!onvif && ver >= 12812) {
        uint8_t i29[903] = {};
        if (int rc = io.Read(29, 0, i29, sizeof(i29), "获取TDevBaseCfgNew参数失败")) return rc;
        Copy(r + 112, i29 + 258, 128);
        r[240] = i29[386];
        r[1] = 1;
    }
    if (ver <= 12810 || !onvif) {
        r[2] = r[3] = r[4] = 1;
        r[8] = i0[5];
        r[9] = i0[6];
        Copy(r + 43, i0 + 44, 2);
    }
    if (ver >= 12813 && onvif) {
        uint8_t i30[12] = {};
        if (int rc = io.Read(30, 0, i30, sizeof(i30), "获取TCameraParamExt参数失败")) return rc;
        if (dev.EntryByte(127) & 1) {
            r[241] = i30[0];
            r[7] = 1;
        }
    }
    Copy(r + 10, i0 + 9, 32);
    r[42] = i0[41];
    Copy(r + 242, reinterpret_cast<const uint8_t*>(dev.tInfo.achTypeName), 32);
    r[274] = dev.EntryByte(45);
    Copy(r + 45, i0 + 46, 64);
    r[109] = i0[110];
    return 0;
}

int ReadNet(CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    r[0] = r[1] = r[2] = (!dev.IsOnvif() || dev.wNvrVersion < 12811) ? 1 : 0;
    std::vector<uint8_t> v(971);
    if (int rc = io.Read(2, 0, v.data(), 971, "获取TDevNetCfg参数失败")) return rc;
    r[3] = v[965];
    Copy(r + 4, &v[0], 20);
    Copy(r + 24, &v[541], 4);
    Copy(r + 28, &v[120], 4);
    Copy(r + 32, &v[804], 88);
    return 0;
}

int ReadAudio(CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    if (dev.wNvrVersion < 10243) {
        uint8_t v[11] = {};
        if (int rc = io.Read(11, 0, v, sizeof(v), "获取TAudioEncParamsR1参数失败")) return rc;
        Copy(r + 5, v, 11);
    } else {
        uint8_t v[39] = {};
        if (int rc = io.Read(11, 0, v, sizeof(v), "获取TAudioEncParams参数失败")) return rc;
        r[5] = v[0];
        Copy(r + 6, v + 4, 12);  // bytes 6-17 from item bytes 4-15
        Copy(r + 18, v + 16, 2);
    }
    r[0] = r[1] = r[2] = dev.IsOnvif() ? 0 : 1;
    r[3] = 0;
    r[4] = dev.IsSpecialMake() ? 0 : 1;
    return 0;
}

int ReadSerial(CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    // A device with more ports than the record holds: the surplus is left out.
    const uint8_t n = static_cast<uint8_t>(std::min<size_t>(dev.SerialCount(), kMaxSerial));
    r[0] = n;
    for (uint8_t i = 0; i < n; i++) {
        uint8_t v[23] = {};
        if (int rc = io.Read(3, i, v, sizeof(v), "获取TSerialPortParam参数失败")) return rc;
        Copy(r + 1 + 6 * i, v, 6);
    }
    return 0;
}

int ReadDome(CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    const uint8_t n = static_cast<uint8_t>(std::min<size_t>(dev.CameraCount(), kMaxCameras));
    r[1] = n;
    r[2] = dev.SerialCount();
    r[0] = InList(dev, 'A') ? 0 : 1;
    for (uint8_t i = 0; i < n; i++) {
        std::vector<uint8_t> v(642);
        if (int rc = io.Read(23, i, v.data(), 642, "获取TDvsChnCameraParam参数失败")) return rc;
        const size_t c = 18 + 39u * i;
        uint8_t* e = r + 3 + 36 * i;
        e[0] = v[c];
        e[1] = v[c + 2];
        e[2] = v[c + 3];
        Copy(e + 3, &v[c + 6], 32);
        e[35] = v[c + 38];
    }
    return 0;
}

int ReadVideo(int type, CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    const bool onvif = dev.IsOnvif(), special = dev.IsSpecialMake();
    const uint16_t ver = dev.wNvrVersion;
    const uint8_t n = static_cast<uint8_t>(std::min<size_t>(dev.VideoCount(), kMaxVideo));
    r[5] = n;
    r[3] = InList(dev, 'B') ? 1 : 0;
    if (type == 6) {
        r[0] = onvif ? 0 : 1;
        r[2] = onvif ? 1 : 0;
        r[1] = 0;
        r[4] = InList(dev, 'C') ? 0 : 1;
    } else {
        r[0] = (onvif && ver >= 12811) ? 0 : 1;
    }
    for (uint8_t i = 0; i < n; i++) {
        uint8_t v[70] = {};
        if (int rc = io.Read(type == 6 ? 8 : 10, i, v, sizeof(v), "获取TVideoEncParams参数失败")) return rc;
        uint8_t* e = r + 6 + 83 * i;
        e[8] = v[0];
        e[9] = v[9];
        Copy(e + 10, v + 1, 4);  // two 16-bit values
        e[14] = v[5];
        e[15] = v[6];
        e[16] = v[7];
        e[17] = v[59] ? v[59] : (special ? 30 : 25);
        Copy(e + 31, v + 18, 4);
        e[35] = v[22];
        Copy(e + 36, v + 23, 32);
        Copy(e + 68, v + 55, 2);
        e[70] = v[57];
        if (type == 6) {
            e[18] = v[13];
            e[19] = v[14];
            e[20] = v[15];
            e[21] = v[58];
            if (ver > 7682 && !dev.bOldModel) {
                uint8_t w[8] = {};
                if (int rc = io.Read(28, i, w, sizeof(w), "获取TDvsParamExt参数失败")) return rc;
                e[22] = w[0];
            }
        }
        if (onvif && (type == 6 || ver > 12810)) {
            const uint32_t a = LoadBe32(v + 60);
            r[2] = a ? 1 : 0;
            if (a) {
                StoreLe32(e + 23, a);
                StoreLe32(e + 27, static_cast<uint32_t>(v[64]) * 256 + v[65]);
            }
        }
        uint8_t x[12] = {};
        if (int rc = io.Read(30, i, x, sizeof(x), "获取TCameraParamExt参数失败")) return rc;
        Copy(e + 71, x, 12);
        if (type != 6) continue;
        e[0] = e[1] = e[2] = 255;
        e[4] = e[5] = e[6] = 0;
        if (onvif) {
            e[0] = dev.EntryByte(139);
            e[1] = dev.EntryByte(141);
            e[2] = dev.EntryByte(140);
            e[3] = dev.EntryByte(142);
        }
        e[7] = 1;
        e[3] = (v[57] & 0x06) ? 255 : 4;
        if (InList(dev, 'D')) {
            e[7] = 0;
            e[3] = 2;
            e[0] = 12;
            e[2] = 8;
            e[4] = e[6] = 0;
            if (e[18] >= 128) e[18] -= 128;
            if (e[20] >= 128) e[20] -= 128;
        }
    }
    return 0;
}

int ReadResolutions(int type, CDvsItems& io, const TDvsDevice& dev, uint8_t* r) {
    if (dev.wNvrVersion < kFirstResolutionVersion) return kErrOldNvr;
    for (uint8_t i = 0; i < dev.VideoCount(); i++) {
        std::vector<uint8_t> buf(kBody);
        if (int rc = io.Read(type == 8 ? 33 : 34, i, buf.data(), kBody, "获取DVS_CONFIG_VIDEOENC_HV参数失败\n"))
            return rc;
        const uint32_t choices = static_cast<uint32_t>(LoadLe16(buf.data())) - 1;
        StoreLe32(r + 330, choices);
        if (choices == 0 || choices > kMaxChoices) {
            LogEvent("获取DVS_CONFIG_VIDEOENC_HV参数  数目有误\n");
            return SDK_ERR_BAD_ARG;
        }
        Copy(r, &buf[2], 10 * (choices + 1));
    }
    return 0;
}

// ---- writers ----

// A failed send is kept as the task's error and the writer goes on.
void Sent(int rc, int* last, bool error) {
    if (rc == 0) return;
    *last = rc;
    if (error)
        LogError("设置参数失败");
    else
        LogEvent("设置设备参数失败");
}

int WriteBasic(CDvsItems& io, const uint8_t* rec) {
    int last = 0;
    uint8_t i0[119] = {};
    if (int rc = io.Read(0, 0, i0, sizeof(i0), "获取TDevBaseCfg参数失败")) return rc;
    if (rec[2]) i0[5] = rec[8];
    if (rec[3]) i0[6] = rec[9];
    if (rec[4]) Copy(i0 + 44, rec + 43, 2);
    Copy(i0 + 9, rec + 10, 32);
    i0[41] = rec[42];
    Sent(io.Send(0, 0, i0, sizeof(i0)), &last, true);
    if (rec[0]) {
        const char* alias = reinterpret_cast<const char*>(rec + 275);
        Sent(io.RenameChn0(alias, static_cast<uint32_t>(strnlen(alias, 32))), &last, true);
    }
    if (rec[1]) {
        uint8_t i29[903] = {};
        if (int rc = io.Read(29, 0, i29, sizeof(i29), "获取TDevBaseCfgNew参数失败")) return rc;
        Copy(i29 + 258, rec + 112, 128);
        i29[386] = rec[240];
        Sent(io.Send(29, 0, i29, sizeof(i29)), &last, true);
    }
    if (rec[7]) {
        uint8_t i30[12] = {};
        if (int rc = io.Read(30, 0, i30, sizeof(i30), "获取TCameraParamExt参数失败")) return rc;
        i30[0] = rec[241];
        Sent(io.Send(30, 0, i30, sizeof(i30)), &last, true);
    }
    return last;
}

int WriteNet(CDvsItems& io, const uint8_t* rec) {
    int last = 0;
    std::vector<uint8_t> v(971);
    if (int rc = io.Read(2, 0, v.data(), 971, "获取TDevNetCfg参数失败")) return rc;
    if (rec[0]) v[965] = rec[3];
    Copy(&v[0], rec + 4, 8);
    Copy(&v[541], rec + 24, 4);
    if (rec[1]) Copy(&v[120], rec + 28, 4);
    if (rec[2]) Copy(&v[804], rec + 32, 88);
    Sent(io.Send(2, 0, v.data(), 971), &last, true);
    return last;
}

int WriteAudio(CDvsItems& io, const TDvsDevice& dev, const uint8_t* rec) {
    int last = 0;
    if (dev.wNvrVersion < 10243) {
        Sent(io.Send(11, 0, rec + 5, 11), &last, false);
        return last;
    }
    uint8_t v[39] = {};
    StoreLe32(v, rec[5]);
    Copy(v + 4, rec + 6, 14);  // bytes 4-17 from record bytes 6-19
    Sent(io.Send(11, 0, v, sizeof(v)), &last, false);
    return last;
}

int WriteSerial(CDvsItems& io, const uint8_t* rec) {
    int last = 0;
    for (uint8_t i = 0; i < std::min<size_t>(rec[0], kMaxSerial); i++) {
        uint8_t v[23] = {};
        Copy(v, rec + 1 + 6 * i, 6);
        Sent(io.Send(3, i, v, sizeof(v)), &last, false);
    }
    return last;
}

int WriteDome(CDvsItems& io, const uint8_t* rec) {
    int last = 0;
    for (uint8_t i = 0; i < std::min<size_t>(rec[1], kMaxCameras); i++) {
        std::vector<uint8_t> v(642);
        if (int rc = io.Read(23, i, v.data(), 642, "获取TDvsChnCameraParam参数失败")) return rc;
        const size_t c = 18 + 39u * i;
        const uint8_t* e = rec + 3 + 36 * i;
        v[c] = e[0];
        v[c + 2] = e[1];
        v[c + 3] = e[2];
        Copy(&v[c + 6], e + 3, 32);
        v[c + 38] = e[35];
        Sent(io.Send(23, i, v.data(), 642), &last, false);
    }
    return last;
}

int WriteVideo(int type, CDvsItems& io, const TDvsDevice& dev, const uint8_t* rec) {
    int last = 0;
    const uint8_t item = type == 6 ? 8 : 10;
    for (uint8_t i = 0; i < std::min<size_t>(rec[5], kMaxVideo); i++) {
        uint8_t v[70] = {};
        if (int rc = io.Read(item, i, v, sizeof(v), "获取TVideoEncParams参数失败")) return rc;
        const uint8_t* e = rec + 6 + 83 * i;
        v[0] = e[8];
        v[9] = e[9];
        v[7] = e[16];
        Copy(v + 1, e + 10, 2);
        if (rec[0]) Copy(v + 3, e + 12, 2);
        if (rec[3]) {
            v[5] = e[14];
            v[6] = e[15];
        }
        if (type == 6) {
            v[13] = e[18];
            v[14] = e[19];
            v[15] = e[20];
            v[58] = e[21];
        }
        Sent(io.Send(item, i, v, sizeof(v)), &last, false);
        if (type != 6 || dev.wNvrVersion <= 7682 || dev.bOldModel) continue;
        uint8_t w[8] = {};
        if (int rc = io.Read(28, i, w, sizeof(w), "获取TDvsParamExt参数失败")) return rc;
        if (rec[1]) {
            w[0] = e[22];
            Sent(io.Send(28, i, w, sizeof(w)), &last, false);
        }
    }
    return last;
}

int WriteResolution(int type, CDvsItems& io, const TDvsDevice& dev, const uint8_t* rec) {
    if (dev.wNvrVersion < kFirstResolutionVersion) return kErrOldNvr;
    const uint8_t item = type == 8 ? 33 : 34;
    for (uint8_t i = 0; i < dev.VideoCount(); i++) {
        std::vector<uint8_t> buf(kBody);
        if (int rc = io.Read(item, i, buf.data(), kBody, "获取DVS_CONFIG_VIDEOENC_HV参数失败\n")) return rc;
        if (LoadLe16(buf.data()) == 0) {
            LogEvent("获取DVS_CONFIG_VIDEOENC_HV参数  数目有误\n");
            return SDK_ERR_BAD_ARG;
        }
        uint8_t want[10];
        Copy(want, rec, 10);
        Copy(want + 4, &buf[2 + 4], 4);
        if (memcmp(want, &buf[2], 10) == 0) return 0;  // already the current setting
        if (int rc = io.Send(item, i, want, sizeof(want))) {
            LogEvent("设置设备参数失败");
            return rc;
        }
    }
    return 0;
}

}  // namespace

size_t DvsSettingSize(int type) {
    switch (type) {
        case 1: return sizeof(TSDK_DeviceBasicSetting);
        case 2: return sizeof(TSDK_DeviceNetSetting);
        case 3: return sizeof(TSDK_DeviceAudioSetting);
        case 4: return sizeof(TSDK_DeviceSerialPortSetting);
        case 5: return sizeof(TSDK_DeviceDomeSetting);
        case 6:
        case 7: return sizeof(TSDK_DeviceVideoSetting);
        case 8:
        case 9: return sizeof(TSDK_ResolutionList);
        default: return 0;
    }
}

size_t DvsSettingWriteSize(int type) {
    return type == 8 || type == 9 ? sizeof(TSDK_ResolutionListItem) : DvsSettingSize(type);
}

bool TDvsDevice::IsOnvif() const { return TextIs(tInfo.achTypeName, "ONVIF"); }

bool TDvsDevice::IsSpecialMake() const {
    return TextIs(tInfo.achTypeName, "Zized ED-200 ezovov") || TextIs(tInfo.achTypeName, "VAZev-IDavudu") ||
           TextIs(tInfo.achTypeName, "VAD-700Avuvid");
}

uint8_t TDvsDevice::EntryByte(size_t at) const {
    if (at < sizeof(TDevInfo)) return reinterpret_cast<const uint8_t*>(&tInfo)[at];
    at -= sizeof(TDevInfo);
    return at < sizeof(tEntry.abyExtCap) ? tEntry.abyExtCap[at] : 0;
}

void DvsCapability(const TDvsDevice& dev, uint8_t out[7]) {
    const bool special = dev.IsSpecialMake(), onvif = dev.IsOnvif();
    out[0] = out[1] = special ? 0 : 1;
    out[2] = out[3] = dev.VideoCount() ? 1 : 0;
    out[4] = dev.EntryByte(117) ? 1 : 0;
    out[5] = (!special && dev.SerialCount() && !onvif) ? 1 : 0;
    out[6] = (!special && dev.CameraCount() && !onvif) ? 1 : 0;
}

void CDvsItems::Head(uint8_t index, uint8_t out[8]) const {
    memset(out, 0, 8);
    out[0] = m_rDev.byDevId;
    out[1] = 2;
    out[4] = 1;
    out[5] = index;
}

int CDvsItems::Read(uint8_t item, uint8_t index, void* buf, uint32_t size, const char* failMsg) {
    uint8_t head[8];
    Head(index, head);
    const int rc = m_pPu->GetDvsConfiguration(head, item, buf, size);
    if (rc != 0) LogEvent("%s", failMsg);
    return rc;
}

int CDvsItems::Send(uint8_t item, uint8_t index, const void* data, uint16_t len) {
    std::vector<uint8_t> body(kBody);
    Head(index, body.data());
    body[8] = item;
    StoreLe16(&body[9], len);
    const auto* d = static_cast<const uint8_t*>(data);
    const bool old = m_rDev.wNvrVersion < kFirstFullItemVersion;
    if (old && (item == 8 || item == 10)) {
        Copy(&body[11], d, kOldVideoItem);
    } else if (old && item == 11 && len >= 18) {
        body[11] = d[0];
        Copy(&body[12], d + 4, kOldAudioItem - 1);
    } else {
        Copy(&body[11], d, std::min<size_t>(len, kBody - 11));
    }
    const int rc = m_pPu->DvsSetConfig(body.data(), kBody);
    if (rc != 0) LogEvent("设置设备参数失败, 类型: %d\n", item);
    return rc;
}

int CDvsItems::RenameChn0(const char* alias, uint32_t len) {
    uint8_t head[8];
    Head(0, head);
    return m_pPu->RenameChnAlias(LoadLe32(head), LoadLe32(head + 4), alias, len);
}

int ReadDvsSetting(int type, CDvsItems& io, const TDvsDevice& dev, uint8_t* rec) {
    switch (type) {
        case 1: return ReadBasic(io, dev, rec);
        case 2: return ReadNet(io, dev, rec);
        case 3: return ReadAudio(io, dev, rec);
        case 4: return ReadSerial(io, dev, rec);
        case 5: return ReadDome(io, dev, rec);
        case 6:
        case 7: return ReadVideo(type, io, dev, rec);
        case 8:
        case 9: return ReadResolutions(type, io, dev, rec);
        default: LogError("前端设置无此类型"); return 0;
    }
}

int WriteDvsSetting(int type, CDvsItems& io, const TDvsDevice& dev, const uint8_t* rec) {
    switch (type) {
        case 1: return WriteBasic(io, rec);
        case 2: return WriteNet(io, rec);
        case 3: return WriteAudio(io, dev, rec);
        case 4: return WriteSerial(io, rec);
        case 5: return WriteDome(io, rec);
        case 6:
        case 7: return WriteVideo(type, io, dev, rec);
        case 8:
        case 9: return WriteResolution(type, io, dev, rec);
        default: LogError("前端设置无此类型"); return 0;
    }
}

std::vector<std::string> DvsModelList(char which) {
    const char name[] = {'R', 'E', 'C', 'S', 'D', 'K', '_', 'M', 'O',   'D',
                         'E', 'L', '_', 'L', 'I', 'S', 'T', '_', which, 0};
    std::vector<std::string> out;
    const char* v = getenv(name);
    if (!v) return out;
    std::string s(v);
    for (size_t at = 0; at <= s.size();) {
        size_t comma = s.find(',', at);
        if (comma == std::string::npos) comma = s.size();
        if (comma > at) out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

}  // namespace recsdk
