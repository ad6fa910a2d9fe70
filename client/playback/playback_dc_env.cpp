#include "client/playback/playback_dc_env.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>

#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"

namespace {

constexpr size_t kChnNameAt = 26, kChnNameLen = 32;
constexpr uint16_t kPlaybackRight = 4;
// The play channel whose receive address takes the record download.
constexpr int kDownloadPlayChn = 1;

std::string Folder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

CNcNvrData* CPlaybackDataCenterEnv::Nvr(uint8_t nvr) const {
    return m_pDc && nvr >= 1 && nvr <= 128 ? m_pDc->GetNvrData(nvr) : nullptr;
}

CNCLibData* CPlaybackDataCenterEnv::Lib(uint8_t nvr) const {
    CNcNvrData* d = Nvr(nvr);
    return d ? d->GetLibData() : nullptr;
}

bool CPlaybackDataCenterEnv::CropMargins(uint8_t nvr, int out[4]) {
    CNCLibData* lib = Lib(nvr);
    uint32_t crop[4] = {};
    if (lib) lib->GetCropParam(crop);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<int32_t>(crop[i]);
    return lib != nullptr;
}

INVRRecord* CPlaybackDataCenterEnv::Record(uint8_t nvr) {
    CNcNvrData* d = Nvr(nvr);
    IManagerDisp* m = d && d->GetLibData() ? d->GetManagerDisp() : nullptr;
    return m ? m->GetNVRRecord() : nullptr;
}

uint16_t CPlaybackDataCenterEnv::NvrVersion(uint8_t nvr) {
    CNCLibData* lib = Lib(nvr);
    return lib ? lib->GetNvrVersion() : 0;
}

int CPlaybackDataCenterEnv::TimeZoneBias(uint8_t nvr) {
    CNCLibData* lib = Lib(nvr);
    return lib ? lib->GetTimeZoneBias() : 0;
}

bool CPlaybackDataCenterEnv::CheckChnRight(uint8_t nvr, uint8_t chnType, uint8_t chn) {
    return m_pDc && m_pDc->CheckNvrChnPri(nvr, chnType, chn, kPlaybackRight, true);
}

bool CPlaybackDataCenterEnv::HasChnRight(uint8_t nvr, uint8_t chnType, uint8_t chn) {
    return m_pDc && m_pDc->CheckNvrChnPri(nvr, chnType, chn, kPlaybackRight, false);
}

bool CPlaybackDataCenterEnv::CheckNvrRight(uint8_t nvr, uint16_t right) {
    return m_pDc && m_pDc->CheckNvrPri(true, nvr, right);
}

bool CPlaybackDataCenterEnv::PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) {
    // The port-table entry as the target half of a play request: the connection byte and
    // the kinds 4 and 3 as the device, valid, the entry's channel, the receive address at
    // byte 8 and the first receive port at byte 12. Versions below 5120 have 24 entries.
    CNCLibData* lib = Lib(nvr);
    TNcChnPort port{};
    if (!lib || playChn < 0 || !lib->GetChnMediaAddr(static_cast<uint32_t>(playChn), &port)) return false;
    std::memset(out, 0, 16);
    out[0] = port.byConnByte;
    out[1] = port.byFour;
    out[2] = port.byThree;
    out[4] = 1;
    out[5] = port.byChannel;
    std::memcpy(out + 8, &port.dwLocalIp, 4);
    std::memcpy(out + 12, &port.wFirstPort, 2);
    return true;
}

void CPlaybackDataCenterEnv::ShowMessage(const std::string& text) {
    if (m_tHooks.fnShowMessage) m_tHooks.fnShowMessage(text);
}

void CPlaybackDataCenterEnv::ShowMessageBox(const std::string& text, const std::string& caption) {
    if (m_tHooks.fnShowMessageBox)
        m_tHooks.fnShowMessageBox(text, caption);
    else
        ShowMessage(text);
}

void CPlaybackDataCenterEnv::ShowErrorBox(const std::string& text) {
    if (m_tHooks.fnShowErrorBox)
        m_tHooks.fnShowErrorBox(text);
    else
        ShowMessage(text);
}

bool CPlaybackDataCenterEnv::AskQuestion(const std::string& text, const std::string& caption) {
    return !m_tHooks.fnAskQuestion || m_tHooks.fnAskQuestion(text, caption);
}

std::string CPlaybackDataCenterEnv::ResultText(uint32_t code) {
    return m_tHooks.fnResultText ? m_tHooks.fnResultText(code) : IPlaybackTabEnv::ResultText(code);
}

bool CPlaybackDataCenterEnv::AskLowSpace() { return m_tHooks.fnAskLowSpace && m_tHooks.fnAskLowSpace(); }

bool CPlaybackDataCenterEnv::AutoDownloadOn() { return m_pDc && m_pDc->Database(); }

void CPlaybackDataCenterEnv::AddRecAutoDownload(uint8_t nvr, uint8_t dev, uint32_t start, uint32_t end,
                                                uint32_t finished) {
    if (AutoDownloadOn()) NcDataAddRecAutoDownload(nvr, dev, start, end, finished);
}

CPlaybackDataCenterEnv::~CPlaybackDataCenterEnv() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> g(m_portLock);
        for (auto& [nvr, a] : m_mapAsking) threads.push_back(std::move(a.cThread));
    }
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
}

namespace {
constexpr int kBusyRetries = 3;
constexpr int kBusyRetryMs = 200;
}  // namespace

uint64_t CPlaybackDataCenterEnv::ConnectionKey(uint8_t nvr, uint16_t* connPort) const {
    CNCLibData* lib = Lib(nvr);
    TNcConInfo info{};
    if (!lib || !lib->GetConnInfo(&info)) return 0;
    if (connPort) *connPort = info.wPort;
    return (uint64_t)(uintptr_t)lib << 16 ^ info.dwConnectCount;
}

uint16_t CPlaybackDataCenterEnv::SenderPort(uint8_t nvr, uint16_t connPort) {
    const uint64_t conn = ConnectionKey(nvr, nullptr);
    {
        std::lock_guard<std::mutex> g(m_portLock);
        auto it = m_mapSenderPort.find(nvr);
        if (conn && it != m_mapSenderPort.end() && it->second.qwConn == conn) return it->second.wPort;
    }
    bool answered = false;
    const uint16_t port = AskSenderPort(nvr, connPort, &answered);
    std::lock_guard<std::mutex> g(m_portLock);
    if (conn && answered) m_mapSenderPort[nvr] = {conn, port};
    return port;
}

bool CPlaybackDataCenterEnv::DownloadNvrKnown(uint8_t nvr, std::function<void()> whenKnown) {
    uint16_t connPort = 0;
    const uint64_t conn = ConnectionKey(nvr, &connPort);
    if (!conn) return true;  // no NVR to ask: DownloadNvr says so at once
    std::lock_guard<std::mutex> g(m_portLock);
    auto it = m_mapSenderPort.find(nvr);
    if (it != m_mapSenderPort.end() && it->second.qwConn == conn) return true;
    TAsking& asking = m_mapAsking[nvr];
    asking.vecWhenKnown.push_back(std::move(whenKnown));
    if (asking.cThread.joinable() && !asking.bDone) return false;  // the lookup under way tells it too
    // An earlier lookup has ended (its answer was for another connection): it takes the lock no more.
    if (asking.cThread.joinable()) asking.cThread.join();
    asking.bDone = false;
    asking.cThread = std::thread([this, nvr, conn, connPort] {
        // A dispatcher busy with another caller's request is asked again a few times; what
        // it then answers (or the connection's port) holds for the connection.
        bool answered = false;
        uint16_t port = AskSenderPort(nvr, connPort, &answered);
        for (int i = 0; i < kBusyRetries && !answered && ConnectionKey(nvr, nullptr) == conn; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMs));
            port = AskSenderPort(nvr, connPort, &answered);
        }
        std::vector<std::function<void()>> tell;
        {
            std::lock_guard<std::mutex> lk(m_portLock);
            m_mapSenderPort[nvr] = {conn, port};
            TAsking& a = m_mapAsking[nvr];
            tell.swap(a.vecWhenKnown);
            a.bDone = true;
        }
        for (auto& fn : tell)
            if (fn) fn();
    });
    return false;
}

uint16_t CPlaybackDataCenterEnv::AskSenderPort(uint8_t nvr, uint16_t connPort, bool* answered) const {
    // The NVR names its record sender's port in settings block 13 (u32 at byte 12), else
    // its client port record does; an NVR that answers neither is reached on its own port.
    CNcNvrData* d = Nvr(nvr);
    IManagerDisp* m = d ? d->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    uint8_t portRec[6] = {};
    const int rc = disp ? disp->GetNcConPortInfo30(portRec) : NCLIB_ERROR;
    // Only a dispatcher busy with another request (or none at all) leaves the question open.
    *answered = disp && rc != NCLIB_ERROR;
    if (rc != 0) return connPort;
    uint8_t block[16] = {};
    disp->GetSystemParam(13, block, sizeof block);
    uint32_t blockPort = 0;
    std::memcpy(&blockPort, block + 12, 4);
    if (blockPort) return static_cast<uint16_t>(blockPort);
    uint16_t p = 0;
    std::memcpy(&p, portRec, 2);
    return p ? p : connPort;
}

bool CPlaybackDataCenterEnv::DownloadNvr(uint8_t nvr, uint8_t chnType, uint8_t chn, TDownloadNvr* out) {
    CNCLibData* lib = Lib(nvr);
    if (!lib) return false;
    // The receive address of play channel 1.
    uint8_t rec[16];
    if (!PlayChnRecord(nvr, kDownloadPlayChn, rec)) return false;
    std::memcpy(&out->dwLocalIp, rec + 8, 4);
    std::memcpy(&out->wLocalPort, rec + 12, 2);
    TNcConInfo info{};
    if (!lib->GetConnInfo(&info)) return false;
    out->dwNvrIp = info.dwNVRIP;
    out->wNvrPort = SenderPort(nvr, info.wPort);
    TDevInfo dev;
    if (lib->GetDvsBaseInfo(chnType, &dev))
        out->strDeviceName.assign(dev.achAlias, strnlen(dev.achAlias, sizeof dev.achAlias));
    out->strChannelName = CameraName(nvr, chnType, chn);
    out->nTimeBias = lib->GetTimeZoneBias();
    out->dwSenderShift = RecordSenderShift(*lib);
    // Behind a forwarding proxy the files come through the proxy's relay of the receive
    // port of play channel 1 (the first of that channel's four ports).
    TNcSock5Block proxy{};
    if (lib->GetConnProxyBlock(&proxy) == 1 && proxy.dwUseProxy) {
        uint16_t relay[4] = {};
        lib->GetChnRelayPorts(kDownloadPlayChn, relay);
        out->dwProxyIp = proxy.dwProxyIp;
        out->wProxyPort = relay[0];
    }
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
    CNCLibData* lib = Lib(nvr);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!lib || !lib->GetEncChnInfo(chn, chnType, rec)) return std::string();
    const char* name = reinterpret_cast<const char*>(rec + kChnNameAt);
    return std::string(name, strnlen(name, kChnNameLen));
}

std::string CPlaybackDataCenterEnv::NvrName(uint8_t nvr) {
    CNcNvrData* d = Nvr(nvr);
    return d ? std::string(d->NvrName, strnlen(d->NvrName, sizeof d->NvrName)) : std::string();
}

std::unique_ptr<IPlaybackTabEnv> CreatePlaybackTabEnv(CNcLocalDataCenter* dc, TPlaybackEnvHooks hooks) {
    return std::make_unique<CPlaybackDataCenterEnv>(dc, std::move(hooks));
}
