#include "client/playback/playback_dc_env.h"

#include <sys/stat.h>

#include <cstring>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/manager_disp.h"
#include "nvrlink/core/nclib_data.h"

namespace {

constexpr size_t kChnNameAt = 26, kChnNameLen = 32;

std::string Folder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

CNcNvrData* CPlaybackDataCenterEnv::Nvr(uint8_t nvr) const {
    return m_pDc && nvr >= 1 && nvr <= 128 ? m_pDc->GetNvrData(nvr) : nullptr;
}

INVRRecord* CPlaybackDataCenterEnv::Record(uint8_t nvr) {
    CNcNvrData* d = Nvr(nvr);
    IManagerDisp* m = d ? d->GetManagerDisp() : nullptr;
    return m ? m->GetNVRRecord() : nullptr;
}

uint16_t CPlaybackDataCenterEnv::NvrVersion(uint8_t nvr) {
    CNcNvrData* d = Nvr(nvr);
    CNCLibData* lib = d ? d->GetLibData() : nullptr;
    return lib ? lib->GetNvrVersion() : 0;
}

int CPlaybackDataCenterEnv::TimeZoneBias(uint8_t nvr) {
    CNcNvrData* d = Nvr(nvr);
    CNCLibData* lib = d ? d->GetLibData() : nullptr;
    return lib ? lib->GetTimeZoneBias() : 0;
}

bool CPlaybackDataCenterEnv::CheckChnRight(uint8_t nvr, uint8_t chnType, uint8_t chn) {
    return m_pDc && m_pDc->CheckNvrChnPri(nvr, chnType, chn, 4, true);
}

uint32_t CPlaybackDataCenterEnv::LocalIp(uint8_t nvr) const {
    CNcNvrData* d = Nvr(nvr);
    CNCLibData* lib = d ? d->GetLibData() : nullptr;
    TNcConInfo info{};
    return lib && lib->GetConnInfo(&info) == 0 ? info.dwLocalIp : 0;
}

bool CPlaybackDataCenterEnv::PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) {
    std::memset(out, 0, 16);
    if (!Nvr(nvr) || playChn < 0 || (NvrVersion(nvr) < 5120 && playChn > 23)) return false;
    const uint32_t port = m_wPortBase + 4u * static_cast<uint32_t>(playChn);
    if (port > 65532) return false;
    const uint32_t ip = LocalIp(nvr);
    const uint16_t p = static_cast<uint16_t>(port);
    std::memcpy(out + 8, &ip, 4);
    std::memcpy(out + 12, &p, 2);
    return true;
}

bool CPlaybackDataCenterEnv::DownloadNvr(uint8_t nvr, uint8_t chnType, uint8_t chn, TDownloadNvr* out) {
    CNcNvrData* d = Nvr(nvr);
    CNCLibData* lib = d ? d->GetLibData() : nullptr;
    if (!lib) return false;
    uint8_t rec[16];
    if (!PlayChnRecord(nvr, 1, rec)) return false;
    std::memcpy(&out->dwLocalIp, rec + 8, 4);
    std::memcpy(&out->wLocalPort, rec + 12, 2);
    TNcConInfo info{};
    if (lib->GetConnInfo(&info) != 0) return false;
    out->dwNvrIp = info.dwNVRIP;
    // The NVR's record sender listens on the NVR's own port unless its settings name another.
    out->wNvrPort = info.wPort;
    TDevInfo dev;
    if (lib->GetDvsBaseInfo(chnType, &dev)) out->strDeviceName.assign(dev.achAlias, strnlen(dev.achAlias, sizeof dev.achAlias));
    out->strChannelName = CameraName(nvr, chnType, chn);
    out->nTimeBias = lib->GetTimeZoneBias();
    return true;
}

bool CPlaybackDataCenterEnv::NvrAccount(uint8_t nvr, std::string* user, std::string* password) {
    CNcNvrData* d = Nvr(nvr);
    if (!d) return false;
    user->assign(d->NvrUserName, strnlen(d->NvrUserName, sizeof d->NvrUserName));
    password->assign(d->NvrPwd, strnlen(d->NvrPwd, sizeof d->NvrPwd));
    return true;
}

std::string CPlaybackDataCenterEnv::RecPath() {
    char path[260] = {};
    return m_pDc && m_pDc->GetRecPath(path) ? Folder(path) : std::string();
}

std::string CPlaybackDataCenterEnv::PicPath() {
    char path[260] = {};
    if (!m_pDc || !m_pDc->GetPicPath(path) || !*path) return std::string();
    const std::string folder = Folder(path);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 && mkdir(folder.c_str(), 0755) != 0) return std::string();
    return folder;
}

std::string CPlaybackDataCenterEnv::CameraName(uint8_t nvr, uint8_t chnType, uint8_t chn) {
    CNcNvrData* d = Nvr(nvr);
    CNCLibData* lib = d ? d->GetLibData() : nullptr;
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!lib || !lib->GetEncChnInfo(chn, chnType, rec)) return std::string();
    const char* name = reinterpret_cast<const char*>(rec + kChnNameAt);
    return std::string(name, strnlen(name, kChnNameLen));
}
