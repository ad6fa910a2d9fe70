// Play mode 1: an NVR's backup folder holds a record store of its own. The record engine is
// started inside the player on that folder, its player reads the backed-up channel and span,
// and its RTP packs are relayed over loopback UDP to the decoder's receive ports.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "compat/win32/win32.h"
#include "recplayer/app/backup_folder_name.h"
#include "recplayer/app/local_play_context.h"
#include "recplayer/engine/rps/rps.h"

namespace {

constexpr u16 kOk = 0;
constexpr u16 kErrNoDecoder = 10037;
constexpr u16 kErrBackup = 10038;
// The backup starts ten seconds before the time its name gives.
constexpr u32 kStartLead = 10;
constexpr u32 kNoTime = 0xFFFFFFFF;
constexpr uint16_t kRemovalDeferred = 9039;
constexpr uint32_t kMaxRecords = 4096;
constexpr uint32_t kAlignSize = 4096;
constexpr uint32_t kFolderOfFiles = 1, kReadOnly = 2;

// The store and the record/play service start once and stay for the program's life.
bool g_bStoreStarted = false;
bool g_bServiceStarted = false;
uint8_t g_byStoreId = 0;
// The window that hears the backup's play time (the rps player's task posts to it).
std::atomic<HWND> g_hRecTimeWnd{nullptr};

// Sends the packs of one part of a frame: in version 0 each pack sits in a slot of
// `slot` bytes behind its length word, otherwise each follows the one before.
void SendPacks(int fd, const sockaddr_in& to, const uint8_t* buf, uint32_t len, uint16_t packs, uint16_t slot,
               bool slotted) {
    uint32_t pos = 0;
    for (uint16_t i = 0; buf && i < packs && pos + 4 <= len; ++i) {
        uint32_t n = 0;
        memcpy(&n, buf + pos, 4);
        if (n > len - pos - 4 || (slotted && n + 4 > slot)) break;
        sendto(fd, buf + pos + 4, n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        pos += slotted ? slot : 4 + n;
    }
}

void OnRecordPlayProgress(uint32_t, int32_t, uint32_t time) {
    if (HWND wnd = g_hRecTimeWnd.load()) PostMessageA(wnd, WM_PLAYER_RECTIME, 1, LPARAM(time == kNoTime ? 0 : time));
}

void OnPlayException(uint32_t, int32_t, uint32_t) {}

sockaddr_in Loopback(u16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool PortFree(u16 port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a = Loopback(port);
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Four free loopback ports in a row from an even one: video RTP and RTCP, audio RTP and RTCP.
u16 FreePortQuad() {
    for (int tries = 0; tries < 64; ++tries) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return 0;
        sockaddr_in a = Loopback(0);
        socklen_t len = sizeof a;
        const bool got = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                         getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        close(fd);
        if (!got) return 0;
        const u16 base = u16(ntohs(a.sin_port) & ~1u);
        if (base < 1024 || base > 65530) continue;
        bool free = true;
        for (u16 p = base; p < base + 4 && free; ++p) free = PortFree(p);
        if (free) return base;
    }
    return 0;
}

// Ends the record/play service's tasks and the store when the program ends; made after the
// service has started, so it goes before the service's own state.
struct TEngineCloser {
    ~TEngineCloser() {
        RPSQuit();
        if (g_bStoreStarted) rpdata2_exit(g_byStoreId);
    }
};

}  // namespace

bool StartRecordPlayService() {
    if (g_bServiceStarted) return true;
    RPInitParam ip;
    ip.m_bIsTarn5 = 1;
    ip.m_dwInitPlyNum = 1;
    ip.m_dwInitRecNum = 1;
    ip.m_bInitOspSmall = 1;
    g_bServiceStarted = RPSInit(&ip, nullptr) == 0;
    if (g_bServiceStarted) static TEngineCloser closer;
    return g_bServiceStarted;
}

void TLocalPlayContext::SendFramePacks(TRpdFrameInfo* frame, uintptr_t context) {
    const auto* relay = reinterpret_cast<const TBackupRelay*>(context);
    if (!frame || !relay || relay->fd < 0) return;
    const bool slotted = frame->byHdrVersion == 0;
    const sockaddr_in video = Loopback(relay->videoPort), audio = Loopback(relay->audioPort);
    SendPacks(relay->fd, video, frame->m_pbyVideoBuf1, frame->dwVideoLen1, frame->wVideoPkts, frame->wVideoSlot,
              slotted);
    SendPacks(relay->fd, audio, frame->m_pbyAudioBuf1, frame->dwAudioLen1, frame->wAudioPkts, frame->wAudioSlot,
              slotted);
}

bool TLocalPlayContext::ParseBackupFolder(const std::string& path) {
    TBackupFolderName name;
    if (!ParseBackupFolderName(path, &name) || name.llStart < kStartLead || name.llEnd > int64_t(kNoTime - 1))
        return false;
    m_nTimeZone = name.nTimeZoneHours;
    m_dwBackupStart = u32(name.llStart) - kStartLead;
    m_dwBackupEnd = u32(name.llEnd);
    m_nChannel = name.nChannel;
    m_strCameraName = name.strCameraName;
    return true;
}

void TLocalPlayContext::SearchRecords() {
    m_vRecords.clear();
    TRPDSearchReq req{};
    req.byChannel = u8(m_nChannel - 1);
    req.dwStartTime = m_dwBackupStart;
    req.dwEndTime = m_dwBackupEnd;
    std::vector<TRPDRecordInfo> found(kMaxRecords);
    uint32_t count = 0;
    int finished = 0, total = 0;
    if (rpdata2_record_search(g_byStoreId, &req, &count, found.data(), kMaxRecords, 0, &finished, &total) != 0) return;
    found.resize(std::min(count, kMaxRecords));
    m_vRecords = std::move(found);
}

bool TLocalPlayContext::OpenRecordData(const std::string& path) {
    m_vRecords.clear();
    TPartInfoParm parm;
    // The store takes the folder as it is: a path that does not fit is refused, not cut.
    if (path.size() >= sizeof parm.szPath || !ParseBackupFolder(path) || !StartRecordPlayService()) return false;
    snprintf(parm.szPath, sizeof parm.szPath, "%s", path.c_str());
    parm.dwFileIO = kFolderOfFiles;
    parm.dwOpenMode = kReadOnly;
    parm.dwAlignSize = kAlignSize;
    if (!g_bStoreStarted) {
        TRpdataInitParam init;
        init.dwMaxChanNum = 1;
        init.dwMaxRecNum = 1;
        init.dwMaxPlayNum = 1;
        if (rpdata2_init(&init, &g_byStoreId) != 0) return false;
        g_bStoreStarted = true;
    }
    uint32_t check0 = 0, check1 = 0;
    uint8_t type = 0, disk = 0;
    if (rpdata2_partition_check(&parm, &check0, &check1, &type) != 0) return false;
    if (rpdata2_disk_add(g_byStoreId, parm.szPath, &disk) != 0) return false;
    uint16_t part = 0;
    if (rpdata2_partition_add(g_byStoreId, disk, 0, &parm, &part) != 0) return false;
    m_tRecordData.wPartId = part;
    m_tRecordData.strFolder = path;
    m_tRecordData.bPartAdded = true;
    uint32_t player = 0;
    if (RPPlyOpen(&player) != 0) return false;
    m_tRecordData.dwPlayer = player;
    m_tRecordData.bPlayerOpen = true;
    TPlayParam play;
    play.dwChannelID = m_nChannel - 1;
    play.dwReqTimeBegin = m_dwBackupStart;
    play.dwReqTimeEnd = m_dwBackupEnd;
    play.dwStartPoint = m_dwBackupStart;
    play.dwRate = kNormalSpeed;
    play.byInstanceID = g_byStoreId;
    play.pfPlayProgCB = &OnRecordPlayProgress;
    play.dwProgCBGran = 1;
    play.pfSendCB = &TLocalPlayContext::SendFramePacks;
    play.dwContext = reinterpret_cast<uintptr_t>(&m_tRelay);
    play.pfExcpCB = &OnPlayException;
    if (RPPlyStart(player, &play, nullptr) != 0) return false;
    m_tRecordData.bPlaying = true;
    SearchRecords();
    return true;
}

bool TLocalPlayContext::CloseRecordData() {
    bool ok = true;
    if (m_tRecordData.bPlaying) ok = RPPlyStop(m_tRecordData.dwPlayer) == 0 && ok;
    if (m_tRecordData.bPlayerOpen) ok = RPPlyClose(m_tRecordData.dwPlayer) == 0 && ok;
    if (m_tRecordData.bPartAdded) {
        TPartInfoParm parm;
        snprintf(parm.szPath, sizeof parm.szPath, "%s", m_tRecordData.strFolder.c_str());
        parm.dwFileIO = kFolderOfFiles;
        parm.dwOpenMode = kReadOnly;
        uint32_t check0 = 0, check1 = 0;
        uint8_t type = 0;
        rpdata2_partition_check(&parm, &check0, &check1, &type);
        // A removal the store defers (the folder still busy) completes on its own later.
        const uint16_t rc = rpdata2_partition_remove(g_byStoreId, m_tRecordData.wPartId, nullptr, nullptr);
        ok = (rc == 0 || rc == kRemovalDeferred) && ok;
    }
    m_tRecordData = TRecordData{};
    if (m_tRelay.fd >= 0) close(m_tRelay.fd);
    m_tRelay = TBackupRelay{};
    return ok;
}

int TLocalPlayContext::OpenBackupAndPlay(const std::string& path, HWND wnd, HWND notify, int vStart, int vPlay,
                                         int aStart, int aPlay) {
    Stop();
    const u16 ports = FreePortQuad();
    if (!ports) return kErrBackup;
    if (!CreateDecoder(wnd, vStart, vPlay, aStart, aPlay)) return kErrNoDecoder;
    // The decoder receives the relayed packets on four loopback ports, video and sound.
    TPlayRcvParam rcv{};
    rcv.dwVideoRtpPort = ports;
    rcv.dwVideoRtcpPort = u32(ports + 1);
    rcv.dwAudioRtpPort = u32(ports + 2);
    rcv.dwAudioRtcpPort = u32(ports + 3);
    rcv.dwSourceMode = kSourceNetwork;
    rcv.dwStreamKind = kStreamVideoAudio;
    if (!m_tDecoder.Setup(rcv) || !m_tDecoder.Play()) {
        m_tDecoder.Stop();
        m_bMute = true;
        return kErrBackup;
    }
    m_tRelay.fd = socket(AF_INET, SOCK_DGRAM, 0);
    m_tRelay.videoPort = ports;
    m_tRelay.audioPort = u16(ports + 2);
    m_nPlayMode = kPlayModeBackup;
    g_hRecTimeWnd.store(notify);
    if (m_tRelay.fd < 0 || !OpenRecordData(path)) {
        Stop();
        return kErrBackup;
    }
    m_hNotify = notify;
    m_bMute = false;
    m_nSpeed = kNormalSpeed;
    m_nPlayState = kPlayStatePlaying;
    return kOk;
}
