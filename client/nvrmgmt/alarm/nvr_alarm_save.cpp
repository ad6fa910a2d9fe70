// Saving the service-alarm settings: the wait control covers the window, the worker sends
// every setting edited since the window opened (motion detection first, then alarm inputs,
// video loss and the further kinds), and the end of its pass is posted to the window, which
// tells it in the pane's tip line.
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace alarmrec;

constexpr uint8_t kModeWeekly = 2, kModeOwnLink = 1;
constexpr uint32_t kWait = 1;
constexpr int kEndWaitMs = 100;
// The further kind the NVR's dispatcher accepts no weekly record for (face match).
constexpr size_t kFaceMatchVector = 12;

bool Sent(int result) { return (result & 0xFFFF) == 0; }

// Sends one setting with a schedule; true when the NVR took both the setting and its alias.
bool SendWeekly(INVRDisp* disp, TSrvAlarmCfg& cfg, uint32_t type) {
    for (size_t i = 0; i < kSlots; ++i) cfg.Link(int(i))[kLinkDevCountAt] = CountDevices(cfg.Link(int(i)));
    uint8_t handle[kHandleLen] = {};
    StoreLe32(handle + kHandleTypeAt, type);
    handle[kHandleOriginAt] = cfg.bySrcId;
    handle[kHandleDetailAt] = cfg.byInput;
    handle[kHandleModeAt] = kModeWeekly;
    const std::vector<uint8_t> sched = cfg.sched;
    std::array<uint8_t, kAliasLen> alias = cfg.alias;
    return Sent(disp->SetSvrAlarm20(handle, sched.data(), kWait)) && Sent(disp->SetSrvAlarmAlias(alias.data(), kWait));
}

bool SendVl(INVRDisp* disp, TSrvAlarmCfgVl& cfg) {
    cfg.Link()[kLinkDevCountAt] = CountDevices(cfg.Link());
    std::vector<uint8_t> handle = cfg.handle;
    handle[kHandleModeAt] = kModeOwnLink;
    std::array<uint8_t, kAliasLen> alias = cfg.alias;
    return Sent(disp->SetSvrAlarm20(handle.data(), nullptr, kWait)) &&
           Sent(disp->SetSrvAlarmAlias(alias.data(), kWait));
}

// What one pass left: the face-match settings dropped (refused before they are sent) and
// the settings the NVR did not take, which keep their modified flag for the next save.
struct TPassEnd {
    int refused = 0, failed = 0;
};

// One pass over every cached setting.
TPassEnd SavePass(TAlarmCfgStore& store, INVRDisp* disp) {
    TPassEnd end;
    auto send = [&](uint32_t& modified, auto sendIt) {
        if (!modified) return;
        if (disp && sendIt())
            modified = 0;
        else
            ++end.failed;
    };
    auto weekly = [&](std::vector<std::unique_ptr<TSrvAlarmCfg>>& vec, uint32_t type) {
        for (auto& cfg : vec) send(cfg->dwModified, [&] { return SendWeekly(disp, *cfg, type); });
    };
    weekly(store.md, AlarmTypeOfKind(CNVRAlarmManagerWnd::kAlarmTypeMd));
    weekly(store.ai, AlarmTypeOfKind(CNVRAlarmManagerWnd::kAlarmTypeAi));
    for (auto& cfg : store.vl) send(cfg->dwModified, [&] { return SendVl(disp, *cfg); });
    for (size_t t = 0; t < store.ext.size(); ++t) {
        if (t == kFaceMatchVector) {
            // Refused before it is sent whatever it holds: the edit is dropped and reported
            // once instead of being sent again at every save.
            for (auto& cfg : store.ext[t])
                if (cfg->dwModified) {
                    cfg->dwModified = 0;
                    ++end.refused;
                }
            continue;
        }
        weekly(store.ext[t], AlarmTypeOfKind(CNVRAlarmManagerWnd::kBaseAlarmTypes + int(t)));
    }
    return end;
}

}  // namespace

void CNVRAlarmManagerWnd::ShowSaveWait() {
    CControlUI* bk = m_PaintManager.FindControl("_Skin_Bk_Control_");
    CControlUI* wait = m_PaintManager.FindControl("nvralarm_save_wait_wnd");
    if (!bk || !wait) return;
    const RECT rc = bk->GetPos();
    const std::string pos =
        std::to_string(0) + ",0," + std::to_string(rc.right - rc.left) + "," + std::to_string(rc.bottom - rc.top);
    wait->SetAttribute("pos", pos.c_str());
    wait->SetVisible(true);
    m_PaintManager.SetTimer(wait, kTimerSaveWait, kSaveWaitMs);
}

void CNVRAlarmManagerWnd::StartSave() {
    CControlUI* wait = m_PaintManager.FindControl("nvralarm_save_wait_wnd");
    if (!CheckTimeSlots()) {
        if (wait) {
            wait->SetVisible(false);
            m_PaintManager.KillTimer(wait);
        }
        return;
    }
    if (m_env.enableMain) {
        m_env.enableMain(false);
        m_bMainDisabled = true;
    }
    if (!m_pSaveWorker) {
        std::shared_ptr<TAlarmCfgStore> store = m_pStore;
        auto nvrDisp = m_env.nvrDisp;
        const uint8_t ins = m_byNvrInsId;
        const HWND hwnd = m_hWnd;
        m_pSaveWorker = std::make_unique<CAlarmSaveWorker>([store, nvrDisp, ins, hwnd] {
            INVRDisp* disp = nvrDisp ? nvrDisp(ins) : nullptr;
            const TPassEnd end = SavePass(*store, disp);
            ::PostMessageA(hwnd, kMsgSaveDone, WPARAM(end.refused), LPARAM(end.failed));
        });
    }
    m_pSaveWorker->Signal();
}

void CNVRAlarmManagerWnd::OnSaveDone(int refused, int failed) {
    if (CControlUI* wait = m_PaintManager.FindControl("nvralarm_save_wait_wnd")) {
        wait->SetVisible(false);
        m_PaintManager.KillTimer(wait);
    }
    GiveBackMain();
    if (failed)
        ShowServiceTip(m_byNvrInsId, LangStr(29116), true);
    else if (refused)
        ShowServiceTip(m_byNvrInsId, LangStr(50446), true);
    else
        ShowServiceTip(m_byNvrInsId, LangStr(29112), false);
}

LRESULT CNVRAlarmManagerWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg != kMsgSaveDone) {
        bHandled = FALSE;
        return 0;
    }
    OnSaveDone(int(wParam), int(lParam));
    return 0;
}

void CNVRAlarmManagerWnd::GiveBackMain() {
    if (!m_bMainDisabled) return;
    m_bMainDisabled = false;
    if (m_env.enableMain) m_env.enableMain(true);
}

void CNVRAlarmManagerWnd::EndSaveWorker() {
    if (!m_pSaveWorker) return;
    // A worker still inside a request is let go: it holds the settings it sends.
    m_pSaveWorker->End(kEndWaitMs);
    m_pSaveWorker.reset();
}
