// Routing of the record messages and the start of a record playback: the receive addresses
// of the play channel, the NAT path, the view's decoder and the resume command to the NVR.
#include "client/core/nclib_msg_record.h"

#include <cstring>

#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nclib_msg_record_bytes.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

using namespace ncrec;

namespace {

// Offsets in the start information of one playback.
constexpr int kRtcpBaseAt = 17;
constexpr int kPlayChnAt = 26;
constexpr int kRtpPortAt = 33;
constexpr int kStreamKindAt = 45;
constexpr int kDragTimeAt = 54;
// Offsets in a group playback record; its channel entries follow the end time.
constexpr int kGroupStartAt = 5;
constexpr int kGroupEndAt = 9;
constexpr int kGroupEntriesAt = 13;
constexpr int kGroupEntrySize = 34;
constexpr int kGroupDragTimeAt = 157;
constexpr int kGroupEntries = (kGroupDragTimeAt - kGroupEntriesAt) / kGroupEntrySize;

// The library instance and record dispatcher of the data centre's NVR.
class CNcDefaultRecLink : public INcRecLink {
public:
    explicit CNcDefaultRecLink(INcMainFrame* frame) : m_pFrame(frame) {}
    CNcNvrData* Nvr(uint16_t ins) {
        CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
        return dc && ins >= 1 && ins <= 254 ? dc->GetNvrData(ins) : nullptr;
    }
    bool HasNvr(uint16_t ins) override { return Nvr(ins) != nullptr; }
    uint16_t NvrVersion(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib ? lib->GetNvrVersion() : 0;
    }
    uint32_t NvrAddress(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TNcConInfo info{};
        return lib && lib->GetConnInfo(&info) != 0 ? info.dwNVRIP : 0;  // 1 when the record was read
    }
    // The NVR's forwarding proxy, as the live panes read it: its use flag and address, and
    // the play channel's video and audio forwarding ports.
    bool ProxyInfo(uint16_t ins, uint32_t* addr) override {
        *addr = 0;
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TNcSock5Block block{};
        if (!lib || lib->GetConnProxyBlock(&block) != 1 || !block.dwUseProxy) return false;
        *addr = block.dwProxyIp;
        return true;
    }
    void ProxyChnPort(uint16_t ins, uint8_t chn, uint16_t* video, uint16_t* audio) override {
        *video = *audio = 0;
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        uint16_t relay[4] = {};
        if (!lib || lib->GetChnRelayPorts(chn, relay) != 1) return;
        *video = relay[1];
        *audio = relay[3];
    }
    void DecParam(uint16_t, uint32_t out[4]) override { std::memset(out, 0, 16); }
    void TryNat(uint16_t ins, uint16_t port) override { NcLibStreamPortTryNat(ins, port); }
    INVRRecord* Record(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        IManagerDisp* disp = nvr ? nvr->GetManagerDisp() : nullptr;
        return disp ? disp->GetNVRRecord() : nullptr;
    }

    std::string NvrAddrText(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        return nvr ? std::string(nvr->NvrAddr, strnlen(nvr->NvrAddr, sizeof(nvr->NvrAddr))) : std::string();
    }
    std::string NvrName(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        return nvr ? std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof(nvr->NvrName))) : std::string();
    }
    // The name of the camera's device in the NVR's device list.
    std::string CameraName(uint16_t ins, uint8_t dev, uint8_t) override {
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TDevInfo info;
        if (!lib || lib->GetDvsBaseInfo(dev, &info) == 0) return {};
        return std::string(info.achAlias, strnlen(info.achAlias, sizeof(info.achAlias)));
    }
    void AddRecAutoDownload(uint16_t ins, uint8_t dev, uint32_t start, uint32_t end, uint32_t finished) override {
        NcDataAddRecAutoDownload(static_cast<uint8_t>(ins), dev, start, end, finished);
    }

private:
    INcMainFrame* m_pFrame;
};

}  // namespace

uint32_t TNcRecPlayView::TaskId() const { return LoadLe32(abyStartInfo); }

void TNcRecPlayView::Reset() {
    INcRecDecoder* dec = pDecoder;
    INcRecMediaWnd* media = pMedia;
    *this = TNcRecPlayView();
    pDecoder = dec;
    pMedia = media;
}

uint32_t TNcRecGroup::TaskId() const { return LoadLe32(abyGroup); }

CNclibMsgNVRRecordHandle::CNclibMsgNVRRecordHandle(INcMainFrame* frame, INcRecLink* link)
    : CNclibMsgHandleBase(frame), m_pLink(link) {
    if (!m_pLink) m_pLink = m_pOwnLink = new CNcDefaultRecLink(frame);
}

CNclibMsgNVRRecordHandle::~CNclibMsgNVRRecordHandle() { delete m_pOwnLink; }

INcPlaybackTab* CNclibMsgNVRRecordHandle::Tab() {
    INcPlaybackSink* playback = m_pMainFrame ? NcPlaybackSinkSlot::Get() : nullptr;
    return playback ? playback->PlaybackTab() : nullptr;
}

TNcRecPlayView* CNclibMsgNVRRecordHandle::ViewOf(TNcPlaybackContext& ctx, uint16_t owner) {
    if (IsPaneOwner(owner)) return &ctx.aPanes[owner - 1];
    if (owner == kAlarmOwner) return &ctx.tAlarm;
    if (owner == kSummaryOwner) return &ctx.tSummary;
    return nullptr;
}

int CNclibMsgNVRRecordHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    switch (msg) {
        case WM_NCLIB_NVR_REC_PAR_CHA_NTY: m_pMainFrame->MonitorWndsUpdateRecMode(lParam, wParam); return 0;
        case WM_NCLIB_TASK_PROGRESS_NTY:
            if (rec && Tab()) Tab()->SummaryUpdateTaskProgress(LoadLe32(rec), rec[4]);
            return 0;
        case WM_NCLIB30_START_PLAYREC_RES: return rec ? OnStartPlayRecRes(wParam, rec) : 0;
        case WM_NCLIB30_START_PLAYREC_NTY: return rec ? OnStartPlayRecNty(wParam, rec) : 0;
        case WM_NCLIB30_STOP_PLAYREC_RES: return rec ? OnStopPlayRecRes(wParam, rec) : 0;
        case WM_NCLIB30_STOP_PLAYREC_NTY: return rec ? OnStopPlayRecNty(wParam, rec) : 0;
        case WM_NCLIB30_PLAY_PROGGRESS_NTY: return rec ? OnPlayProgressNty(wParam, rec) : 0;
        case WM_NCLIB30_RPREC_PROGRESS_NTY: return rec ? OnRpRecProgressNty(wParam, rec) : 0;
        default: break;
    }
    // The search, download and synopsis messages below name an NVR instance 1 to 254.
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    if (ins < 1 || ins > 254) return 0;
    switch (msg) {
        case WM_NCLIB30_START_INTELLIGENT_QUERY_RES: return OnIntelligentQueryRes(wParam, lParam);
        case WM_NCLIB_TASK_FINISHED_NTY: return OnTaskFinishedNty(wParam, lParam);
        case WM_NCLIB_UNMOUNT_EXT4_DISK_NTY: return OnUnmountExt4DiskNty(wParam, lParam);
        default: break;
    }
    if (!rec) return 0;
    switch (msg) {
        case WM_NCLIB30_GET_RECMONTHLIST_RES: return OnGetRecMonthListRes(wParam, rec);
        case WM_NCLIB30_QUERY_DVSEVENT_RES: return OnQueryDvsEventRes(wParam, rec);
        case WM_NCLIB30_QUERY_DVSREC_NTY: return OnQueryDvsRecNty(wParam, rec);
        case WM_NCLIB30_QUERY_ALARM_NTY: return OnQueryAlarmNty(wParam, rec);
        case WM_NCLIB30_QUERY_TAG_NTY: return OnQueryTagNty(wParam, rec);
        case WM_NCLIB30_SET_RECTAGCONTENT_RES: return OnSetRecTagContentRes(wParam, rec);
        case WM_NCLIB30_NVR_BEG_LOA_REC_RES: return OnBeginLoadRecRes(wParam, rec);
        case WM_NCLIB30_START_INTELLIGENT_QUERY_NTY: return OnIntelligentQueryNty(wParam, rec);
        case WM_NCLIB_QUERY_RECSUMMARY_EXTINFO_NTY: return OnRecSummaryExtInfoNty(wParam, rec);
        case WM_NCLIB_QUERY_RECSUMMARY_MOTION_OBJ_NTY: return OnRecSummaryMotionObjNty(wParam, rec);
        case WM_NCLIB_GET_SINGLE_MONTION_OBJ_NTY: return OnSingleMotionObjNty(wParam, rec);
        case WM_NCLIB_QUERY_EXTRACT_TASK_NTY: return OnQueryExtractTaskNty(wParam, rec);
        case WM_NCLIB_TASK_FINISHFAILED_NTY: return OnTaskFinishFailedNty(wParam, rec);
        case WM_NCLIB_GET_EXTRACT_TASK: return OnGetExtractTask(wParam, rec);
        case WM_NCLIB_OBTAIN_EXT4_SIZE:
        case WM_NCLIB_START_PLUGIN_OUT_NTY:
        case WM_NCLIB_FINISH_PLUGIN_OUT_NTY: return OnObtainExt4Size(wParam, rec, msg);
        default: return 0;
    }
}

std::string CNclibMsgNVRRecordHandle::ErrorText(uint16_t code) {
    return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string();
}

// The NVR's error text in the view of the owner; nothing for code 0.
void CNclibMsgNVRRecordHandle::ShowError(uint16_t owner, uint16_t code) {
    INcPlaybackTab* tab = Tab();
    if (code == 0 || !tab) return;
    const std::string text = ErrorText(code);
    TNcPlaybackContext& ctx = tab->Context();
    if (IsPaneOwner(owner)) {
        if (INcRecMediaWnd* m = ctx.aPanes[owner - 1].pMedia) m->ShowTextTip(text);
    } else if (owner == kAlarmOwner) {
        if (INcRecAlarmWnd* a = tab->AlarmWnd()) a->ShowRecPlayTip(text, 1);
    } else if (owner == kSummaryOwner) {
        tab->ShowSummaryScreenTip(text, 1);
    } else {
        tab->ShowPlaybackTaskInfoTips(text, 1);
    }
}

int CNclibMsgNVRRecordHandle::OnStartPlayRecRes(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if ((wParam & 0xFFFF) != kRefused || !tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint16_t code = LoadLe16(rec + 8);
    const uint16_t owner = LoadLe16(rec + 12);
    if (TNcRecPlayView* view = ViewOf(ctx, owner)) {
        view->byPending = 0;
        if (owner == kSummaryOwner) tab->ShowPlaybackWaitWnd(0);
    } else if (owner == kTrackOwner) {
        ctx.byTrackState = 1;
        return 0;
    } else if (ctx.byMode == 1) {
        ctx.tSync.byState = 0;
    }
    ShowError(owner, code);
    return 0;
}

void CNclibMsgNVRRecordHandle::SetUpStream(uint16_t ins, const uint8_t*, uint8_t streamKind, uint16_t rtcpBase,
                                           uint8_t chn, uint16_t rtpPort, TNcRecPlayView& view, int flag1, int flag2,
                                           int create1) {
    INcRecDecoder* dec = view.pDecoder;
    if (!dec) return;
    const uint32_t nvrAddr = m_pLink->NvrAddress(ins);
    TNcRecRcvParam p;
    p.tAddr.tVideoRtp = {rtpPort, 0};
    p.tAddr.tVideoRtcp = {static_cast<uint16_t>(rtpPort + 1), 0};
    p.tAddr.tVideoBack = {static_cast<uint16_t>(rtcpBase + 1), nvrAddr};
    p.tAddr.tAudioRtp = {static_cast<uint16_t>(rtpPort + 2), 0};
    p.tAddr.tAudioRtcp = {static_cast<uint16_t>(rtpPort + 3), 0};
    p.tAddr.tAudioBack = {static_cast<uint16_t>(rtcpBase + 3), nvrAddr};
    uint32_t proxyAddr = 0;
    if (m_pLink->ProxyInfo(ins, &proxyAddr)) {
        uint16_t video = 0, audio = 0;
        m_pLink->ProxyChnPort(ins, chn, &video, &audio);
        p.tAddr.dwRelayMode = 1;
        p.tAddr.dwRelayIp = proxyAddr;
        p.tAddr.wRelayVideoPort = video;
        p.tAddr.wRelayAudioPort = audio;
        NcLogInfo("ReadlyStartRecord 代理服务器地址: %X", proxyAddr);
        NcLogInfo("ReadlyStartRecord 视频转发端口: %u", video);
        NcLogInfo("ReadlyStartRecord 音频转发端口: %u", audio);
    }
    // The stream is accepted only from the NVR, or from the proxy it comes through.
    p.tAddr.dwSenderIp = p.tAddr.dwRelayMode == 1 ? proxyAddr : nvrAddr;
    p.dwStreamKind = streamKind <= 3 ? streamKind : 0;
    m_pLink->TryNat(ins, rtpPort);
    NcLogInfo("ReadlyStartRecord RTP端口(主机序): %d", rtpPort);
    NcLogInfo("ReadlyStartRecord RTP地址(网络序): %X", 0u);
    NcLogInfo("ReadlyStartRecord RTCP端口(主机序): %d", rtpPort + 1);
    NcLogInfo("ReadlyStartRecord RTCP地址(网络序): %X", 0u);
    NcLogInfo("ReadlyStartRecord RTCP回发端口: %d", rtcpBase + 1);
    NcLogInfo("ReadlyStartRecord RTCP回发地址: %X", nvrAddr);
    dec->SetRecvParam(p, flag1, flag2);
    dec->ApplyRecvParam();
    if (!dec->HasCodec()) dec->CreateDecoder(create1, 0);
    uint32_t decParam[4];
    m_pLink->DecParam(ins, decParam);
    dec->SetDecParam(decParam);
    dec->StartDecode();
    const bool audio = streamKind >= 2;
    dec->SetPicSize(352, 288);
    dec->SetAudioFlag(audio ? 1 : 0);
    dec->SetMute(!audio);
    dec->SetVolume(255);
    dec->PlayAudio();
}

void CNclibMsgNVRRecordHandle::SendResume(uint16_t ins, uint32_t taskId, uint32_t position) {
    if (taskId == 0 || m_pLink->NvrVersion(ins) < 12801) return;
    INVRRecord* record = m_pLink->Record(ins);
    if (!record) return;
    NcLogDebug("正式播放录像 m_dwDrogTime = %d m_dwTaskId = %d", static_cast<int>(position), static_cast<int>(taskId));
    uint8_t cmd[11] = {};
    StoreLe32(cmd, taskId);
    cmd[4] = 2;
    cmd[5] = 1;
    cmd[6] = 50;
    StoreLe32(cmd + 7, position);
    record->PlayRecVcrCtrl30(cmd, 0);
}

// Each entry goes to the view the request named for it, while that view still holds the
// camera it held then and waits to play; the views set up (bit per view index) are returned.
uint32_t CNclibMsgNVRRecordHandle::StartGroup(uint16_t ins, const uint8_t* group, TNcRecGroup& into,
                                              TNcRecPlayView* views, int count) {
    std::memcpy(into.abyGroup, group, TNcRecGroup::kSize);
    uint32_t started = 0;
    for (int entry = 0; entry < kGroupEntries; ++entry) {
        const TNcRecGroup::TEntryView& taken = into.atEntry[entry];
        const int i = taken.byView - 1;
        if (i < 0 || i >= count) continue;
        TNcRecPlayView& v = views[i];
        if (!v.HasCamera() || v.byState != 1 || v.wInsId != taken.wInsId || v.byChnType != taken.byChnType ||
            v.byChn != taken.byChn)
            continue;
        const uint8_t* e = group + kGroupEntriesAt + entry * kGroupEntrySize;
        SetUpStream(ins, e, e[0], LoadLe16(e + 1), e[3], LoadLe16(e + 4), v, 0, 0, 0);
        if (v.pMedia) v.pMedia->StartPlayBtnAnimation();
        started |= 1u << i;
    }
    SendResume(ins, into.TaskId(), LoadLe32(group + kGroupDragTimeAt));
    return started;
}

int CNclibMsgNVRRecordHandle::OnStartPlayRecNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    if (rec[0] == 1) {
        const uint8_t* info = rec + 1;
        const bool refused = rec[60] != 0;
        const uint16_t owner = refused ? LoadLe16(rec + 63) : LoadLe16(rec + 61);
        TNcRecPlayView* view = ViewOf(ctx, owner);
        if (!view) return 0;
        view->byPending = 0;
        if (refused) {
            const uint16_t code = LoadLe16(rec + 61);
            if (owner == kSummaryOwner) tab->ShowPlaybackWaitWnd(0);
            if (IsPaneOwner(owner)) {
                if (view->pMedia) view->pMedia->ShowTextTip(ErrorText(code));
            } else if (owner != kAlarmOwner) {
                ShowError(owner, code);
            }
            return 0;
        }
        std::memcpy(view->abyStartInfo, info, TNcRecPlayView::kStartInfoSize);
        if (ins < 1 || ins > 254 || !m_pLink->HasNvr(ins)) return 0;
        int f1 = 0, f2 = 0;
        if (owner == 1)
            f1 = 1;
        else if (owner >= 2 && owner <= 4)
            f2 = 1;
        SetUpStream(ins, info, info[kStreamKindAt], LoadLe16(info + kRtcpBaseAt), info[kPlayChnAt],
                    LoadLe16(info + kRtpPortAt), *view, f1, f2, owner == 1 ? 1 : 0);
        SendResume(ins, view->TaskId(), LoadLe32(info + kDragTimeAt));
        view->byState = 3;
        view->tPlayDate = view->tShownDate;
        if (IsPaneOwner(owner)) {
            if (view->pMedia) view->pMedia->StartPlayBtnAnimation();
            tab->UpdatePlaybackDateIndex(owner - 1);
            tab->UpdatePlaybackPaneCtrls(owner - 1);
            tab->QueryPaneDayRecords(owner - 1, tab->MakeNvrTime(view->tShownDate) - 1);
        } else if (owner == kAlarmOwner) {
            if (INcRecAlarmWnd* a = tab->AlarmWnd()) a->UpdateRecPlayWnd();
        } else if (owner == kSummaryOwner) {
            if (view->pMedia) view->pMedia->StartPlayBtnAnimation();
            tab->ShowPlaybackWaitWnd(0);
            tab->RefreshSummaryView();
        }
        return 0;
    }
    if (rec[0] != 2) return 0;
    const uint8_t* group = rec + 1;
    const bool refused = rec[162] != 0;
    const uint16_t code = LoadLe16(rec + 163);
    const uint16_t owner = LoadLe16(rec + 165);
    if (owner == kTrackOwner) {
        if (refused) {
            ShowError(owner, code);
            ctx.byTrackState = 0;
            return 0;
        }
        if (ins == 0 || !m_pLink->HasNvr(ins)) return 0;
        const uint32_t started = StartGroup(ins, group, ctx.tTrack, ctx.aTracking, 4);
        ctx.byTrackState = 3;
        for (int i = 0; i < 4; ++i)
            if (started >> i & 1) ctx.aTracking[i].byState = 3;
        tab->UpdateITRecPlayButtons();
        tab->SetPlayProgressSlider(LoadLe32(group + kGroupEndAt) - LoadLe32(group + kGroupStartAt), 0);
        return 0;
    }
    if (refused) {
        ShowError(owner, code);
        ctx.tSync.byState = 0;
        return 0;
    }
    if (ins == 0 || !m_pLink->HasNvr(ins)) return 0;
    const uint32_t started = StartGroup(ins, group, ctx.tSync, ctx.aPanes, 16);
    ctx.tSync.byState = 3;
    ctx.tSync.tPlayDate = ctx.tSync.tShownDate;
    tab->UpdatePlaybackDateIndex(0);
    for (int i = 0; i < 16; ++i) {
        if (!(started >> i & 1)) continue;
        ctx.aPanes[i].byState = 3;
        tab->UpdatePlaybackPaneCtrls(i);
    }
    tab->SetPlaybackAudioPane(ctx.nSelPane);
    return 0;
}
