/*
 * Shows how one NVR's output is split into panes and sends the user's changes to it. The window
 * holds no layout of its own: Scheme copies the cached status, whose first byte is the style code,
 * and the body and pane labels are redrawn from that. Style clicks, camera drops and cancel clicks
 * become requests through the video dispatcher and set m_bTellSaved; the picture follows once
 * RefreshFromNvr is called for this NVR. Settings that must be read from the NVR go through the
 * one CNvrAsker, and while it is busy the window refuses input. m_byNvrInsId has to be set before
 * InitWindow runs.
 */
#include "client/nvrmgmt/output/mpu_style_setting_wnd.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/nvrmgmt/output/mpu_style_body.h"
#include "client/nvrmgmt/output/mpu_style_rows.h"
#include "client/nvrmgmt/tip_style.h"
#include "compat/com/drag_drop.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/tree.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"

namespace {

constexpr char kOnlinePic[] = "file='playback_camera_online.png' dest='0,1,18,19'";
constexpr char kOfflinePic[] = "file='playback_camera_offline.png' dest='0,1,18,19'";
constexpr char kNodeFmt[] = "{x %d}{i %s}{x %d} %s";
constexpr char kTipLabel[] = "nvrmpualarminfotips";
constexpr char kTipPic[] = "nvrmpualarminfopic";
constexpr char kStyleButton[] = "nvrmpustylebutton";
constexpr char kFirstStyleButton[] = "nvrmpustylebutton1";
constexpr char kCancelLive[] = "nvrmpustylecancellive";
constexpr uint8_t kReadyState = 4;
constexpr uint32_t kMustBeOnline = 1;
// Byte offsets into a channel record of NCLIB_ENCCHN_ITEM bytes. The name takes bytes 26 to 57.
constexpr size_t kChnDevAt = 0, kChnNoAt = 62, kChnNameAt = 26, kChnNameLen = 32;
constexpr size_t kStateRecordingAt = 19;
constexpr uint32_t kVirtualCfgLen = 2048;
constexpr uint8_t kStyle14Panes = 83;
constexpr uint8_t kStyle9And9 = 30;
constexpr int kStyle9And9Entries = 16;
constexpr int kTextReading = 65100, kTextNoAnswer = 38142;

std::string N(const char* base, int n) { return base + std::to_string(n); }

// The name may fill all 32 bytes with no terminating zero, so its length is bounded by the field
// and not by strlen.
std::string ChnName(const uint8_t* rec) {
    const char* n = reinterpret_cast<const char*>(rec + kChnNameAt);
    return std::string(n, strnlen(n, kChnNameLen));
}

// Builds a tree row's markup: the icon, then the text, with both x values 0. The buffer keeps at
// most 191 bytes of the result.
std::string NodeText(const char* icon, const std::string& text) {
    char buf[192];
    std::snprintf(buf, sizeof buf, kNodeFmt, 0, icon, 0, text.c_str());
    return buf;
}

// The data object of the camera drag that is running, the only one a layout window takes.
IDataObject* g_pCameraDrag = nullptr;

}  // namespace

HRESULT CNVRMpuStyleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    if (!GetDropEffect(keyState, effect)) return S_OK;
    // Only a camera of a layout window's own list: the in-process drag of that list.
    if (!data || data != g_pCameraDrag) {
        if (effect) *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    FORMATETC format = CDataObject::TextFormat();
    STGMEDIUM medium{};
    const HRESULT hr = data->GetData(&format, &medium);
    if (hr != S_OK) {
        if (effect) *effect = DROPEFFECT_NONE;
        return hr;
    }
    // The tag stays 0 when the memory cannot be locked, and a tag of 0 ends the drop without
    // calling anyone.
    uint32_t tag = 0;
    if (const auto* text = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
        tag = MpuCameraTagOfText(text);
        GlobalUnlock(medium.hGlobal);
    }
    // The tag is a plain number by now, so the medium can go before the callback, which may start
    // a request to the NVR.
    ReleaseStgMedium(&medium);
    if (tag && m_fnDropped) m_fnDropped(tag, pt.x, pt.y);
    return S_OK;
}

CNVRMpuStyleSettingWnd::CNVRMpuStyleSettingWnd(TMpuStyleEnv env) : m_env(std::move(env)) {
    On(uinotify::kBnClick, "nvrmpustylesettingclosebtn", [this](TNotifyUI&) { OnCloseBtn(); });
    On(uinotify::kBnClick, "nvrmpufirstscreenbtn", [this](TNotifyUI&) { ShowFirstScreen(); });
    On(uinotify::kBnClick, "nvrmpusecondscreenbtn", [this](TNotifyUI&) { ShowSecondScreen(); });
    On(uinotify::kBnClick, "nvrmpusecondsettingbtn", [this](TNotifyUI&) { ApplySecondScreen(); });
}

// Null for an instance outside 1 to 128, which includes the initial 0, and when the opener gave no
// lookup. The other methods rely on this one check and have to test the result.
CNCLibData* CNVRMpuStyleSettingWnd::Lib() {
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128 || !m_env.lib) return nullptr;
    return m_env.lib(m_byNvrInsId);
}

// Needs the cache as well as the dispatcher, so a null Lib also means a null Video.
IVideoDisp* CNVRMpuStyleSettingWnd::Video() {
    return Lib() && m_env.videoDisp ? m_env.videoDisp(m_byNvrInsId) : nullptr;
}

bool CNVRMpuStyleSettingWnd::Connected() {
    CNCLibData* lib = Lib();
    return lib && lib->GetConnState() == kReadyState;
}

bool CNVRMpuStyleSettingWnd::LacksPanes17And18() {
    CNCLibData* lib = Lib();
    return lib && MpuLacksPanes17And18(lib->GetNvrType(), lib->GetMaxChnNum());
}

// A fresh copy on each call, all zeros when there is no cache, so the style code then reads as 0.
// GetMpuStatus gets only a pointer, hence the assertion that both lengths agree.
std::array<uint8_t, kMpuSchemeLen> CNVRMpuStyleSettingWnd::Scheme() {
    std::array<uint8_t, kMpuSchemeLen> s{};
    static_assert(kMpuSchemeLen == NCLIB_MPUSTATUS_LEN);
    if (CNCLibData* lib = Lib()) lib->GetMpuStatus(s.data());
    return s;
}

CControlUI* CNVRMpuStyleSettingWnd::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "PlaybackList") == 0) return new CPlaybackListUI();
    if (std::strcmp(pstrClass, "NVRMpuStyleBody") == 0) return new CNVRMpuStyleBodyUI();
    if (std::strcmp(pstrClass, "NVRMpuStylePane") == 0) return new CNVRMpuStylePaneUI();
    return nullptr;
}

void CNVRMpuStyleSettingWnd::InitWindow() {
    m_pDropSource = new CNVRMpuStyleDropSource();
    // With an opener callback the drop goes out to it and may come back through DropOnMpuStyle;
    // without one this window handles it directly. The callback is copied into the target's
    // function.
    auto dropped = m_env.dropped;
    m_pDropTarget = new CNVRMpuStyleDropTarget([this, dropped](uint32_t tag, int x, int y) {
        if (dropped)
            dropped(tag, x, y);
        else
            DropCamera(tag, x, y);
    });
    RegisterDragDrop(m_hWnd, m_pDropTarget);
    if (CControlUI* body = m_PaintManager.FindControl("nvrmpustylebody"))
        m_pBody = static_cast<CNVRMpuStyleBodyUI*>(body->GetInterface("NVRMpuStyleBody"));
    ShowTip(m_byNvrInsId, "", false);
    BuildCameraList();
    UpdateStyleRows();
    // UpdateStyleRows returns early when the NVR is not connected, so the kind 16 rows are set
    // here too.
    ApplyRegisterKind16Rows();
}

// Runs on the close button and again on the final message. Clearing both pointers makes the second
// run do nothing.
void CNVRMpuStyleSettingWnd::ReleaseDropObjects() {
    if (m_pDropSource) m_pDropSource->Release();
    if (m_pDropTarget) {
        RevokeDragDrop(m_hWnd);
        m_pDropTarget->Release();
    }
    m_pDropSource = nullptr;
    m_pDropTarget = nullptr;
}

void CNVRMpuStyleSettingWnd::OnCloseBtn() {
    ReleaseDropObjects();
    CloseWith(1);
}

void CNVRMpuStyleSettingWnd::CloseWindow() { OnCloseBtn(); }

// The opener is told while the object is still whole, and the deletion comes last because nothing
// may touch a member after it.
void CNVRMpuStyleSettingWnd::OnFinalMessage(HWND hWnd) {
    ReleaseDropObjects();
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CNVRMpuStyleSettingWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    // The pane labels contain translated state texts, so the current screen is shown again to
    // rebuild them. The choice of screen is kept.
    if (m_bSecondScreen)
        ShowSecondScreen();
    else
        ShowFirstScreen();
    return r;
}

// The camera list: the NVR and, below it, its cameras by channel number.
void CNVRMpuStyleSettingWnd::BuildCameraList() {
    auto* list = Ctl<CPlaybackListUI>("nvrmpustylelist");
    CNCLibData* lib = Lib();
    if (!list || !lib) return;
    const std::string name = m_env.nvrName ? m_env.nvrName(m_byNvrInsId) : std::string();
    TreeNode* nvr = list->AddNode(NodeText("playback_nvr.png", name).c_str());
    if (!nvr) return;
    nvr->userValue = MpuNvrTag(m_byNvrInsId);
    const bool kind16 = RegisterKind16();
    // A kind 16 NVR is asked for one number more: with 16 channels, numbers 0 to 16 are tried
    // instead of 0 to 15.
    const int n = lib->GetMaxChnNum() + (kind16 ? 1 : 0);
    // The number is passed as one byte, so the limit of 256 keeps it from wrapping to 0 and
    // listing cameras twice. Numbers without a record are skipped.
    for (int i = 0; i < n && i < 256; ++i) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnByNo(uint8_t(i), rec) != 1) continue;
        uint32_t online = 0;
        lib->GetDvsOnline(rec[kChnDevAt], &online);
        char label[64];
        std::snprintf(label, sizeof label, "%.2d %s", rec[kChnNoAt], ChnName(rec).c_str());
        const char* icon = online ? "playback_camera_online.png" : "playback_camera_offline.png";
        if (TreeNode* cam = list->AddNode(NodeText(icon, label).c_str(), nvr))
            cam->userValue = MpuCameraTag(m_byNvrInsId, rec[kChnDevAt], rec[5]);
    }
    list->SetChildVisible(nvr, true);
}

// Hides the button's parent, so that the whole row goes and not just the button in it.
void CNVRMpuStyleSettingWnd::SetStyleRowVisible(const char* suffix, bool shown) {
    CControlUI* button = m_PaintManager.FindControl((std::string(kStyleButton) + suffix).c_str());
    if (button && button->GetParent()) button->GetParent()->SetVisible(shown);
}

// The rows that depend on the NVR's web-service switch or virtual-channel mode wait for the
// NVR's answer, which may take its whole time-out: the reads run on the asker's thread.
void CNVRMpuStyleSettingWnd::UpdateStyleRows() {
    CNCLibData* lib = Lib();
    if (!lib || !Connected()) return;
    TMpuRowInputs in;
    in.type = lib->GetNvrType();
    in.channels = lib->GetMaxChnNum();
    in.version = lib->GetNvrVersion();
    INVRDisp* nvr = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    const bool askWeb = MpuAsksWebService(in.version), askVirtual = MpuAsksVirtualMode(in.type, in.version);
    // The style and the labels come from the cache, so they are drawn at once and do not wait for
    // the reads below.
    ApplyBodyStyle(Scheme()[0]);
    FillPaneLabels();
    // With nothing to ask, the rows are set now from type, channels and version. For example,
    // version 12812 asks nothing, 12813 asks for the switch, and 12836 asks for the mode too if
    // the type is of the 135 generation. Passing true keeps the no-answer tip away.
    if (!nvr || (!askWeb && !askVirtual)) return TakeStyleRows(in, true);
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byNvrInsId);
    ShowLoading(true);
    // The outer function works on its own copy of the inputs and touches no control. Everything
    // that changes the window is in the function it returns.
    const bool asked = m_pAsker->Ask([this, nvr, in, askWeb, askVirtual]() -> CNvrAsker::Answer {
        TMpuRowInputs got = in;
        bool answered = true;
        if (askWeb) {
            uint8_t cfg[4] = {};
            const bool ok = nvr->GetSystemOnvifWmsCfg(cfg, sizeof cfg) == NCLIB_OK;
            if (!ok) NcLogError("CNVRMpuStyleSettingWnd GetSystemOnvifWmsCfg失败\n");
            got.webService = ok && cfg[2] == 1;
            // One failed read is enough for the tip, but the other answer still counts: with the
            // switch read as on and the mode unread, the rows use webService true and mode 0.
            answered = answered && ok;
        }
        if (askVirtual) {
            std::vector<uint8_t> buf(kVirtualCfgLen, 0);
            uint8_t kind = 0;
            uint16_t len = 0;
            const bool ok = nvr->GetVirtualChnCfg(&kind, buf.data(), kVirtualCfgLen, &len) == NCLIB_OK;
            if (!ok) NcLogError("CNVRMpuStyleSettingWnd GetVirtualChnCfg失败\n");
            got.virtualMode = ok ? kind : 0;
            answered = answered && ok;
        }
        return [this, got, answered]() { TakeStyleRows(got, answered); };
    });
    // When the asker does not take the question no answer will come, so the rows are set here,
    // which also ends the loading state.
    if (!asked) TakeStyleRows(in, false);
}

// A read the NVR did not answer leaves the rows as for a switch that is off and no virtual
// mode, and the tip line tells it.
void CNVRMpuStyleSettingWnd::TakeStyleRows(const TMpuRowInputs& in, bool answered) {
    // Must come first: it puts the standing text back in the tip line and would otherwise
    // overwrite the no-answer tip set below. The kind 16 rows follow the rules' map so that they
    // have the last word.
    ShowLoading(false);
    for (const auto& [suffix, shown] : MpuStyleRowVisibility(in)) SetStyleRowVisible(suffix.c_str(), shown);
    ApplyRegisterKind16Rows();
    if (!answered) ShowTip(m_byNvrInsId, LangStr(kTextNoAnswer), true);
}

void CNVRMpuStyleSettingWnd::ShowSavedTip() {
    // Cleared at once, so that one change is confirmed by one refresh only.
    m_bTellSaved = false;
    auto* label = Ctl<CLabelUI>(kTipLabel);
    if (!label) return;
    // A timer left from an earlier tip would cut this one short.
    m_PaintManager.KillTimer(label);
    label->SetText(LangStr(29112));
    label->SetTextColor(nvrtip::kInfoColour);
    if (CControlUI* pic = m_PaintManager.FindControl(kTipPic)) pic->SetBkImage(nvrtip::kInfoIcon);
    m_PaintManager.SetTimer(label, kTimerTip, kTipMs);
}

void CNVRMpuStyleSettingWnd::ShowLoading(bool loading) {
    for (const char* name : {"nvrmpustylerows", "nvrmpustylelist", "nvrmpustylebody"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(!loading);
    if (loading) {
        if (auto* label = Ctl<CLabelUI>(kTipLabel)) {
            // The reading text has to stay until the answer, so a running tip timer is stopped
            // before it can put the standing text back.
            m_PaintManager.KillTimer(label);
            label->SetText(LangStr(kTextReading));
            label->SetTextColor(nvrtip::kInfoColour);
        }
        if (CControlUI* pic = m_PaintManager.FindControl(kTipPic)) pic->SetBkImage(nvrtip::kInfoIcon);
    } else {
        ShowTip(m_byNvrInsId, "", false);
    }
}

bool CNVRMpuStyleSettingWnd::RegisterKind16() {
    CNCLibData* lib = Lib();
    // Any non-zero value counts as kind 16.
    return lib && lib->GetHwRev();
}

// An NVR of register kind 16 offers the 13- and 14-pane styles and a few of the others.
void CNVRMpuStyleSettingWnd::ApplyRegisterKind16Rows() {
    if (!RegisterKind16()) return;
    SetShown("hornvrmpu14", true);
    SetShown("hornvrmpu13", true);
    SetShown("nvrmpustylebutton36", true);
    for (const char* s :
         {"25",    "49",    "64",   "10s",    "16s",     "5w",    "9w",      "15w",   "24w",     "35w",
          "48w",   "63w",   "70w",  "9and9",  "16and16", "1and1", "4and1",   "9and1", "16and1",  "1_4_1",
          "1_8_1", "1_9_1", "15_1", "1_15_1", "9and4",   "4and9", "64and64", "4and4", "35and35", "64and1"})
        SetShown((std::string(kStyleButton) + s).c_str(), false);
}

void CNVRMpuStyleSettingWnd::ApplyBodyStyle(uint8_t code) {
    if (m_PaintManager.FindControl("nvrmpusecondscreensetting")) {
        const bool pair = IsMpuScreenPairStyle(code);
        SetShown("nvrmpusecondscreensetting", pair);
        if (pair) UpdateScreenButtons();
    }
    // The second-screen controls above are handled even without a body.
    if (!m_pBody) return;
    // The code and the screen must be set before LayoutPanes, which then lays out the panes again
    // in the body's present rectangle.
    m_pBody->m_byStyle = code;
    m_pBody->m_bSecondScreen = m_bSecondScreen;
    m_pBody->LayoutPanes(m_pBody->GetPos());
    m_pBody->NeedUpdate();
}

void CNVRMpuStyleSettingWnd::RefreshFromNvr(uint16_t insId) {
    if (insId != m_byNvrInsId) return;
    ApplyBodyStyle(Scheme()[0]);
    FillPaneLabels();
    // During a read the tip line belongs to the loading text. The flag then stays set, and a later
    // refresh tells of the change.
    if (m_bTellSaved && !Loading()) ShowSavedTip();
}

void CNVRMpuStyleSettingWnd::FillPaneLabels() {
    CNCLibData* lib = Lib();
    if (!lib) return;
    const std::array<uint8_t, kMpuSchemeLen> scheme = Scheme();
    const uint8_t code = scheme[0];
    // The second screen's range is used only if the style has two screens, so a flag left over
    // from another style does no harm.
    const TMpuPaneRange range = MpuPaneRange(code, m_bSecondScreen && IsMpuTwoScreenStyle(code));
    for (int p = range.first; p <= range.last && p <= kMpuPanes; ++p) {
        const TMpuSource src = MpuSchemeSource(scheme, p);
        // Device numbers 0 and 255 both stand for a pane without a camera.
        if (src.devId == 0 || src.devId == 255) {
            SetPaneLabel(p, "", false, false);
            continue;
        }
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        int notFound = 0;
        // Two results are kept apart: a device that is not found empties the pane, while one that
        // is known but offline keeps its label and gets the offline picture and text.
        const bool online = lib->IsDvsExist(src.devId, kMustBeOnline, &notFound) != 0;
        if (notFound || lib->GetEncChnInfo(src.chnIdx, src.devId, chn) != 1) {
            SetPaneLabel(p, "", false, false);
            continue;
        }
        std::string state = LangStr(237);
        if (online) {
            TChnInfo info;
            // The bytes stay zero when the state cannot be read, so an online camera then gets the
            // text for not recording.
            uint8_t raw[sizeof(TChnInfo)] = {};
            if (lib->GetEncChnState(src.chnIdx, src.devId, &info) == 1) std::memcpy(raw, &info, sizeof raw);
            state = raw[kStateRecordingAt] == 1 ? LangStr(9345) : LangStr(9346);
        }
        // The state texts may carry the space that separates them elsewhere.
        state.erase(0, state.find_first_not_of(' '));
        // Channel 3 named Door gives "03 Door(...)", with the state in the brackets.
        char text[128];
        std::snprintf(text, sizeof text, "%.2d %s(%s)", chn[kChnNoAt], ChnName(chn).c_str(), state.c_str());
        SetPaneLabel(p, text, online, true);
    }
}

void CNVRMpuStyleSettingWnd::SetPaneLabel(int pane, const std::string& text, bool online, bool camera) {
    CControlUI* cancel = m_PaintManager.FindControl(N(kCancelLive, pane).c_str());
    CControlUI* pic = m_PaintManager.FindControl(N("nvrmpustylecamerapic", pane).c_str());
    CControlUI* info = m_PaintManager.FindControl(N("nvrmpustylecamerainfo", pane).c_str());
    for (CControlUI* c : {cancel, pic, info})
        if (c) c->SetVisible(camera);
    if (camera) {
        if (pic) pic->SetBkImage(online ? kOnlinePic : kOfflinePic);
        if (info) {
            info->SetText(text.c_str());
            info->SetToolTip(text.c_str());
        }
    }
    // Has to follow the general part, which has just made these controls visible for a pane with a
    // camera.
    if ((pane == 17 || pane == 18) && Scheme()[0] == kStyle9And9 && LacksPanes17And18())
        for (CControlUI* c : {cancel, pic, info})
            if (c) c->SetVisible(false);
}

void CNVRMpuStyleSettingWnd::UpdateScreenButtons() {
    SetShown("nvrmpufirstscreenbtn", true);
    SetShown("nvrmpusecondscreenbtn", true);
    // The button of the screen being shown is disabled, so only the other one can be pressed.
    if (CControlUI* b = m_PaintManager.FindControl("nvrmpufirstscreenbtn")) b->SetEnabled(m_bSecondScreen);
    if (CControlUI* b = m_PaintManager.FindControl("nvrmpusecondscreenbtn")) b->SetEnabled(!m_bSecondScreen);
    SetShown("nvrmpusecondsettingtip", m_bSecondScreen);
    SetShown("nvrmpusecondsettingbtn", m_bSecondScreen);
}

void CNVRMpuStyleSettingWnd::ShowFirstScreen() {
    m_bSecondScreen = false;
    if (m_pBody) m_pBody->m_bSecondScreen = false;
    UpdateScreenButtons();
    RefreshFromNvr(m_byNvrInsId);
}

void CNVRMpuStyleSettingWnd::ShowSecondScreen() {
    m_bSecondScreen = true;
    if (m_pBody) m_pBody->m_bSecondScreen = true;
    UpdateScreenButtons();
    RefreshFromNvr(m_byNvrInsId);
}

void CNVRMpuStyleSettingWnd::ChangeStyle(uint8_t code) {
    // Asking for the style already in use does nothing.
    if (Loading() || !m_bStyleChangeEnabled || !Connected() || Scheme()[0] == code) return;
    IVideoDisp* video = Video();
    if (!video) return;
    m_bSecondScreen = false;
    if (m_pBody) m_pBody->m_bSecondScreen = false;
    // Further changes are held off for two seconds by a timer on the first style button. If that
    // button is absent the flag is not cleared, because no timer would ever set it again.
    if (CControlUI* first = m_PaintManager.FindControl(kFirstStyleButton)) {
        m_bStyleChangeEnabled = false;
        m_PaintManager.KillTimer(first);
        m_PaintManager.SetTimer(first, kTimerStyleChange, kStyleChangeMs);
    }
    video->ChangeMpuStyle(code);
    // Asks for the status after the change, since the window draws only what the cache holds.
    video->GetMpuStatus();
    m_bTellSaved = true;
}

void CNVRMpuStyleSettingWnd::ApplySecondScreen() {
    IVideoDisp* video = Video();
    if (!video) return;
    const std::array<uint8_t, kMpuSchemeLen> scheme = Scheme();
    const TMpuStyle* style = MpuStyleOfCode(scheme[0]);
    // A style without an entry count for both screens has nothing to send here.
    if (!style || !style->both) return;
    int entries = style->both;
    // Where panes 17 and 18 do not exist, style 30 is sent with 16 entries instead of the count in
    // the style table.
    if (scheme[0] == kStyle9And9 && LacksPanes17And18()) entries = kStyle9And9Entries;
    const std::vector<uint8_t> body = MpuSchemeLoadBody(scheme, entries);
    TMpuScheme load;
    static_assert(sizeof(TMpuScheme) == 1155);
    // Copies 1155 bytes, so MpuSchemeLoadBody must return at least that many.
    std::memcpy(&load, body.data(), sizeof load);
    video->LoadMpuScheme(load);
    m_bTellSaved = true;
}

bool CNVRMpuStyleSettingWnd::IsOutputLocked(INVRDisp* nvr) {
    if (!nvr) return false;
    uint8_t cfg[3] = {};
    // Locked means a successful read with first byte 1. A failed read or a missing dispatcher
    // counts as not locked, and the waiting action goes ahead.
    return nvr->GetSystemParam(kCfgOutputLock, cfg, sizeof cfg) == NCLIB_OK && cfg[0] == 1;
}

// The output lock is read on the asker's thread; `unlocked` runs with the answer when the
// output is not locked.
void CNVRMpuStyleSettingWnd::WhenOutputUnlocked(std::function<void()> unlocked) {
    INVRDisp* nvr = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byNvrInsId);
    ShowLoading(true);
    const bool asked = m_pAsker->Ask([this, nvr, unlocked]() -> CNvrAsker::Answer {
        const bool locked = IsOutputLocked(nvr);
        return [this, unlocked, locked]() {
            ShowLoading(false);
            // The connection is tested again because it may have ended during the read. Loading
            // ends first, so the action finds the window ready for input.
            if (!locked && Connected()) unlocked();
        };
    });
    // If the question is not taken, the action is dropped and only the loading state is undone.
    if (!asked) ShowLoading(false);
}

void CNVRMpuStyleSettingWnd::CancelPaneLive(const std::string& name) {
    CNCLibData* lib = Lib();
    if (!lib || !Video() || Loading()) return;
    const bool kind16 = RegisterKind16();
    // In style 83 a kind 16 NVR gets no cancel request.
    if (kind16 && Scheme()[0] == kStyle14Panes) return;
    for (int n = 1; n <= kMpuPanes; ++n) {
        // The whole name is compared, so the button of pane 12 is not taken for that of pane 1.
        if (strcasecmp(name.c_str(), N(kCancelLive, n).c_str()) != 0) continue;
        WhenOutputUnlocked([this, n]() {
            // The dispatcher is fetched anew, as the NVR may have gone while the lock was read.
            // Four zeros in place of a source cancel the pane.
            if (IVideoDisp* video = Video()) {
                video->StartMpuChnSwitch(uint8_t(n), 0, 0, 0, 0);
                m_bTellSaved = true;
            }
        });
        return;
    }
}

void CNVRMpuStyleSettingWnd::DropCamera(uint32_t tag, int x, int y) {
    // Bits 16 to 23 of the tag hold the instance: 0x00050302 gives instance 5, and the bytes 3 and
    // 2 go into the switch request. A drop may be handed to several layout windows, and this test
    // lets only the matching NVR's window act.
    const uint8_t ins = uint8_t(tag >> 16 & 0xFF);
    if (Loading() || ins != m_byNvrInsId || ins < 1 || ins > 128 || !Connected() || !Video()) return;
    POINT pt{x, y};
    ::ScreenToClient(m_hWnd, &pt);
    int pane = 0;
    for (int n = 1; n <= kMpuPanes && !pane; ++n) {
        CControlUI* c = m_PaintManager.FindControl(N("nvrmpustylepane", n).c_str());
        if (!c || !c->IsVisible()) continue;
        const RECT rc = c->GetPos();
        // The right and bottom edges are outside the pane, so a point on a shared border belongs
        // to one pane: with panes from 0 to 100 and 100 to 200, x = 100 falls in the second.
        if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom) pane = n;
    }
    if (!pane) return;
    if ((pane == 17 || pane == 18) && LacksPanes17And18()) return;
    const std::array<uint8_t, kMpuSwitchLen> body = MpuChnSwitchBody(uint8_t(pane), uint8_t(tag >> 8), uint8_t(tag));
    uint32_t v[4];
    // The four values start at byte 1, after the pane number, so they are not aligned and are
    // copied instead of read through a pointer.
    std::memcpy(v, body.data() + 1, sizeof v);
    WhenOutputUnlocked([this, pane = body[0], v0 = v[0], v1 = v[1], v2 = v[2], v3 = v[3]]() {
        if (IVideoDisp* video = Video()) {
            video->StartMpuChnSwitch(pane, v0, v1, v2, v3);
            m_bTellSaved = true;
        }
    });
}

void CNVRMpuStyleSettingWnd::ShowTip(uint16_t insId, const std::string& text, bool isError) {
    if (insId != m_byNvrInsId) return;
    auto* label = Ctl<CLabelUI>(kTipLabel);
    if (!label) return;
    m_PaintManager.KillTimer(label);
    CControlUI* pic = m_PaintManager.FindControl(kTipPic);
    if (isError) {
        // After a refusal the next refresh must not report the change as saved.
        m_bTellSaved = false;
        label->SetText(text.c_str());
        label->SetTextColor(nvrtip::kErrorColour);
        if (pic) pic->SetBkImage(nvrtip::kErrorIcon);
        m_PaintManager.SetTimer(label, kTimerTip, kTipMs);
    } else {
        // The text passed in is ignored here: a call without an error restores the standing tip,
        // which has no timer.
        label->SetText(LangStr(9347));
        label->SetTextColor(nvrtip::kInfoColour);
        if (pic) pic->SetBkImage(nvrtip::kInfoIcon);
    }
}

void CNVRMpuStyleSettingWnd::OnTimerNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    const UINT id = UINT(msg.wParam);
    // ShowTip stops the label's timer, so the tip timer fires once. The style timer below is
    // stopped by hand.
    if (id == kTimerTip && name == kTipLabel) return ShowTip(m_byNvrInsId, "", false);
    if (id == kTimerStyleChange && name == kFirstStyleButton) {
        m_bStyleChangeEnabled = true;
        m_PaintManager.KillTimer(msg.pSender);
    }
}

void CNVRMpuStyleSettingWnd::OnListItem(TNotifyUI& msg, bool click) {
    auto* list = Ctl<CPlaybackListUI>("nvrmpustylelist");
    CControlUI* row = msg.pSender;
    // Lets through only rows of the camera list itself, whose tag is then read as a pointer to
    // their tree node.
    if (!list || !row || std::strcmp(row->GetClass(), "ListLabelElementUI") != 0 || list->GetItemIndex(row) < 0) return;
    auto* node = reinterpret_cast<TreeNode*>(row->GetTag());
    if (!node) return;
    if (!click) {
        // Activating the NVR row opens or closes it; activating a camera does nothing.
        if (node->level == 0) list->SetChildVisible(node, !node->expanded);
        return;
    }
    const int x = msg.ptMouse.x - row->GetPos().left;
    // The SIZE is used as a span within the row: cx is the left edge of the expander and cy its
    // right edge, which is no longer part of it.
    const SIZE expander = list->GetExpanderRect(node);
    if (node->level == 0 && x >= expander.cx && x < expander.cy) {
        list->SetChildVisible(node, !node->expanded);
    } else if (node->level == 1 && m_pDropSource) {
        // The camera's tag travels as decimal text, for example 0x00050302 as "328450", and Drop
        // turns it back into a number.
        char text[49];
        std::snprintf(text, sizeof text, "%d", int(node->userValue));
        auto* data = new CDataObject(text);
        // Set before the drag starts, because Drop runs inside DoDragDrop and compares against it.
        // It is cleared before the release, so it does not outlive the object.
        g_pCameraDrag = data;
        DWORD effect = 0;
        DoDragDrop(data, m_pDropSource, DROPEFFECT_COPY, &effect);
        g_pCameraDrag = nullptr;
        data->Release();
    }
}

void CNVRMpuStyleSettingWnd::OnNotify(TNotifyUI& msg) {
    const std::string type = msg.sType.GetData();
    if (type == uinotify::kPnWindowinit || type == uinotify::kKillfocus) return;
    if (type == uinotify::kLenItemactivate) return OnListItem(msg, false);
    if (type == uinotify::kCtrlnTimer) return OnTimerNotify(msg);
    if (type == uinotify::kLlenItemclick) return OnListItem(msg, true);
    if (type != uinotify::kBnClick || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    // What follows the prefix selects the style: "nvrmpustylebutton9and9" is looked up as "9and9".
    // An unknown suffix changes nothing.
    if (name.compare(0, std::strlen(kStyleButton), kStyleButton) == 0) {
        if (const TMpuStyle* s = MpuStyleOfSuffix(name.substr(std::strlen(kStyleButton)))) ChangeStyle(s->code);
        return;
    }
    if (name.find(kCancelLive) != std::string::npos) CancelPaneLive(name);
}
