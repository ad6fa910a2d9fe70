/*
 * Records audio and video streams into ASF, MP4 or ZRT files. Control calls such as Start and Stop
 * place one command in a single slot, signal the bound manager and wait until CmdProcess has run
 * it and posted a result. Frames take another path: InputStream puts them into m_cBuff, and
 * RecProcess takes them out, cuts or opens files, works out timestamps and writes samples.
 * m_dwRecState ties the two together, with bit 0x10 for recording and bit 1 for pre-recording.
 * Init must come before SetCallback and Start, because it runs Clear, which drops the callback and
 * the binding.
 */
#include "media/recorder/rec_asf.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "media/recorder/rec_asf_mgr.h"
#include "media/recorder/rec_open_frame.h"
#include "media/recorder/rec_time_stamp.h"
#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_media_type.h"
#include "media/recorder/rp_print.h"
#include "platform/osp/osp.h"
#include "media/transport/medianet_types.h"

u16 RpStopNetRcvOnError(u32 recorderId);  // the recorder table, rp_api.cpp

namespace {

// True for a folder as well as for a file. Any stat failure counts as absent, not only a missing
// entry.
bool PathExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// Keeps the low 32 bits of the size, so 5 GiB is counted as 1 GiB. A path that cannot be read
// counts as 0 bytes.
u64 FileSize(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? static_cast<u64>(st.st_size) & 0xFFFFFFFFu : 0;
}

// The final slash is required because file names are appended straight to the folder. The scan
// ends at 256 bytes, so a text with no terminator in that range gives n = 256 and is refused.
bool GoodFolder(const char* f) {
    const size_t n = strnlen(f, 256);
    return n >= 1 && n <= 255 && f[n - 1] == '/';
}

bool GoodName(const char* f) {
    const size_t n = strnlen(f, 256);
    return n >= 1 && n <= 255;
}

// Each extension is four characters long, dot included. NextFreeRecFileName relies on that when it
// splits a finished name four characters from its end. An unknown kind falls back to .asf.
const char* Extension(u32 type) { return type == RECTYPE_MP4 ? ".mp4" : type == RECTYPE_ZRT ? ".zrt" : ".asf"; }

// Key frames passed over before the recording says that its stream brings no parameter sets.
constexpr u32 kKeysWithoutSetsTold = 10;
// Samples between two copies of an MP4 recording's index (some 10 s of 25 frames a second).
constexpr u32 kMoovCopySamples = 250;

// A file begins (and a cut begins the next one) only at a video frame it can be played from.
bool OpensFile(const TRecFrame& f) {
    return RecFrameOpensFile(f.m_byMediaType, f.m_bKeyFrame != 0, f.m_pData, f.m_dwDataSize);
}

}  // namespace

// While a manager is bound, Clear sends it an unbind command, so destruction can wait for the
// command timeout.
CRecAsf::~CRecAsf() { Clear(); }

// Can be called again on a used object, since Clear first ends what is left of the previous use. A
// buffTime of zero or less selects the system default. The audio count survives and is passed to
// the rebuilt buffer.
u16 CRecAsf::Init(s32 buffTime, u32 recorderId) {
    Clear();
    m_dwBuffTime = buffTime <= 0 ? RpSysParam().m_dwBuffTime : static_cast<u32>(buffTime);
    m_pcMemMgr = CAsfMemMgr::Create();
    if (!m_pcMemMgr) {
        RpPrintf("[%d] Init, create mem manager failed.\n", recorderId);
        return RPCTRL_MEMMGR_CREATE;
    }
    m_cBuff.Create(m_dwBuffTime, m_pcMemMgr);
    m_cBuff.SetAudioNum(m_byAudioNum);
    // In MiB: the size at which RecProcess starts looking for a place to cut, until
    // SetRecFileLength changes it.
    m_dwRecFileLength = 1024;
    m_bCutByKeyFrame = 1;
    m_dwFileNum = 0;
    m_dwRecoderId = recorderId;
    return 0;
}

// The count also fixes where video sits: RecProcess takes the stream whose index equals
// m_byAudioNum as video. With one audio stream, index 0 is audio and index 1 is video; with none,
// video is index 0.
void CRecAsf::SetAudioNum(u8 audioNum) {
    m_byAudioNum = audioNum;
    m_cBuff.SetAudioNum(audioNum);
    RpPrintf("[SetAudioNum]m_byAudioNum=%d.\n", audioNum);
}

// The limit is in MiB and must be at least 10; a smaller value leaves the old limit in place.
// RecProcess reads it as frames arrive, so a change also applies to the file being written.
u16 CRecAsf::SetRecFileLength(u32 mib) {
    if (mib < 10) {
        RpPrintf("[CRecAsf] dwRecFlieLength(%u)<10, err.\n", mib);
        return RPERR_PARAM;
    }
    m_dwRecFileLength = mib;
    RpPrintf("[CRecAsf] SetRecFileLength:%u M\n", mib);
    return 0;
}

// Posts a command and blocks until its sequence number is acknowledged. The wait releases
// m_cmdLock, which CmdProcess needs to fetch the command. A timeout does not withdraw the command:
// it stays in the slot and may still run later, so RPERR_CMD_TIMEOUT does not mean that nothing
// happened.
u16 CRecAsf::SendCmdAndWaitAck(u32 code, const void* data, u32 length, u32 timeoutMs) {
    CRecAsfMgr* mgr = m_pcMgr;
    if (!mgr) return RPCTRL_NOT_BOUND;
    std::unique_lock<std::mutex> g(m_cmdLock);
    // A stop that has not been fetched yet must not be lost, so it blocks every newer command. Any
    // other waiting command is replaced by the newer one further down.
    if (m_bCmdPending && m_dwCmd == RECASF_CMD_REC_STOP) {
        // A repeated stop whose first word is not zero updates the payload of the waiting stop,
        // yet its caller still gets the busy result.
        if (code == RECASF_CMD_REC_STOP && length >= 4 && *static_cast<const u32*>(data) != 0)
            m_cmdData.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + length);
        RP_ERR("[%d][SendCmdAndWaitAck] SendCmd:%d fail, command busy, last cmd:%d.\n", m_dwRecoderId, code, m_dwCmd);
        return RPCTRL_CMD_BUSY;
    }
    if (m_bCmdPending) RP_ERR("[%d][SendCmdAndWaitAck]LastCmd: %d not executed\n", m_dwRecoderId, m_dwCmd);
    m_dwCmd = code;
    // The payload is copied because the caller's data may be on its stack and gone after a
    // timeout. PreRecStop and Unbind pass null with length 0, which gives an empty payload.
    m_cmdData.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + length);
    m_bCmdPending = true;
    const u64 seq = ++m_qwCmdSeq;
    mgr->Signal();
    // The test is "at least", not "equal". If command 4 is replaced by command 5 before it runs,
    // the acknowledgement of 5 wakes both callers, and both get the result of 5.
    if (!m_ack.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return m_qwAckSeq >= seq; })) {
        RP_ERR("[%d][SendCmdAndWaitAck]SendCmd:%d fail, timeout:%u\n", m_dwRecoderId, code, timeoutMs);
        return RPERR_CMD_TIMEOUT;
    }
    return m_wAckResult;
}

// The two pointers travel as one block, function first and context second, and CmdProcess reads
// them back at those offsets. With no manager bound nothing would run the command, so they are
// stored directly.
u16 CRecAsf::SetCallback(PFRECASFCB callback, void* context) {
    struct {
        PFRECASFCB cb;
        void* ctx;
    } data{callback, context};
    const u16 ret = SendCmdAndWaitAck(RECASF_CMD_SETCB, &data, sizeof data, RpSysParam().m_dwCmdTimeout);
    if (ret == RPCTRL_NOT_BOUND) {
        m_pfCallback = callback;
        m_pCallbackContext = context;
        return 0;
    }
    return ret;
}

// Binds to a manager if needed, then has DoStart run through the command slot and returns its
// result. A start that DoStart refuses leaves the binding in place, so the next call goes through
// the folder prefix check instead of choosing a manager again.
u16 CRecAsf::Start(const TRecAsfStartParam& param) {
    if (m_pcMgr) {
        // Already bound: the bound manager's folder must hold the record folder.
        if (strncmp(m_strMgrFolder.c_str(), param.m_achRecPath, m_strMgrFolder.size()) != 0) return RPCTRL_MGR_PREFIX;
    } else {
        CRecAsfMgr* mgr = RpSelectManager(param.m_achRecPath, &m_strMgrFolder);
        const u16 ret = mgr ? mgr->Bind(this, RpSysParam().m_dwCmdTimeout) : static_cast<u16>(RPCTRL_NO_MGR);
        if (ret) {
            RpPrintf("[%d] Start, Bind mgr error, Ret:%d.\n", m_dwRecoderId, ret);
            return ret;
        }
    }
    return SendCmdAndWaitAck(RECASF_CMD_REC_START, &param, sizeof param, RpSysParam().m_dwCmdTimeout);
}

// When bound, the work is done by DoStop, which also unbinds a running recording unless the
// pre-recording bit is set. Without a manager only the state bit has to be cleared, and that
// counts as success.
u16 CRecAsf::Stop() {
    const u32 data[3] = {0, 0, 0};
    const u16 ret = SendCmdAndWaitAck(RECASF_CMD_REC_STOP, data, sizeof data, RpSysParam().m_dwCmdTimeout);
    if (ret == RPCTRL_NOT_BOUND) {
        m_dwRecState &= ~0x10u;
        return 0;
    }
    return ret;
}

u16 CRecAsf::PreRecStop() {
    const u16 ret = SendCmdAndWaitAck(RECASF_CMD_PREREC_STOP, nullptr, 0, RpSysParam().m_dwCmdTimeout);
    if (ret == RPCTRL_NOT_BOUND) {
        m_dwRecState &= ~1u;
        return 0;
    }
    return ret;
}

// Asks for the unbind through the command slot; DoUnBind carries it out. Having no manager is
// success, so calling it twice does no harm.
u16 CRecAsf::Unbind() {
    if (!m_pcMgr) return 0;
    return SendCmdAndWaitAck(RECASF_CMD_UNBIND, nullptr, 0, RpSysParam().m_dwCmdTimeout);
}

// Returns the object to its unbound state. The manager has to let go first, because the writer,
// buffer and block manager released below are the ones RecProcess works with.
void CRecAsf::Clear() {
    if (m_pcMgr) {
        const u16 ret = Unbind();
        if (ret) {
            RpPrintf("CRecAsf::clear unbindtomgr fail:%d, force to unbind\n", ret);
            // The pointer is tested again because the command may have run despite the error, in
            // which case DoUnBind has already set it to null.
            if (m_pcMgr) m_pcMgr->Remove(this);
            m_pcMgr = nullptr;
        }
    }
    if (m_hWriter) {
        // Writing is ended only if it was begun: StartFile sets m_bCurFileOpened after
        // File_BeginWriting succeeds, so a writer from a failed start is just closed.
        if (m_bCurFileOpened) File_EndWriting(m_hWriter);
        File_Close(m_hWriter);
        m_hWriter = nullptr;
    }
    m_bCurFileOpened = false;
    m_nRecAsfId = -1;
    m_dwRecState = 0;
    m_pfCallback = nullptr;
    m_pCallbackContext = nullptr;
    // The buffer gives its frames back before their block manager goes.
    m_cBuff.Create(m_dwBuffTime, nullptr);
    CAsfMemMgr::Destroy(m_pcMemMgr);
    m_pcMemMgr = nullptr;
    for (TStreamState& s : m_atStream) s = TStreamState();
}

// Until a manager is set here, SendCmdAndWaitAck answers RPCTRL_NOT_BOUND and the control calls
// use their direct paths.
void CRecAsf::SetRecId(CRecAsfMgr* mgr, int id) {
    m_pcMgr = mgr;
    m_nRecAsfId = id;
}

// Turns a network frame header into a TRecFrame and queues it in m_cBuff; nothing is written to
// disk here. Frames are refused unless recording or pre-recording is on.
u16 CRecAsf::InputStream(u8 idx, const TFrameHdr* h) {
    if (!(m_dwRecState & 0x11)) {
        RP_LOG(RP_INFO_INPUTSTREAM, "[InputStream]rec not start,RecState=%d,return.\n", m_dwRecState.load());
        return RPERR_RECORDING;
    }
    // Only indexes 0 to 2 pass, since RecProcess later uses the index to pick an entry of
    // m_atStream.
    if (idx > 2) {
        RP_ERR("[InputStream]stream index %d\n", idx);
        return RPCTRL_STREAM_INDEX;
    }
    TRecFrame f;
    f.m_byStreamIdx = idx;
    f.m_byMediaType = h->m_byMediaType;
    f.m_dwFrameId = h->m_dwFrameID;
    f.m_qwTime = h->m_dwTimeStamp;
    f.m_dwSSRC = h->m_dwSSRC;
    f.m_byFrameRate = h->m_byFrameRate;
    f.m_dwWriterId = m_dwRecoderId;
    f.m_pData = h->m_pData;
    // A null payload is forced to size 0. RecProcess takes such a frame as a lost one: it moves
    // the timeline but writes no sample.
    f.m_dwDataSize = h->m_pData ? h->m_dwDataSize : 0;
    int audio = 0;
    if (!JdgAudio(h->m_byMediaType, &audio)) {
        RP_ERR("[InputStream]jdgAudio failed, unsupport mediatype:%d.\n", h->m_byMediaType);
        return RPERR_MEDIA_TYPE;
    }
    if (audio) {
        // At debug level 9 audio is dropped while the caller is still told that it was accepted.
        if (RpDebugLevel(9)) return 0;
        f.m_byAudioMode = h->m_byAudioMode;
        f.m_dwDuration = h->m_byFrameRate == 0 ? RpSysParam().m_dwAudioFrameDuration : 0;
    } else {
        f.m_bKeyFrame = h->m_bKeyFrame ? 1 : 0;
        f.m_wWidth = h->m_wVideoWidth;
        f.m_wHeight = h->m_wVideoHeight;
        // A missing rate or one above 40 is replaced from the configured frame duration. With the
        // fallback of 40 ms the rate becomes 1000 / 40 = 25, and the duration below comes out as
        // 1000 / 25 = 40 ms again.
        if (f.m_byFrameRate == 0 || f.m_byFrameRate > 40) {
            const u32 d = RpSysParam().m_dwVideoFrameDuration ? RpSysParam().m_dwVideoFrameDuration : 40;
            RP_LOG(RP_INFO_INPUTSTREAM, "[InputStream]video framerate(%d) abnormal,reset it(1000/%d).\n",
                   f.m_byFrameRate, d);
            f.m_byFrameRate = static_cast<u8>(1000 / d);
        }
        f.m_dwDuration = 1000u / f.m_byFrameRate;
    }
    // Noted before the frame is queued, so a frame the buffer turns down still counts as a sign of
    // life for StreamStopCheck.
    if (m_pcMgr) m_qwLastInputTime = m_pcMgr->Clock();
    return m_cBuff.InputFrame(f);
}

// Runs the callback directly on the calling thread. The callers in this class pass addresses of
// local variables, so a receiver must copy what it wants to keep.
void CRecAsf::Notify(u32 code, void* data, u32 length) {
    if (m_pfCallback) m_pfCallback(code, data, length, m_pCallbackContext);
}

// Fetches the waiting command under the lock, runs it without the lock and then posts the result.
// DoStart and DoStop can call the user's callback, which would otherwise run with m_cmdLock held.
void CRecAsf::CmdProcess() {
    u32 code;
    std::vector<u8> data;
    u64 seq;
    {
        std::lock_guard<std::mutex> g(m_cmdLock);
        if (!m_bCmdPending) return;
        // The slot is freed before the command runs, so another one can be posted in the meantime.
        m_bCmdPending = false;
        code = m_dwCmd;
        data = m_cmdData;
        seq = m_qwCmdSeq;
    }
    u16 result = 0;
    switch (code) {
        case RECASF_CMD_UNBIND:
            RP_LOG(RP_INFO_CMD, "[CRecAsf::CmdProcess] RECASF_CMD_UNBIND.\n");
            DoUnBind();
            break;
        case RECASF_CMD_REC_START: {
            RP_LOG(RP_INFO_CMD, "[CRecAsf::CmdProcess] RECASF_CMD_REC_START.\n");
            TRecAsfStartParam p{};
            // Copies no more than the structure holds; a shorter payload leaves the remaining
            // fields zero.
            memcpy(&p, data.data(), std::min(data.size(), sizeof p));
            result = DoStart(p);
            break;
        }
        case RECASF_CMD_REC_STOP:
            RP_LOG(RP_INFO_CMD, "[CRecAsf::CmdProcess] RECASF_CMD_REC_STOP.\n");
            result = DoStop();
            break;
        case RECASF_CMD_PREREC_STOP:
            RP_LOG(RP_INFO_CMD, "[CRecAsf::CmdProcess] RECASF_CMD_PREREC_STOP.\n");
            m_dwRecState &= ~1u;  // nothing in this system starts pre-recording
            break;
        case RECASF_CMD_SETCB:
            if (data.size() >= sizeof(PFRECASFCB) + sizeof(void*)) {
                memcpy(&m_pfCallback, data.data(), sizeof(PFRECASFCB));
                memcpy(&m_pCallbackContext, data.data() + sizeof(PFRECASFCB), sizeof(void*));
            }
            break;
        default: break;
    }
    std::lock_guard<std::mutex> g(m_cmdLock);
    // If a newer command was posted during the run, its number no longer matches and this result
    // is dropped. The acknowledgement of the newer command then wakes the earlier caller too.
    if (m_qwCmdSeq == seq) {
        m_wAckResult = result;
        m_qwAckSeq = seq;
        m_ack.notify_all();
    }
}

// Checks m_tStart and creates the record folder when it is missing. Small-file mode also needs a
// start time and an interval of 10 to 600 whole seconds: 9999 ms gives 9 and is refused, 600999 ms
// gives 600 and passes.
u16 CRecAsf::CheckStartParam() {
    const TRecAsfStartParam& p = m_tStart;
    if (p.m_bSmallFile) {
        if (p.m_dwStartTime == 0) return RPERR_NO_START_TIME;
        const u32 s = p.m_dwTimeInterval / 1000;
        if (s < 10 || s > 600) return RPERR_TIME_INTERVAL;
    }
    if (!GoodFolder(p.m_achRecPath)) return RPERR_BAD_PATH;
    if (!GoodName(p.m_achRecName)) return RPERR_BAD_NAME;
    // Small-file mode insists on a new folder, while the other mode may add to an existing one.
    if (PathExists(p.m_achRecPath)) {
        if (p.m_bSmallFile) {
            RpPrintf("StartRec RecFilePath %s already exist\n", p.m_achRecPath);
            return RPERR_PATH_EXIST;
        }
        return 0;
    }
    std::error_code ec;
    // create_directories also returns false when it had nothing to create, for instance because
    // the folder appeared since the check above, so only a path that is still absent is an error.
    if (!std::filesystem::create_directories(p.m_achRecPath, ec) && !PathExists(p.m_achRecPath)) {
        RpPrintf("StartRec DirCreate %s failed\n", p.m_achRecPath);
        return RPERR_PATH_CREATE;
    }
    return 0;
}

// Builds the full path of the next file in out, which must hold 512 bytes. With m_bAddOne,
// "cam.mp4" gives cam.mp4 for file number 0 and cam-1.mp4 for number 1; without it the local time
// is appended, and small-file mode appends startTime. On RPERR_FILE_EXIST the taken name stays in
// out, and NextFreeRecFileName builds on it.
u16 CRecAsf::GetNextRecFileName(char* out, u32 startTime) {
    const TRecAsfStartParam& p = m_tStart;
    if (!GoodFolder(p.m_achRecPath)) return RPERR_BAD_PATH;
    if (!GoodName(p.m_achRecName)) return RPERR_BAD_NAME;
    if (!PathExists(p.m_achRecPath)) return RPERR_PATH_NOT_EXIST;
    const size_t n = strlen(p.m_achRecName);
    // The kind is read from the requested name for file number 0 only, so numbered files that
    // follow keep the same format. Anything other than .mp4 or .zrt records as ASF.
    if (m_dwFileNum == 0) {
        const char* ext = n >= 4 ? p.m_achRecName + n - 4 : "";
        m_RecordType = strcmp(ext, ".mp4") == 0 ? RECTYPE_MP4 : strcmp(ext, ".zrt") == 0 ? RECTYPE_ZRT : RECTYPE_ASF;
        RpPrintf("[REC:%d] update recordtype = %d, path=%s, name=%s.\n", m_dwRecoderId, m_RecordType, p.m_achRecPath,
                 p.m_achRecName);
    }
    int len = 0;  // a name that does not fit its 512 bytes is refused, not cut
    if (p.m_bSmallFile) {
        if (startTime == 0) return RPERR_NO_START_TIME;
        len = snprintf(out, 512, "%s%s%u%s", p.m_achRecPath, p.m_achRecName, startTime, Extension(m_RecordType));
    } else {
        const std::string stem(p.m_achRecName, n >= 4 ? n - 4 : 0);
        if (p.m_bAddOne) {
            if (m_dwFileNum)
                len =
                    snprintf(out, 512, "%s%s-%u%s", p.m_achRecPath, stem.c_str(), m_dwFileNum, Extension(m_RecordType));
            else
                len = snprintf(out, 512, "%s%s%s", p.m_achRecPath, stem.c_str(), Extension(m_RecordType));
        } else {
            TOspTimeInfo t{};
            OspGetTimeInfo(&t);
            len = snprintf(out, 512, "%s%s_%4d%02d%02d%02d%02d%02d%s", p.m_achRecPath, stem.c_str(), t.wYear, t.wMonth,
                           t.wDay, t.wHour, t.wMinute, t.wSecond, Extension(m_RecordType));
        }
    }
    if (len < 0 || len >= 512) return RPERR_BAD_PATH;
    if (PathExists(out)) {
        RP_LOG(RP_INFO_WRITESTREAM, "[REC:%d] file %s already exists\n", m_dwRecoderId, out);
        return RPERR_FILE_EXIST;
    }
    return 0;
}

// Like GetNextRecFileName, but steps past names that are taken, up to 1000 tries. Errors other
// than RPERR_FILE_EXIST are returned at once, as another number would not cure them.
u16 CRecAsf::NextFreeRecFileName(char* out, u32 startTime) {
    constexpr u32 kMaxTries = 1000;
    u16 ret = GetNextRecFileName(out, startTime);
    if (ret != RPERR_FILE_EXIST) return ret;
    if (m_tStart.m_bAddOne && !m_tStart.m_bSmallFile) {
        for (u32 i = 0; i < kMaxTries && ret == RPERR_FILE_EXIST; ++i) {
            // The raised number is kept in the object, so the next cut continues after it instead
            // of trying the taken names again.
            ++m_dwFileNum;
            ret = GetNextRecFileName(out, startTime);
        }
        return ret;
    }
    // A copy is needed because the loop overwrites out. If x.mp4 is taken, it tries x-1.mp4, then
    // x-2.mp4, each built from the original name.
    const std::string taken(out);
    const size_t dot = taken.size() - 4;  // every name ends in its kind's extension
    for (u32 i = 1; i <= kMaxTries; ++i) {
        const int len = snprintf(out, 512, "%s-%u%s", taken.substr(0, dot).c_str(), i, taken.c_str() + dot);
        if (len < 0 || len >= 512) return RPERR_BAD_PATH;
        if (!PathExists(out)) return 0;
    }
    return RPERR_FILE_EXIST;
}

// Opens a writer and brings it to the point where samples can follow. No stream is declared here;
// RecProcess adds each one at its first usable frame. After a failure m_hWriter may stay set with
// m_bCurFileOpened false, and the next StartFile or Clear closes it.
u16 CRecAsf::StartFile(const char* name) {
    if (m_hWriter) {  // a writer left by a failed start is replaced
        File_Close(m_hWriter);
        m_hWriter = nullptr;
    }
    u16 ret;
    if (m_RecordType == RECTYPE_ZRT) {
        TZrtFileHead head{};
        // Copied as four bytes, so the order in the file does not depend on the byte order of the
        // machine.
        memcpy(&head.dwMagic, "ZRTF", 4);
        head.wVersion = 1;
        head.wHeadLen = 12;
        head.dwDecoderId = 0x00030001;
        head.wExtLen = 0;
        ret = File_Open(name, &head, &m_hWriter);
        if (ret) RP_ERR("[%d] File_Open failed,wRet=%d.\n", m_dwRecoderId, ret);
    } else {
        ret = VxmFile_Open(name, 0, static_cast<u32>(time(nullptr)), &m_hWriter);
        if (ret) RP_ERR("[%d] VxmFile_Open failed,wRet=%d.\n", m_dwRecoderId, ret);
    }
    if (ret) return ret;
    // An MP4 recording keeps copies of its index beside it, so that one cut off by a crash can
    // still be played and repaired (the ASF writer has no such copies).
    File_SetMoovFreq(m_hWriter, kMoovCopySamples);
    TAsfFileProperty prop{};
    if ((ret = File_SetASFFileProperty(&prop, m_hWriter))) {
        RP_ERR("[%d] File_SetASFFileProperty failed,wRet=%d.\n", m_dwRecoderId, ret);
        return ret;
    }
    TContentDescriptionProperty content{};
    File_SetContentProperty(&content, m_hWriter);
    if ((ret = File_BeginWriting(m_hWriter))) {
        RP_ERR("[%d] File_BeginWriting failed,wRet=%d.\n", m_dwRecoderId, ret);
        return ret;
    }
    m_bCurFileOpened = true;
    m_qwCurFileLength = 0;
    // The name outlives the writer: UpdateRecSize, the record log and the stop notice need it
    // after StopFile.
    snprintf(m_achCurFile, sizeof m_achCurFile, "%s", name);
    RP_LOG(RP_INFO_FILE, "[CRecAsf::StartFile] File:%s opened, m_RecordType=%d.\n", name, m_RecordType);
    return 0;
}

// Ends writing, then closes the writer even if ending failed, and reports the first of the two
// errors. With no file open it only resets the counters, so error paths may call it freely.
u16 CRecAsf::StopFile() {
    RP_LOG(RP_INFO_RECCB, "stop file call back\n");
    if (m_hWriter) {
        if (m_bCurFileOpened) {
            u16 ret = File_EndWriting(m_hWriter);
            const u16 closeRet = File_Close(m_hWriter);
            m_hWriter = nullptr;
            // Streams belong to one file. Clearing the flags makes RecProcess declare them again
            // in the next file.
            for (TStreamState& s : m_atStream) s.init = false;
            if (!ret) ret = closeRet;
            if (ret) {
                RP_ERR("StopFile error:%d\n", ret);
                m_bCurFileOpened = false;
                return ret;
            }
        }
    }
    m_bCurFileOpened = false;
    m_qwCurFileLength = 0;
    m_dwCurFileTs = 0;
    m_dwFileInterval = 0;
    return 0;
}

// With atEnd false it adds a closed file to both totals; with atEnd true it adds the log and the
// folder entry to m_qwTotalBytes only. Files of 100 and 50 bytes with a 20-byte log give 150
// recorded bytes and a total of 170 plus the folder entry. Call it after StopFile, when the size
// on disk is final.
void CRecAsf::UpdateRecSize(bool atEnd) {
    if (!atEnd) {
        const u64 size = FileSize(m_achCurFile);
        m_qwRecBytes += size;
        m_qwTotalBytes += size;
        ++m_dwRecFileNum;
        return;
    }
    m_qwTotalBytes += FileSize((std::string(m_tStart.m_achRecPath) + "reclog.txt").c_str());
    m_qwTotalBytes += FileSize(m_tStart.m_achRecPath);
}

// Appends one line with the bare file name, the duration in whole seconds and a constant 1.
// /rec/a.mp4 with 61500 ms becomes "a.mp4 61 1".
u16 CRecAsf::WriteRecLog(const char* name, u32 durationMs) {
    const std::string path = std::string(m_tStart.m_achRecPath) + "reclog.txt";
    FILE* f = fopen(path.c_str(), "a");
    if (!f) return RPERR_RECLOG;
    const char* slash = strrchr(name, '/');
    fprintf(f, "%s %d %d\n", slash ? slash + 1 : name, static_cast<int>(durationMs / 1000), 1);
    fclose(f);
    return 0;
}

// Resets the counters of the whole recording and checks the parameters. The ordinary mode opens
// its first file here, so a bad path or name fails the start itself; small-file mode leaves the
// opening to RecProcess when a frame is ready to be written.
u16 CRecAsf::DoStart(const TRecAsfStartParam& param) {
    if (m_dwRecState & 0x10) return RPCTRL_ALREADY_RECORDING;
    m_tStart = param;
    m_qwRecBytes = m_qwTotalBytes = 0;
    m_dwRecFileNum = 0;
    m_qwStartTime = AsfGetSysTime();
    RpPrintf("[ CRecAsf::DoStart ]--enter--m_dwRecState=%u, m_RecordType=%d, m_qwStartTime=%lld, audionum=%d-\n",
             m_dwRecState.load(), m_RecordType, static_cast<long long>(m_qwStartTime), m_byAudioNum);
    // Frames queued before the start must not end up in the new recording.
    m_cBuff.DiscardAll();
    // When the system is not set to wait for a key frame, video counts as already received and
    // RecProcess writes from the first frame it gets.
    m_bVideoReceived = !RpSysParam().m_bWriteWaitKeyFrame;
    m_dwKeysWithoutSets = 0;
    m_achCurFile[0] = 0;
    m_qwLastInputTime = m_pcMgr ? m_pcMgr->Clock() : 0;
    m_dwFileNum = 0;
    if (const u16 ret = CheckStartParam()) return ret;
    if (!m_tStart.m_bSmallFile) {
        char name[512];
        // The first name is not moved aside: if the file exists, the start fails. Only later files
        // go through NextFreeRecFileName.
        u16 ret = GetNextRecFileName(name, m_tStart.m_dwStartTime);
        if (ret) {
            RpPrintf("[%d] GetNextRecFileName return:%d\n", m_dwRecoderId, ret);
            return ret;
        }
        RpPrintf("[%d]-- in CRecAsf::DoStart-big file-\n", m_dwRecoderId);
        if ((ret = StartFile(name))) {
            StopFile();
            RpPrintf("[%d] StartFile fail return:%d\n", m_dwRecoderId, ret);
            return ret;
        }
        m_qwStartTime = AsfGetSysTime();
        // Holds 0 until RecProcess adds the video stream and puts the time of that frame here.
        m_qwCurFileStartTime = 0;
    }
    if (m_pfCallback) {
        RP_LOG(RP_INFO_RECCB, "[%d] RECORDER_REC_START\n", m_dwRecoderId);
        Notify(RECASF_CB_REC_START, nullptr, 0);
    }
    // Set only after every step has succeeded. With pre-recording off, InputStream refuses frames
    // until this bit is on.
    m_dwRecState |= 0x10;
    m_qwCurFileLength = 0;
    return 0;
}

// Closes the current file, reports it, then reports the end of the whole recording and unbinds.
// Without an active recording it sends no notice and only resets the per-file fields.
u16 CRecAsf::DoStop() {
    RpPrintf("[%d][DoStop]m_dwRecState = %u, bStopPreRec=%d, m_RecordType=%d. .\n", m_dwRecoderId, m_dwRecState.load(),
             0, m_RecordType);
    if ((m_dwRecState & 0x10) && m_bCurFileOpened) {
        StopFile();
        UpdateRecSize(false);
        // The duration runs from the start of the file to the buffer's present time, and is 0 if
        // that time lies before the start. A start time of 1000 and 65000 ms give a duration of 65
        // and an end time of 1065.
        const u64 now = m_cBuff.NowTime();
        const u32 durMs = now > m_qwCurFileStartTime ? static_cast<u32>(now - m_qwCurFileStartTime) : 0;
        if (m_tStart.m_bSmallFile) WriteRecLog(m_achCurFile, durMs);
        if (m_pfCallback) {
            TRecAsfFileInfo info{m_achCurFile, durMs / 1000, m_tStart.m_dwStartTime + durMs / 1000};
            RP_LOG(RP_INFO_RECCB, "\n\n--[%d][CRecAsf::DoStop]REC_CB_FILESTOP, File:%s, Duration:%d stoptime:%d\n",
                   m_dwRecoderId, m_achCurFile, info.m_dwDuration, info.m_dwTime);
            Notify(REC_CB_FILESTOP, &info, sizeof info);
        }
    }
    if (m_dwRecState & 0x10) {
        UpdateRecSize(true);
        m_dwRecState &= ~0x10u;
        if (m_pfCallback) {
            TRecAsfStopInfo stop{0, 0, m_qwRecBytes, m_qwTotalBytes, m_dwRecFileNum, 0};
            RP_LOG(RP_INFO_RECCB, "[%d] REC_CB_STOP, reason:%d, TotalSize:%u\n", m_dwRecoderId, 0,
                   static_cast<u32>(m_qwTotalBytes));
            Notify(REC_CB_STOP, &stop, sizeof stop);
        }
        // With the pre-recording bit still set the manager has to stay bound.
        if (!(m_dwRecState & 1)) DoUnBind();
    }
    for (TStreamState& s : m_atStream) s.init = false;
    m_bCurFileOpened = false;
    m_dwFileNum = 0;
    m_qwCurFileLength = 0;
    m_dwCurFileTs = 0;
    m_dwFileInterval = 0;
    return 0;
}

// Carries out the unbind at once, without the command slot. Frames still in the buffer are
// discarded.
void CRecAsf::DoUnBind() {
    if (m_pcMgr) m_pcMgr->Remove(this);
    m_pcMgr = nullptr;
    m_nRecAsfId = -1;
    RpPrintf("[%d][CRecAsf::DoUnBind]m_nRecAsfId = -1. \n", m_dwRecoderId);
    m_cBuff.Clear();
}

// Reports a silent stream once the clock has passed the last input by more than
// m_dwMaxStreamDelay. With a last input at 10000 and a delay of 3000 it fires above 13000. Moving
// the last input time up to the clock spaces out repeated notices by the same delay.
void CRecAsf::StreamStopCheck() {
    if (!m_pcMgr) return;
    const u64 clock = m_pcMgr->Clock();
    if (clock > m_qwLastInputTime + RpSysParam().m_dwMaxStreamDelay && m_pfCallback) {
        RP_LOG(RP_INFO_RECCB, "[%d] RECASF_CB_STREAM_STOP\n", m_dwRecoderId);
        Notify(RECASF_CB_STREAM_STOP, nullptr, 0);
        m_qwLastInputTime = clock;
    }
}

// Closes the current file and opens the next within the same recording. On failure the recording
// has already been stopped through InterStopRec, so the caller only has to return. With no file
// open it returns 0, and RecProcess opens one itself.
u16 CRecAsf::CutFileAndStartNextFile() {
    if (!(m_dwRecState & 0x10)) return 0;
    if (m_cBuff.NowTime() < m_qwCurFileStartTime) m_qwCurFileStartTime = m_cBuff.NowTime();
    if (!m_bCurFileOpened) return 0;
    StopFile();
    UpdateRecSize(false);
    // Raised before the name is made, so that with m_bAddOne the second file gets "-1".
    ++m_dwFileNum;
    char name[512];
    // A recording never goes on without a file: a name that cannot be made stops it.
    u16 ret = NextFreeRecFileName(name, m_tStart.m_dwStartTime);
    if (ret) {
        RpPrintf("[REC:%d] GetNextRecFileName return:%d\n", m_dwRecoderId, ret);
        InterStopRec(0x10, ret);
        return ret;
    }
    RP_LOG(RP_INFO_WRITESTREAM, "[REC:%d]-- in CutFileAndStartNextFile--m_dwFileNum=%d, qwBuffNowTime = %lld.\n",
           m_dwRecoderId, m_dwFileNum, static_cast<long long>(m_cBuff.NowTime()));
    if ((ret = StartFile(name))) {
        InterStopRec(0x10, ret);
        RP_ERR("[REC:%d] StartFile fail return:%d\n", m_dwRecoderId, ret);
        return ret;
    }
    // A provisional start: StopFile cleared the stream flags, so the first video frame added to
    // the new file replaces it with its own time.
    m_qwCurFileStartTime = m_cBuff.NowTime();
    return 0;
}

// Ends a recording from the inside after an error and hands the reason to the callbacks. stopBits
// uses the bits of m_dwRecState, so 0x11 ends recording and pre-recording with a notice for each.
// Unlike DoStop it keeps the manager bound.
void CRecAsf::InterStopRec(u32 stopBits, u32 reason) {
    RpPrintf("[%d] InterStopRec ,dwStopState=0x%x, reason:%d\n", m_dwRecoderId, stopBits, reason);
    RpStopNetRcvOnError(m_dwRecoderId);
    StopFile();
    if (stopBits & 1) {
        m_dwRecState &= ~1u;
        u32 r = reason;
        RpPrintf("[%d] pre rec interstop , reason:%d\n", m_dwRecoderId, reason);
        Notify(REC_CB_PREREC_STOP, &r, sizeof r);
    }
    if (stopBits & 0x10) {
        UpdateRecSize(true);
        // The bit goes before the notice, so the callback already sees the recording as stopped.
        m_dwRecState &= ~0x10u;
        TRecAsfStopInfo stop{reason, 0, m_qwRecBytes, m_qwTotalBytes, m_dwRecFileNum, 0};
        RpPrintf("[%d] rec interstop, reason:%d, TotalSize:%u\n", m_dwRecoderId, reason,
                 static_cast<u32>(m_qwTotalBytes));
        Notify(REC_CB_STOP, &stop, sizeof stop);
    }
}

// Moves queued frames into the file, at most 16 in one call, so a long queue is spread over
// several calls. The order of steps matters: changes of stream are found first, then the file is
// cut or opened, then the stream is declared, and only then is the sample timed and written.
u16 CRecAsf::RecProcess(u64 /*now*/) {
    if (!(m_dwRecState & 0x10)) {
        StreamStopCheck();
        return 0;
    }
    std::vector<u8>& buf = m_pcMgr->FrameBuf();
    for (int n = 0; n < 16 && (m_dwRecState & 0x10); ++n) {
        TRecFrame f;
        const u16 got = m_cBuff.GetFrame(f, buf);
        if (got == RPCTRL_WAIT_KEYFRAME) continue;
        if (got) {
            StreamStopCheck();
            return 0;
        }
        bool switchFile = false;
        // A changed stream count asks for a new file that begins at a playable video frame. The
        // first count seen, when the stored one is 0, is only remembered.
        if (f.m_dwSsrcCount != m_dwLastSsrcCount) {
            RpPrintf("[%d][CRecAsf::RecProcess]StreamCount changes:%u -> %u,bCurFileOpened=%d,bSwitchFile=%d.\n",
                     m_dwRecoderId, m_dwLastSsrcCount, f.m_dwSsrcCount, m_bCurFileOpened, 0);
            if (m_dwLastSsrcCount != 0) {
                m_bVideoReceived = false;
                switchFile = true;
            }
            m_dwLastSsrcCount = f.m_dwSsrcCount;
        }
        const bool isVideo = f.m_byStreamIdx == m_byAudioNum;
        TStreamState& st = m_atStream[f.m_byStreamIdx];
        // A declared stream cannot take another format within its file. Empty frames are left out
        // of the comparison. While no frame can open a file, st keeps the old format, so the
        // change is found again at the next frame of that stream.
        if (f.m_dwDataSize && st.init &&
            (st.type != f.m_byMediaType || (!isVideo && st.audioMode != f.m_byAudioMode) ||
             (isVideo && (st.width != f.m_wWidth || st.height != f.m_wHeight)))) {
            RpPrintf("----[%d] Type:%d, Format change, P:%d W:%d H:%d m:%u -> P:%d W:%d H:%d:m:%u----\n", m_dwRecoderId,
                     f.m_byStreamIdx, st.type, st.width, st.height, st.audioMode, f.m_byMediaType, f.m_wWidth,
                     f.m_wHeight, f.m_byAudioMode);
            m_bVideoReceived = false;
            switchFile = true;
        }
        if (!m_bVideoReceived) {
            // Until a playable video frame comes, everything else is dropped, audio included,
            // because a file must not begin with it.
            if (!(isVideo && f.m_dwDataSize && OpensFile(f))) {
                RP_LOG(RP_INFO_INPUTSTREAM, "[%d] tAsfFrame.m_nDataSize =%d,tAsfFrame.m_bKeyFrame=%d.\n", m_dwRecoderId,
                       f.m_dwDataSize, f.m_bKeyFrame);
                // A stream that never sends its parameter sets again has nothing a file could
                // begin with: said once, not at every frame.
                if (isVideo && f.m_dwDataSize && f.m_bKeyFrame && ++m_dwKeysWithoutSets == kKeysWithoutSetsTold)
                    RP_ERR("[REC:%d] %u key frames without their parameter sets: nothing written yet\n", m_dwRecoderId,
                           m_dwKeysWithoutSets);
                continue;
            }
            m_bVideoReceived = true;
            if (switchFile) {
                if (const u16 ret = CutFileAndStartNextFile()) {
                    RP_ERR("[REC:%d]bSwitchfile ERROR: CutFileAndStartNextFile fail :%d\n", m_dwRecoderId, ret);
                    return ret;
                }
            }
        }
        m_qwCurFileLength += f.m_dwDataSize;
        // The length already includes the present frame; a limit of 1024 means 1073741824 bytes.
        // With m_bCutByKeyFrame the cut waits for a video frame that can open a file, so a file
        // may grow past the limit.
        if (m_bCurFileOpened && m_qwCurFileLength >= static_cast<u64>(m_dwRecFileLength) * 1048576u &&
            (!m_bCutByKeyFrame || (isVideo && OpensFile(f)))) {
            RP_LOG(RP_INFO_WRITESTREAM,
                   "[REC:%d] CutFileAndStartNextFile,RecAsfFileLength:%d M, m_bCutByKeyFrame=%d.\n", m_dwRecoderId,
                   m_dwRecFileLength, m_bCutByKeyFrame);
            if (const u16 ret = CutFileAndStartNextFile()) {
                RP_ERR("[REC:%d]ERROR: CutFileAndStartNextFile fail :%d\n", m_dwRecoderId, ret);
                return ret;
            }
            // The frame that caused the cut goes into the new file, so counting starts with its
            // size and not with 0.
            m_qwCurFileLength = f.m_dwDataSize;
        }
        // Reached when no file is open, as at the first frame of small-file mode. The receiver
        // gets the start time before the notice that names the file.
        if (!m_bCurFileOpened) {
            if (!(m_dwRecState & 0x10)) return 0;
            char name[512];
            u16 ret = NextFreeRecFileName(name, m_tStart.m_dwStartTime);
            if (ret) {
                RpPrintf("[%d] GetNextRecFileName return:%d\n", m_dwRecoderId, ret);
                InterStopRec(0x10, ret);
                return ret;
            }
            if ((ret = StartFile(name))) {
                InterStopRec(0x10, ret);
                return ret;
            }
            u32 startTime = m_tStart.m_dwStartTime;
            Notify(RECASF_CB_STARTTIME, &startTime, sizeof startTime);
            TRecAsfFileInfo info{m_achCurFile, 0, startTime};
            Notify(REC_CB_FILESTART, &info, sizeof info);
            m_qwCurFileStartTime = f.m_qwTime;
            m_bVideoReceived = true;
            // The totals are the whole recording's (cleared by the start), never a file's.
            m_qwCurFileLength = f.m_dwDataSize;
        }
        if (f.m_byMediaType == MEDIA_TYPE_MP4 && f.m_wWidth == 352 && f.m_wHeight == 576) f.m_wWidth = 720;
        if (!st.init) {
            if (!f.m_dwDataSize) {
                RP_LOG(RP_INFO_INPUTSTREAM, "[%d] Type:%d get NULL frame at first.\n", m_dwRecoderId, f.m_byStreamIdx);
                return 0;
            }
            // Skipped with st.init still false, so a later frame that carries its size can declare
            // the stream.
            if (isVideo && (f.m_wWidth == 0 || f.m_wHeight == 0)) {
                RP_LOG(RP_INFO_INPUTSTREAM, "[%d] readed frame,both height and width==0, datasize:%d\n", m_dwRecoderId,
                       f.m_dwDataSize);
                continue;
            }
            st.init = true;
            st.type = f.m_byMediaType;
            st.width = f.m_wWidth;
            st.height = f.m_wHeight;
            st.audioMode = f.m_byAudioMode;
            TRpStreamDesc d{};
            d.m_dwStreamIdx = f.m_byStreamIdx;
            d.m_byMediaType = f.m_byMediaType;
            d.m_byAudioMode = f.m_byAudioMode;
            d.m_dwCallerNo = m_dwRecoderId;
            if (f.m_byStreamIdx != 0) {
                d.m_dwWidth = f.m_wWidth;
                d.m_dwHeight = f.m_wHeight;
                d.m_byFrameRate = f.m_byFrameRate;
            }
            TStreamProperty prop{};
            u16 ret = RPC_ConstructStreamProp(&prop, &d);
            if (!ret) ret = File_AddStream(&prop, m_hWriter);
            if (ret) {
                InterStopRec(0x11, ret);
                return ret;
            }
            // Video sets the zero point of the file's timeline, whichever stream was declared
            // first.
            if (isVideo) {
                m_qwCurFileStartTime = f.m_qwTime;
                m_dwCurFileTs = 0;
            }
        }
        // RecFrameTimeStamp works on this copy. The fields are updated only after the drop check,
        // so a dropped audio frame leaves the stored timeline as it was.
        TRecFileTimeLine line{m_qwCurFileStartTime, m_dwCurFileTs, m_dwFileInterval};
        const u32 lastTs = m_dwCurFileTs;
        const TRecFrameTs ts = RecFrameTimeStamp(line, f.m_qwTime, f.m_byStreamIdx == 0 && m_byAudioNum > 0);
        if (ts.dwEvents & RECTS_WRAPPED) RP_LOG(RP_INFO_REC, "[%d][WriteSample]time reversal\n", m_dwRecoderId);
        if (ts.dwEvents & RECTS_BEFORE_START) RP_LOG(RP_INFO_REC, "current timestamp < file start time\n");
        if (ts.dwEvents & RECTS_DROPPED) {
            RP_ERR("[%d][WriteSample]ERROR(throw audio frame)\n", m_dwRecoderId);
            continue;
        }
        if (ts.dwEvents & RECTS_ADJUSTED) RP_ERR("[%d][WriteSample]ERROR(adjust video frame)\n", m_dwRecoderId);
        if (ts.dwEvents & RECTS_GAP)
            RP_ERR("[%d][WriteSample]ERROR: diff(%llu,(ts:%llu-lastTs:%u))>3s,reset fileinterval:%u.\n", m_dwRecoderId,
                   static_cast<unsigned long long>(ts.dwFileTs - lastTs), static_cast<unsigned long long>(ts.dwFileTs),
                   lastTs, line.dwInterval);
        m_dwCurFileTs = line.dwLastTs;
        m_dwFileInterval = line.dwInterval;
        // The timeline has already moved on by now, so a lost frame leaves a gap in time instead
        // of shifting the frames after it.
        if (!f.m_dwDataSize) {
            RP_LOG(RP_INFO_BUFF, "[%d] LOST FRAME mType:%d CurFileTs:%d datasize:%d, id:%d\n", m_dwRecoderId,
                   f.m_byMediaType, m_dwCurFileTs, f.m_dwDataSize, f.m_dwFrameId);
            continue;
        }
        // Debug level 6 runs every step except the write itself.
        if (RpDebugLevel(6)) continue;
        const auto begin = std::chrono::steady_clock::now();
        // Stream numbers in the file begin at 1, so index 0 is written as stream 1. The sample
        // time takes out the accumulated interval and adds a fixed 1000: a file time of 5000 with
        // an interval of 2000 is written as 4000.
        const u16 ret = File_WriteSample(static_cast<u8>(f.m_byStreamIdx + 1), f.m_pData, f.m_dwDataSize,
                                         f.m_bKeyFrame != 0, m_dwCurFileTs - m_dwFileInterval + 1000,
                                         static_cast<u16>(f.m_dwDuration), nullptr, m_hWriter);
        RpNoteDiskDelay(static_cast<u32>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count()));
        if (ret) {
            RP_ERR(
                "[%d][WriteSample]failed, wRet=%d, call InterStopRec--- mType:%d,fid:%u, m_dwCurFileTs:%u "
                "datasize:%d.\n",
                m_dwRecoderId, ret, f.m_byMediaType, f.m_dwFrameId, m_dwCurFileTs, f.m_dwDataSize);
            // A failed write ends both modes, so the 16-frame loop must not go on.
            InterStopRec(0x11, ret);
            return ret;
        }
    }
    return 0;
}
