/*
 * Runs a recorder of the recorder library that takes a pane's forwarded stream from local ports
 * and writes it to a file. A start initialises the library, prepares the folder, creates a
 * recorder, sets its receive addresses, permitted senders and state callback, and then starts it;
 * StopRec stops and releases it. All instances share a count of running recorders and a set of the
 * file names in use. States come back with a pane number and are passed to handlers that are set
 * once for the process.
 */
#include "client/liveview/monitor_local_recorder.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "client/liveview/pane_env.h"
#include "media/recorder/rp_api.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

std::mutex g_initLock;
std::mutex g_namesLock;
std::set<std::string> g_names;  // files being written
std::atomic<int> g_nRunning{0};
// Atomic because the recorder's thread reads these handlers while another thread may set them.
std::atomic<CMonitorLoaclRecoder::TStateHandler> g_pfnState{nullptr};
std::atomic<void (*)(const TPaneRecorderState&)> g_pfnPost{nullptr};

// Starts the recorder library unless it runs (the main window may have started it, and
// whoever shut it down may have released it since).
bool InitOnce() {
    // Runs at every start, so the lock keeps two starts from initialising the library at the same
    // time. A library that is already running counts as success.
    std::lock_guard<std::mutex> g(g_initLock);
    TRPInitParam init{};
    init.m_dwInitRecNum = 16;
    init.m_dwAlrmSpaceLev1 = 0xFFFF;
    init.m_dwAlrmSpaceLev2 = 0xFFFF;
    // The default settings; with them the library makes the record task of any folder.
    TRPSysParam sys;
    const u16 rc = RPInit(&init, &sys);
    const bool running = rc == 0 || rc == RPERR_RP_ALREADY_INITIAL;
    if (!running) NcLogError("[LOCALREC] RPInit failed(%d)\n", rc);
    return running;
}

// True for "D:\", false for "D:\rec". SetParam skips mkdir for a root, which exists or cannot be
// made.
bool IsDriveRoot(const std::string& folder) {
    return folder.size() >= 2 && folder.compare(folder.size() - 2, 2, ":\\") == 0;
}

}  // namespace

CMonitorLoaclRecoder::~CMonitorLoaclRecoder() {
    // Without this a destroyed recorder would leave its name in g_names and its share in
    // g_nRunning.
    if (m_bRecording) StopRec();
}

bool CMonitorLoaclRecoder::IsNameInUse(const std::string& folder, const std::string& name) {
    // Must be joined exactly as StartRec builds m_strFile, or the lookup misses a running
    // recording.
    const std::string file = folder + "/" + name;
    {
        // The lock covers the set only and is released before the slower disk checks.
        std::lock_guard<std::mutex> g(g_namesLock);
        if (g_names.count(file)) return true;
    }
    struct stat st {};
    if (stat(file.c_str(), &st) == 0) return true;
    // The recorder writes "<name less its ending>_<date and time of its start>.asf": a
    // recording of this name begun and stopped in this second left that file, and a start
    // under the name now would find its file taken.
    const size_t dot = name.rfind('.');
    // "cam1.asf" gives the stem "cam1_"; a name without a dot is used whole.
    const std::string stem = name.substr(0, dot == std::string::npos ? name.size() : dot) + "_";
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the name counts as free.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string other = entry.path().filename().string();
        // Something must stand between stem and ending: "cam1_x.asf" matches, "cam1_.asf" does
        // not. Whatever stands there is not checked, so an older recording of the name counts too.
        if (other.size() > stem.size() + 4 && other.compare(0, stem.size(), stem) == 0 &&
            other.compare(other.size() - 4, 4, ".asf") == 0)
            return true;
    }
    return false;
}

int CMonitorLoaclRecoder::RunningCount() { return g_nRunning.load(); }

void CMonitorLoaclRecoder::SetStateHandler(TStateHandler handler) { g_pfnState.store(handler); }

void CMonitorLoaclRecoder::StateCallBack(uint32_t recorderId, uint32_t state, void* data, uint32_t length,
                                         uint32_t context) {
    uint16_t reason = 0;
    // A missing or too short data block leaves the reason 0. The copy avoids reading through a
    // pointer that may not be aligned.
    if (data && length >= sizeof(uint16_t)) memcpy(&reason, data, sizeof reason);
    DeliverState((int)context - 1, state, reason, recorderId);
}

// The direct handler gets every state, even for pane -1; the post function gets only states that
// IsPostedState accepts, and only for a real pane. Each pointer is loaded once, so clearing it
// between test and call does no harm.
void CMonitorLoaclRecoder::DeliverState(int pane, uint32_t state, uint16_t reason, uint32_t recorderId) {
    if (TStateHandler h = g_pfnState.load()) h(pane, state, reason, recorderId);
    if (auto post = g_pfnPost.load()) {
        if (pane < 0 || !IsPostedState(state)) return;
        TPaneRecorderState rec;
        rec.wReason = reason;
        rec.dwRecorderId = recorderId;
        rec.dwState = state;
        rec.nPane = pane;
        post(rec);
    }
}

bool CMonitorLoaclRecoder::IsPostedState(uint32_t state) {
    return state == RECORDER_REC_STOP || state == RECORDER_REC_TIME_ERROR || state == RECORDER_REC_FILE_SWITCH;
}

void CMonitorLoaclRecoder::PostPaneStatesTo(void (*post)(const TPaneRecorderState& state)) { g_pfnPost.store(post); }

// A zero ip or port keeps the value set earlier. The folder is remembered only once it exists;
// mkdir makes just its last level, so a missing parent gives RET_LOCALREC_ERR_PATH.
int CMonitorLoaclRecoder::SetParam(uint32_t ip, uint16_t port, const std::string& folder) {
    if (ip) m_dwIp = ip;
    if (port) m_wPort = port;
    if (!IsDriveRoot(folder) && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        NcLogInfo("CMonitorLoaclRecoder::StartRec return RET_LOCALREC_ERR_PATH\n");
        return RET_LOCALREC_ERR_PATH;
    }
    m_strFolder = folder;
    return RET_LOCALREC_SUCCESS;
}

int CMonitorLoaclRecoder::StartRec(const std::string& folder, const std::string& name, uint32_t ip, uint16_t port,
                                   int pane, bool large, uint32_t startTime) {
    NcLogInfo("CMonitorLoaclRecoder::StartRec call\n");
    if (!InitOnce()) return RET_LOCALREC_ERR_RECORDER;
    // A second start while recording reports success and ignores its arguments; the running file
    // goes on.
    if (m_bRecording) {
        NcLogInfo("CMonitorLoaclRecoder::StartRec return RET_LOCALREC_SUCCESS\n");
        return RET_LOCALREC_SUCCESS;
    }
    if (int rc = SetParam(ip, port, folder)) return rc;
    u32 id = 0;
    if (RPCreateRec(&id) != 0) {
        NcLogError("[LOCALREC] StartRec: 没有获得可用的录像机\n");
        return RET_LOCALREC_ERR_RECORDER;
    }
    TRecRSParam rs{};
    const u16 spans[8] = {40, 40, 40, 80, 400, 600, 800, 1100};
    memcpy(&rs.m_atRSParam[0], spans, sizeof spans);
    // A failure here is only logged and the start goes on, unlike the address and sender settings
    // below.
    if (u16 rc = RPSetRecRsParam(id, &rs)) NcLogError("[LOCALREC] StartRec:RPSetRecRsParam失败(%d)\n", rc);
    // Checked after SetParam, since values from an earlier call may stand in for zero arguments.
    if (!m_dwIp || !m_wPort) {
        RPReleaseRec(id);
        return RET_LOCALREC_ERR_ADDR;
    }
    TRecNetRcvParam rcv{};
    rcv.m_byNum = 2;
    rcv.m_byAudioNum = 1;
    // Entry 0 is audio and entry 1 video: with port 5000 the recorder listens on 5006 and 5004.
    rcv.m_atRcvAddr[0] = TNetAddr{m_dwIp, (u16)(m_wPort + 6)};
    rcv.m_atRcvAddr[1] = TNetAddr{m_dwIp, (u16)(m_wPort + 4)};
    rcv.m_b4K = large ? 1 : 0;
    if (u16 rc = RPSetRecNetRcvParam(id, &rcv)) {
        RPStopRec(id);
        RPReleaseRec(id);
        NcLogError("[LOCALREC] StartRec: RPSetRecNetRcvParam失败(%d)\n", rc);
        return RET_LOCALREC_ERR_RECORDER;
    }
    // Only the pane's forwarding sockets may write into the recording: the decoder forwards
    // audio from port + 2 to port + 6 and video from port to port + 4 (RTCP one above each).
    const TNetAddr senders[2] = {{m_dwIp, (u16)(m_wPort + 2)}, {m_dwIp, m_wPort}};
    // Sender i belongs to receive address i, so both arrays must keep the order audio, video.
    for (u8 i = 0; i < 2; ++i)
        if (u16 rc = RPSetRecNetSender(id, i, senders[i])) {
            RPStopRec(id);
            RPReleaseRec(id);
            NcLogError("[LOCALREC] StartRec: RPSetRecNetSender失败(%d)\n", rc);
            return RET_LOCALREC_ERR_RECORDER;
        }
    // The context is the pane number + 1 (0 = no pane): a number, not a pointer, so a state
    // arriving after the pane is gone cannot reach freed memory.
    if (pane >= 0)
        if (u16 rc = RPSetRecStateCallback(id, &StateCallBack, (u32)(pane + 1)))
            NcLogError("[LOCALREC] RPSetRecStateCallback设置失败(%d)\n", rc);
    TRecStartParam start{};
    snprintf(start.m_achRecPath, sizeof start.m_achRecPath, "%s/", m_strFolder.c_str());
    snprintf(start.m_achRecName, sizeof start.m_achRecName, "%s", name.c_str());
    start.m_dwStartTime = startTime;
    // On failure the caller gets the library's own code, not one of the RET_LOCALREC values.
    if (u16 rc = RPStartRec(id, &start)) {
        RPStopRec(id);
        RPReleaseRec(id);
        NcLogError("[LOCALREC] StartRec: RPStartRec失败(%d)\n", rc);
        return rc;
    }
    // Set only after a successful start, so a failed one leaves the members as a stopped recorder
    // has them.
    m_nRecorderId = (int)id;
    // Kept as the key for StopRec to erase, because SetParam may change m_strFolder during the
    // recording.
    m_strFile = m_strFolder + "/" + name;
    {
        std::lock_guard<std::mutex> g(g_namesLock);
        g_names.insert(m_strFile);
    }
    g_nRunning++;
    m_bRecording = 1;
    NcLogInfo("CMonitorLoaclRecoder::StartRec done index = %d\n", m_nRecorderId);
    return RET_LOCALREC_SUCCESS;
}

// Can be called again or without a start: the id is then -1 and nothing is released or counted
// down. Library errors are logged, and the object still ends as stopped.
void CMonitorLoaclRecoder::StopRec() {
    NcLogInfo("StopRec Index = %d\n", m_nRecorderId);
    if (m_nRecorderId >= 0) {
        if (u16 rc = RPStopRec((u32)m_nRecorderId)) NcLogError("[LOCALREC] StopRec: RPStopRec失败(%d)", rc);
        if (u16 rc = RPReleaseRec((u32)m_nRecorderId)) NcLogError("[LOCALREC] StopRec: RPReleaseRec失败(%d)", rc);
    }
    if (m_bRecording) {
        g_nRunning--;
        std::lock_guard<std::mutex> g(g_namesLock);
        g_names.erase(m_strFile);
    }
    m_nRecorderId = -1;
    m_bRecording = 0;
}
