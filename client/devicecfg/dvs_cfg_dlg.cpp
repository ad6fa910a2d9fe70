#include "client/devicecfg/dvs_cfg_dlg.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/devicecfg/dvs_param_alarm.h"
#include "client/devicecfg/dvs_param_audio.h"
#include "client/devicecfg/dvs_param_base.h"
#include "client/devicecfg/dvs_param_camera.h"
#include "client/devicecfg/dvs_param_dns_ntp.h"
#include "client/devicecfg/dvs_param_motion.h"
#include "client/devicecfg/dvs_param_net.h"
#include "client/devicecfg/dvs_osd_preview.h"
#include "client/devicecfg/dvs_param_osd.h"
#include "client/devicecfg/dvs_param_serial.h"
#include "client/devicecfg/dvs_param_shade.h"
#include "client/devicecfg/dvs_param_video.h"
#include "client/devicecfg/dvs_param_video2.h"
#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/devicecfg/dvs_live_preview.h"
#include "client/core/nvr_asker.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nested_loop.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nclib_wm.h"

const TDvsCfgPageRow kDvsCfgPages[kDvsCfgPageCount] = {
    {"base_config", "baseconfig"},
    {"net_config", "netconfig"},
    {"main_video_encoding", "mainvideo"},
    {"aux_video_coding", "assistvideo"},
    {"audio_coding", "audiocoding"},
    {"osd_paramsetting", "osdparam"},
    {"alarm_setting", "alarmconfig"},
    {"Serial_port_parameter", "comparam"},
    {"camera_settings", "ptzconfig"},
    {"motion_detection", "mobilemeasuring"},
    {"image_masking", "imagemasking"},
    {"HOR_DNS", "dvs_dns"},
    {"HOR_NTP", "dvs_ntp"},
};

namespace {

constexpr UINT kPreviewTimer = 1, kPreviewMs = 200;
constexpr UINT kOfflineBoxStyle = 0x2000;
// A selector entry: a gap, the online camera's icon, a gap and the channel's label.
constexpr const char* kSelectorItem = "{x %d}{i %s}{x %d} %s";
constexpr const char* kOnlineIcon = "playback_camera_online.png";
// The close reason of a lost NVR connection (as the cancel button's).
constexpr WPARAM kCloseNvrLost = 2;
constexpr int kVideoPage = 2, kVideo2Page = 3, kAudioPage = 4, kOsdPage = 5, kAlarmPage = 6, kSerialPage = 7,
              kCameraPage = 8, kMotionPage = 9, kShadePage = 10, kDnsPage = 11, kNtpPage = 12;
// The busy sign's texts, and the time-out's.
constexpr int kReadingText = 65100, kSavingText = 65450, kNoAnswerText = 38142;
constexpr const char* kBusySign = "dvscfg_busy";
constexpr const char* kBusyButtons[] = {"save", "Refresh"};
// What takes input while a request waits: the close buttons (and Escape, which closes).
constexpr const char* kCloseButtons[] = {"cancel", "close11"};
// The dialog's first load, posted by its creation.
constexpr UINT kFirstLoadMsg = WM_APP + 0x391;
// A request made off the window thread: a page's own question (the PTZ page's reads), in the
// NVR's lane already. Nothing of the dialog, which may have ended meanwhile, is touched.
int InLane(int lane, const std::function<int()>& request) {
    const auto turn = CNvrAsker::TakeTurn(lane);
    return request();
}
// What a request answers when the dialog is gone before it could be made.
constexpr int kNotAsked = 2;
// Byte 0 of the extended capabilities: the rectangles the device masks.
constexpr size_t kShadeCapAt = 0;
// Byte 18 of the extended capabilities: the device has DNS and NTP settings.
constexpr size_t kNameTimeCapAt = 18;
constexpr uint8_t kDnsCapBit = 8, kNtpCapBit = 4;
// The video and audio encoder, serial port, alarm input and video input counts of the device record.
constexpr size_t kVideoEncCount = 0, kAudioEncCount = 2, kSerialPortCount = 4, kAlarmInCount = 5, kVideoInputCount = 7;

// The window messages the pages take: the timers, the device information change and the
// live-view results.
bool IsPageMessage(UINT msg) {
    return msg == WM_TIMER || msg == WM_NCLIB_DEV_INF_CHA_NTY || msg == WM_NCLIB_BEG_VIEW_RES ||
           msg == WM_NCLIB_END_VIEW_RES || msg == WM_NCLIB_BEG_VIEW_NTY;
}

// Whether the page of that index is offered for the device.
bool DeviceHasPage(int index, const TDvsCfgDevice& dev) {
    const bool onvif = dev.typeText == kOnvifTypeText;
    if (index == kDnsPage) return !onvif && (dev.extCap[kNameTimeCapAt] & kDnsCapBit);
    if (index == kNtpPage) return !onvif && (dev.extCap[kNameTimeCapAt] & kNtpCapBit);
    if (index == kAudioPage) return dev.cap[kAudioEncCount] > 0;
    if (index == kVideoPage) return dev.cap[kVideoEncCount] > 0;
    if (index == kVideo2Page) return dev.cap[kVideoEncCount] > 0 && dev.secondStream == 1;
    if (index == kOsdPage) return !onvif && IsDvsWithBaseConfig(dev.typeText) && dev.cap[kVideoInputCount] > 0;
    if (index == kCameraPage) return !onvif && IsDvsWithBaseConfig(dev.typeText) && dev.cap[kVideoInputCount] > 0;
    if (index == kSerialPage) return !onvif && IsDvsWithBaseConfig(dev.typeText) && dev.cap[kSerialPortCount] > 0;
    if (index == kAlarmPage) return !onvif && IsDvsWithBaseConfig(dev.typeText) && dev.cap[kAlarmInCount] > 0;
    if (index == kMotionPage) return !onvif;
    if (index == kShadePage) return !onvif && IsDvsWithBaseConfig(dev.typeText) && dev.extCap[kShadeCapAt] != 0;
    // The base and network pages: not on the models that have neither.
    return IsDvsWithBaseConfig(dev.typeText);
}

}  // namespace

CDvsCfgDlg::CDvsCfgDlg(TDvsCfgEnv env) : m_tEnv(std::move(env)) {
    On(uinotify::kCbnItemselect, "dvsSelect", [this](TNotifyUI&) { OnDeviceSelected(); });
    On(uinotify::kOpnSelectchanged, nullptr, [this](TNotifyUI& msg) { OnPageSwitch(msg); });
    On(uinotify::kEnTextchanged, nullptr, [this](TNotifyUI& msg) { OnTextChanged(msg); });
    // A timer on "btnclosewin" closes the dialog; other control timers go to the pages.
    On(uinotify::kCtrlnTimer, "btnclosewin", [this](TNotifyUI& msg) {
        m_PaintManager.KillTimer(msg.pSender);
        CloseWith(0);
    });
    On(
        uinotify::kBnClick, "Save",
        [this](TNotifyUI&) {
            if (Awaiting() || RefuseOffline() || !m_pDataCtrl) return;
            RunTelling("save", [this] { m_pDataCtrl->SaveData(m_PaintManager.FindControl("mainoption")); });
        },
        true);
    On(
        uinotify::kBnClick, "Refresh",
        [this](TNotifyUI& msg) {
            if (Awaiting() || RefuseOffline() || !m_pDataCtrl) return;
            RunTelling("Refresh", [this, &msg] {
                m_pDataCtrl->LoadData(m_PaintManager.FindControl("mainoption"));
                if (m_pDataCtrl) m_pDataCtrl->Notify(msg);
            });
        },
        true);
    On(
        uinotify::kBnClick, "cancel",
        [this](TNotifyUI&) {
            m_bKeepPage = false;
            CloseWith(2);
        },
        true);
    On(
        uinotify::kBnClick, "close11",
        [this](TNotifyUI&) {
            m_bKeepPage = false;
            CloseWith(1);
        },
        true);
}

CDvsCfgDlg::~CDvsCfgDlg() { TearDownPages(); }

void CDvsCfgDlg::OnWindowDestroyed(HWND hWnd) {
    m_bGone = true;
    OnWindowEnded(hWnd);
}

// A page's request that still waited for its answer on this thread's stack has returned:
// the window kit calls this once no handler of the dialog runs any more.
void CDvsCfgDlg::OnFinalMessage(HWND hWnd) {
    TearDownPages();
    CDialogBase::OnFinalMessage(hWnd);
    if (m_tEnv.closed) m_tEnv.closed();
    OnDialogGone(hWnd);  // may delete this dialog: nothing of it is touched after
}

void CDvsCfgDlg::TearDownPages() {
    if (!m_pDataCtrl) return;
    m_pDataCtrl->OnPageClose(0);
    m_pDataCtrl.reset();
    for (IDataPage*& p : m_apPages) p = nullptr;
}

// The pages read and write their device's blocks and the NVR's own blocks, and rename the
// channel, each waiting for the NVR's answer: those requests go through AwaitNvr.
void CDvsCfgDlg::RouteRequests() {
    if (auto get = m_tEnv.getConfig)
        m_tEnv.getConfig = [this, get](uint8_t ins, const uint8_t addr[8], uint8_t type, void* buf, uint32_t size) {
            const std::function<int()> request = [&] { return get(ins, addr, type, buf, size); };
            return UikitOnUiThread() ? AwaitNvr(ins, false, request) : InLane(ins, request);
        };
    if (auto param = m_tEnv.systemParam)
        m_tEnv.systemParam = [this, param](uint8_t ins, uint32_t type, void* buf, uint32_t size) {
            const std::function<int()> request = [&] { return param(ins, type, buf, size); };
            return UikitOnUiThread() ? AwaitNvr(ins, false, request) : InLane(ins, request);
        };
    if (auto send = m_tEnv.sendConfig)
        m_tEnv.sendConfig = [this, send](uint8_t ins, const uint8_t* body, uint32_t len) {
            const std::function<int()> request = [&] { return send(ins, body, len); };
            return UikitOnUiThread() ? AwaitNvr(ins, true, request) : InLane(ins, request);
        };
    if (auto rename = m_tEnv.renameChn)
        m_tEnv.renameChn = [this, rename](uint8_t ins, const uint8_t addr[8], const char* name, uint32_t len) {
            const std::function<int()> request = [&] { return rename(ins, addr, name, len); };
            return UikitOnUiThread() ? AwaitNvr(ins, true, request) : InLane(ins, request);
        };
}

int CDvsCfgDlg::AwaitNvr(int lane, bool saving, const std::function<int()>& request) {
    if (m_bGone || m_bCloseHeld) return kNotAsked;
    struct TAnswer {
        int result = kNotAsked;
        bool done = false;
    };
    auto answer = std::make_shared<TAnswer>();
    CNvrAsker asker(lane);
    const bool asked = asker.Ask([answer, &request]() -> CNvrAsker::Answer {
        const int result = request();
        return [answer, result] {
            answer->result = result;
            answer->done = true;
        };
    });
    if (!asked) {
        // No hand-over window: the request waits here.
        const auto turn = CNvrAsker::TakeTurn(lane);
        return request();
    }
    if (m_nAwaiting++ == 0) ShowBusy(saving);
    // The window thread's messages go on until the answer is handed over.
    UikitRunMessagesUntil([&answer] { return answer->done; });
    if (answer->result == NCLIB_TIMEOUT) m_bTimedOut = true;
    if (--m_nAwaiting == 0) {
        HideBusy();
        ReleaseHeld();
    }
    return answer->result;
}

void CDvsCfgDlg::ShowBusy(bool saving) {
    if (m_bGone) return;
    if (CControlUI* sign = m_PaintManager.FindControl(kBusySign)) {
        sign->SetText(saving ? LangStr(kSavingText) : LangStr(kReadingText));
        sign->SetVisible(true);
    }
    for (const char* name : kBusyButtons)
        if (CControlUI* b = m_PaintManager.FindControl(name)) b->SetEnabled(false);
}

void CDvsCfgDlg::HideBusy() {
    if (m_bGone) return;
    if (CControlUI* sign = m_PaintManager.FindControl(kBusySign)) sign->SetVisible(false);
    for (const char* name : kBusyButtons)
        if (CControlUI* b = m_PaintManager.FindControl(name)) b->SetEnabled(true);
}

// The page messages held while a request was out go on now; a close asked meanwhile is
// made now.
void CDvsCfgDlg::ReleaseHeld() {
    if (m_bGone) return;
    for (const MSG& m : m_vecHeld) ::PostMessageA(m_hWnd, m.message, m.wParam, m.lParam);
    m_vecHeld.clear();
    // The close stays asked: no request of the pages goes out any more.
    if (m_bCloseHeld) CloseWith(m_wHeldClose);
}

void CDvsCfgDlg::RunTelling(const char* beside, const std::function<void()>& run) {
    const bool outer = m_nAwaiting == 0;
    if (outer) m_bTimedOut = false;
    run();
    if (!outer || !m_bTimedOut || m_bGone || m_bCloseHeld) return;
    m_bTimedOut = false;
    if (m_tTips.success) m_tTips.success->SetVisible(false);
    if (m_tTips.error) {
        m_tTips.error->SetText(LangStr(kNoAnswerText));
        m_tTips.error->ShowBeside(m_PaintManager.FindControl(beside));
        m_tTips.error->SetVisible(true);
    }
}

CControlUI* CDvsCfgDlg::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    if (pstrClass && strcasecmp(pstrClass, "DvsVerticalLayout") == 0) return new CDvsVerticalLayoutUI;
    if (pstrClass && std::strcmp(pstrClass, "OsdContainer") == 0) return new COsdContainer;
    if (pstrClass && std::strcmp(pstrClass, "OsdCaption") == 0) return new COsdCaptionUI;
    if (pstrClass && strcasecmp(pstrClass, "OsdEdit") == 0) return new COsdEditUI;
    return nullptr;
}

void CDvsCfgDlg::InitWindow() {
    RouteRequests();
    m_tTips.error = PrepareResultBalloon(m_PaintManager, "Animate_tip", "error_tip.png");
    m_tTips.success = PrepareResultBalloon(m_PaintManager, "AnimateSuc_tip", "success_tip.png");
    m_pDataCtrl = std::make_unique<CDvsDataCtrl>(&m_PaintManager);
    // The pages this client has; the options of the others stay hidden.
    m_apPages[0] = new CDvsParamBase(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[1] = new CDvsParamNet(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kVideoPage] = new CDvsParamVideoEnc(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kVideo2Page] = new CDvsParamVideoEnc2nd(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kAudioPage] = new CDvsParamAudioEnc(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kOsdPage] = new CDvsParamOsd(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kAlarmPage] = new CDvsParamAlarm(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kSerialPage] = new CDvsParamSerial(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kCameraPage] = new CDvsParamCamera(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kMotionPage] = new CDvsParamMotionDetect(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kShadePage] = new CDvsParamImageShade(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kDnsPage] = new CDvsParamDNS(&m_PaintManager, &m_tEnv, &m_tTips);
    m_apPages[kNtpPage] = new CDvsParamNTP(&m_PaintManager, &m_tEnv, &m_tTips);
    // The controller finds a page by its index: the missing ones keep their places.
    for (int i = 0; i < kDvsCfgPageCount; ++i)
        m_pDataCtrl->AddPage(m_apPages[i] ? m_apPages[i] : new CDvsNoPage(kDvsCfgPages[i].container));
    if (m_tEnv.registerWnd) m_tEnv.registerWnd(m_byInsId, m_hWnd, true);
    ::SetTimer(m_hWnd, kPreviewTimer, kPreviewMs, nullptr);
    // The first page reads once the window is up, so that it shows its busy sign meanwhile.
    ::PostMessageA(m_hWnd, kFirstLoadMsg, 0, 0);
}

uint32_t CDvsCfgDlg::SelectedTag() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("dvsSelect"));
    CControlUI* item = combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    return item ? uint32_t(item->GetTag()) : 0;
}

void CDvsCfgDlg::FillDeviceSelector() {
    auto* combo = Ctl<CComboUI>("dvsSelect");
    if (!combo || !m_tEnv.channels) return;
    combo->RemoveAll();
    int preselect = -1;
    for (const TDvsCfgChannel& chn : m_tEnv.channels(m_byInsId)) {
        auto* item = new CListLabelElementUI;
        // The camera's icon before its label, in the combo's inline markup.
        char text[160];
        std::snprintf(text, sizeof text, kSelectorItem, 0, kOnlineIcon, 0, chn.label.c_str());
        item->SetText(text);
        item->SetTag(chn.tag);
        combo->Add(item);
        if (preselect < 0 && uint8_t(chn.tag) == m_byCfgDvsId) preselect = combo->GetCount() - 1;
    }
    if (combo->GetCount() == 0) {
        CloseWith(0);
        return;
    }
    m_bKeepPage = preselect >= 0 && m_pDataCtrl && m_pDataCtrl->m_nCurPage != 0;
    combo->SelectItem(preselect >= 0 ? preselect : 0, false);
    m_bKeepPage = false;
}

bool CDvsCfgDlg::IsSelectedDeviceOnline() {
    const uint32_t tag = SelectedTag();
    TDvsCfgDevice dev;
    if (tag && m_tEnv.device && m_tEnv.device(m_byInsId, uint8_t(tag), &dev) && dev.online) return true;
    m_byCfgDvsId = 0;
    return false;
}

void CDvsCfgDlg::ShowPage(int index) {
    for (int i = 0; i < kDvsCfgPageCount; ++i)
        if (CControlUI* c = m_PaintManager.FindControl(kDvsCfgPages[i].container)) c->SetVisible(i == index);
}

void CDvsCfgDlg::OnDeviceSelected() {
    if (!IsSelectedDeviceOnline()) {
        for (const TDvsCfgPageRow& row : kDvsCfgPages) {
            SetShown(row.container, false);
            SetShown(row.option, false);
        }
        return;
    }
    TDvsCfgDevice dev;
    if (m_tEnv.device) m_tEnv.device(m_byInsId, uint8_t(SelectedTag()), &dev);
    for (int i = 0; i < kDvsCfgPageCount; ++i)
        SetShown(kDvsCfgPages[i].option, m_apPages[i] != nullptr && DeviceHasPage(i, dev));
    m_pDataCtrl->SetContext(m_PaintManager.FindControl("base_config"), int(SelectedTag()));
    if (!m_bKeepPage) m_pDataCtrl->m_nCurPage = 0;
    ShowPage(m_pDataCtrl->m_nCurPage);
    RunTelling("Refresh", [this] { m_pDataCtrl->LoadData(m_PaintManager.FindControl("mainoption")); });
    if (m_bGone) return;
    if (!m_bKeepPage)
        if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("baseconfig"))) option->Selected(true);
}

void CDvsCfgDlg::OnNotify(TNotifyUI& msg) {
    // What the dialog does not take itself goes to the pages (their check boxes and edits).
    if (m_pDataCtrl) m_pDataCtrl->Notify(msg);
}

bool CDvsCfgDlg::RefuseOffline() {
    if (IsSelectedDeviceOnline()) return false;
    ShowMessage(LangStr(372), "", kOfflineBoxStyle);
    FillDeviceSelector();
    return true;
}

void CDvsCfgDlg::OnPageSwitch(TNotifyUI& msg) {
    if (!m_pDataCtrl || !m_PaintManager.FindControl("mainoption") || !m_PaintManager.FindControl("dvsconfigct")) return;
    if (RefuseOffline()) return;
    const CDuiString sender = msg.pSender ? msg.pSender->GetName() : CDuiString();
    for (int i = 0; i < kDvsCfgPageCount; ++i) {
        auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(kDvsCfgPages[i].option));
        if (!option || sender != kDvsCfgPages[i].option || !option->IsSelected()) continue;
        ShowPage(i);
        if (i != m_pDataCtrl->m_nCurPage) {
            m_pDataCtrl->m_nCurPage = i;
            RunTelling("Refresh", [this] { m_pDataCtrl->LoadData(m_PaintManager.FindControl("dvsconfigct")); });
        }
        break;
    }
    if (m_pDataCtrl && !m_bGone) m_pDataCtrl->Notify(msg);
}

void CDvsCfgDlg::OnTextChanged(TNotifyUI& msg) {
    if (!m_pDataCtrl) return;
    if (auto* pages = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("dvsconfigct")))
        for (int i = 0; i < pages->GetCount(); ++i)
            if (CControlUI* page = pages->GetItemAt(i); page && page->IsVisible()) m_pDataCtrl->UpdateData(page, true);
    m_pDataCtrl->Notify(msg);
}

LRESULT CDvsCfgDlg::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    bHandled = TRUE;
    if (m_pDataCtrl) m_pDataCtrl->UpdateLanguage(nullptr);
    return 0;
}

// While a request waits the dialog takes no input but a close: a click or key elsewhere is
// dropped.
bool CDvsCfgDlg::DropsInput(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST) return wParam != VK_ESCAPE;
    if (uMsg < WM_MOUSEFIRST || uMsg > WM_MOUSELAST) return false;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (uMsg == WM_MOUSEWHEEL) ::ScreenToClient(m_hWnd, &pt);
    const CControlUI* c = m_PaintManager.FindControl(pt);
    for (const char* name : kCloseButtons)
        if (c && c->GetName() == name) return false;
    return true;
}

LRESULT CDvsCfgDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (Awaiting() && DropsInput(uMsg, wParam, lParam)) return 0;
    if (Awaiting() && uMsg == WM_CLOSE) {
        // The pages are in the middle of a load or save: the dialog goes out of sight now and
        // closes once the answer came (which then takes no effect).
        m_bCloseHeld = true;
        m_wHeldClose = wParam;
        ::ShowWindow(m_hWnd, SW_HIDE);
        OnWindowEnded(m_hWnd);
        return 0;
    }
    if (Awaiting() && m_pDataCtrl && IsPageMessage(uMsg)) {
        // A page takes no message in the middle of its own load or save: the pages' timers
        // come again by themselves, the rest is handed on after the answer.
        if (uMsg != WM_TIMER) {
            m_vecHeld.push_back(MSG{m_hWnd, uMsg, wParam, lParam, 0, {}});
            return 0;
        }
        if (wParam == kPreviewTimer || wParam == CDlgDvsCfgMain::kStopTimer || wParam == kDvsImageApplyTimer) return 0;
        return CDialogBase::HandleMessage(uMsg, wParam, lParam);
    }
    if (uMsg == kFirstLoadMsg) {
        FillDeviceSelector();
        return 0;
    }
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        // The NVR's connection is gone: nothing here can be read or written any more.
        if (m_tTips.error) m_tTips.error->Hide();
        CloseWith(kCloseNvrLost);
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == kDvsImageApplyTimer && m_apPages[kVideoPage]) {
        static_cast<CDvsParamVideoEnc*>(m_apPages[kVideoPage])->OnApplyTimer();
        return 0;
    }
    if (uMsg == WM_DESTROY && m_pDataCtrl) {
        ::KillTimer(m_hWnd, kPreviewTimer);
        // A page whose request waits for its answer is deleted once that has come.
        if (!Awaiting()) TearDownPages();
        if (m_tEnv.registerWnd) m_tEnv.registerWnd(m_byInsId, m_hWnd, false);
    }
    if (m_pDataCtrl && IsPageMessage(uMsg)) {
        // The pages recognise a forwarded message by its number in the time stamp.
        TNotifyUI msg;
        msg.dwTimestamp = uMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_pDataCtrl->Notify(msg);
        // The preview's own timers end here; the toolkit's (the balloons') go on to it.
        if (uMsg == WM_TIMER && (wParam == kPreviewTimer || wParam == CDlgDvsCfgMain::kStopTimer)) return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
