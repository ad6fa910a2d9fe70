#include "client/nvrmgmt/sysmgr/sys_mgr.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/nvr_cfg_sys_time.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_3g.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_4g.h"
#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_base.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_gb.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_image_cut.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_mail.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_nat.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_platform.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_serial.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_standby.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_timer_reboot.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_version.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/nvr_pages_host.h"
#include "client/uikit/nvr_restarts.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_app.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kNoPage = -1;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr int kAnswerYes = 6;
constexpr uint8_t kBlockDownloadPort = 44, kBlockUpnp = 43;
constexpr uint32_t kBlock44Len = 718;

// The NVR's notices the pages hear, and the wParam they get.
struct TNoticeRow {
    UINT msg;
    int wParam;  // -1: unchanged
};
const TNoticeRow kNotices[] = {
    {WM_TIMER, -1},
    {WM_NCLIB_NVR_RUNTIME_NTY, -1},
    {WM_NCLIB_NVR_DST_TIMECHANGE_NTY, -1},
    {WM_NCLIB_REG_CMS_STATE_NTY, -1},
    {WM_NCLIB_NVR_MAINSCRMODE_NTY30, 1},
    {WM_NCLIB30_SET_CUTLINE_NTY, -1},
    {WM_NCLIB_SET_VIDEOCONFIG_RES, -1},
    {WM_NCLIB_NVR_MINORSCRMODE_NTY30, 2},
    {WM_NCLIB_MON_CONNSTAT_NTY, -1},
    {WM_NCLIB_GB_REG_CM_STATE_NTY, -1},
    {WM_NCLIB_MAIL_VERIFY_RES, -1},
    {WM_NCLIB_REDUN_M_STATUS_NTY, -1},
    {WM_NCLIB_MASTERLIST_NTY, -1},
    {WM_NCLIB_GET_DISPLAY_PARAMTER_RES, -1},
};

bool Same(const CDuiString& a, const char* b) { return strcasecmp(a.GetData(), b) == 0; }

}  // namespace

CNcSysMgr::CNcSysMgr(uint8_t nvrIndex, TSysMgrEnv env) : m_byNvrIndex(nvrIndex), m_tEnv(std::move(env)) {
    for (int i = 0; i < SYSMGR_PAGE_COUNT; ++i) m_strParamName[i] = kSysMgrPages[i].container;
}

CNcSysMgr::~CNcSysMgr() {
    ClearNvrPagesHost(&m_PaintManager);
    if (m_hRegistered)
        if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) nvr->UnSetWnd(m_hRegistered);
    m_pDataCtrl.reset();
    m_vPages.clear();
}

IDataPage* CNcSysMgr::Page(const char* container) const {
    for (const auto& p : m_vPages)
        if (p->GetName() == container) return p.get();
    return nullptr;
}

CControlUI* CNcSysMgr::Container(int page) const {
    if (page < 0 || page >= SYSMGR_PAGE_COUNT) return nullptr;
    return const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(m_strParamName[page].c_str());
}

void CNcSysMgr::HideOption(const std::string& option) {
    if (CControlUI* c = m_PaintManager.FindControl(option.c_str())) c->SetVisible(false);
}

CControlUI* CNcSysMgr::CreateControl(const char* pstrClass) {
    if (!pstrClass || std::strcmp(pstrClass, "Monitor") == 0) return nullptr;
    if (strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return nullptr;
}

void CNcSysMgr::MakePages() {
    // The pages this client has; the others of the plan keep their options hidden.
    auto add = [this](std::unique_ptr<IDataPage> page) {
        m_pDataCtrl->AddPage(page.get());
        m_vPages.push_back(std::move(page));
    };
    if (m_tPlan.pages.test(SYSMGR_BASE)) {
        auto base = std::make_unique<CNcSysMgrBase>(&m_PaintManager, m_byNvrIndex, &m_tTips);
        base->ShareSysBlock(&m_tSysBlock);
        add(std::move(base));
    }
    if (m_tPlan.pages.test(SYSMGR_NET)) add(std::make_unique<CNcSysMgrNet>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_RECSNAP))
        add(std::make_unique<CNcSysMgrRecSnap>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_SCREEN) && !m_tPlan.secondScreenPage)
        add(std::make_unique<CNcSysMgrVidOutput>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_SCREEN) && m_tPlan.secondScreenPage)
        add(std::make_unique<CNcSysMgrVidOutput5024>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_SERIAL))
        add(std::make_unique<CNcSysMgrSerialPort>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_SYSTIME))
        add(std::make_unique<CDlgNvrCfgSysTime>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_IMAGE))
        add(std::make_unique<CNcSysMgrImageCut>(&m_PaintManager, m_byNvrIndex, ImageCutEnv()));
    if (m_tPlan.pages.test(SYSMGR_NAT)) add(std::make_unique<CNcSysMgrNat>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_PLATFORM)) {
        auto platform = std::make_unique<CNcSysMgrPlatform>(&m_PaintManager, m_byNvrIndex, &m_tTips);
        platform->ShareSysBlock(&m_tSysBlock);
        add(std::move(platform));
    }
    if (m_tPlan.pages.test(SYSMGR_SYSINFO))
        add(std::make_unique<CNcSysMgrVersion>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_MAINTENANCE))
        add(std::make_unique<CNcSysMgrTimerReboot>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_MAIL))
        add(std::make_unique<CNcSysMgrMail>(&m_PaintManager, m_byNvrIndex, &m_tTips, m_tEnv.sslMailDomains));
    if (m_tPlan.pages.test(SYSMGR_GB)) add(std::make_unique<CNcSysMgrGB>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_3G)) add(std::make_unique<CNcSysMgr3G>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_4G)) add(std::make_unique<CNcSysMgr4g>(&m_PaintManager, m_byNvrIndex, &m_tTips));
    if (m_tPlan.pages.test(SYSMGR_STANDBY))
        add(std::make_unique<CNcSysMgrStandby>(&m_PaintManager, m_byNvrIndex, &m_tTips, m_tEnv.standbyUser));
}

// The image page reaches the NVR's cache and requests through the window foundation.
TImageCutEnv CNcSysMgr::ImageCutEnv() {
    TImageCutEnv env;
    env.cachedCutLine = [](uint8_t index, TNvrCutLine* out) {
        IUikitNvr* nvr = UikitNvr(index);
        INCLibData* cache = nvr ? nvr->Cache() : nullptr;
        if (!cache) return false;
        uint8_t rec[NCLIB_CUTLINE_LEN];
        cache->GetCutLine(rec);
        std::memcpy(out, rec, sizeof rec);
        return true;
    };
    env.nvrVersion = [](uint8_t index) {
        IUikitNvr* nvr = UikitNvr(index);
        return nvr ? nvr->GetNvrVersion() : 0u;
    };
    const auto disp = [](uint8_t index) {
        IUikitNvr* nvr = UikitNvr(index);
        return nvr ? nvr->Dispatcher() : nullptr;
    };
    env.sharpReader = [disp](uint8_t index) -> TImageCutEnv::TSharpRead {
        INVRDisp* d = disp(index);
        if (!d) return nullptr;
        return [d](uint8_t rec[kNvrUserDataLen]) { return d->GetSharpParam(rec); };
    };
    // The saves go out in turn with the reads of this NVR, away from the window thread.
    env.saveUserDefineData = [this, disp](uint8_t index, uint8_t rec[kNvrUserDataLen]) {
        INVRDisp* d = disp(index);
        return d ? SysMgrAwait(index, &m_tTips, [d, rec] { return d->SaveUserDefineData(rec); }) : -1;
    };
    env.setCutLine = [this, disp](uint8_t index, const TNvrCutLine& cut) {
        INVRDisp* d = disp(index);
        const uint8_t* rec = reinterpret_cast<const uint8_t*>(&cut);
        return d ? SysMgrAwait(index, &m_tTips, [d, rec] { return d->SetCutLine30(rec); }) : -1;
    };
    env.showError = [this](const char* text) { m_tTips.ShowError(text); };
    env.tips = &m_tTips;
    return env;
}

void CNcSysMgr::InitWindow() {
    CControlUI* base = Container(SYSMGR_BASE);
    if (base) {
        base->SetVisible(true);
        m_nCurPage = SYSMGR_BASE;
    }
    m_tTips.save = m_PaintManager.FindControl("sysmgrsave");
    m_tTips.quit = m_PaintManager.FindControl("sysmgrquit");
    m_tTips.busy = m_PaintManager.FindControl("sysmgrbusy");
    IUikitNvr* nvr = m_byNvrIndex >= 1 && m_byNvrIndex <= 128 ? UikitNvr(m_byNvrIndex) : nullptr;
    if (nvr) {
        nvr->SetWnd(m_hWnd);
        m_hRegistered = m_hWnd;
    }
    TSysMgrNvrKind kind;
    kind.typeCode = nvr ? nvr->GetNvrType() : 0;
    kind.version = nvr ? uint16_t(nvr->GetNvrVersion()) : 0;
    kind.hosted = UikitHost().embeddedRun && UikitHost().embeddedRun();
    kind.nvrFound = nvr != nullptr;
    m_tPlan = SysMgrPagePlan(kind);
    // Pages are made before the balloons exist; they reach them through this dialog's tips.
    m_pDataCtrl = std::make_unique<CDataCtrl>(&m_PaintManager);
    m_tTips.error = PrepareResultBalloon(m_PaintManager, "Animate_tip", "error_tip.png");
    m_tTips.success = PrepareResultBalloon(m_PaintManager, "Animate_success_tip", "success_tip.png");
    // The pages' blocks and restart go out in turn with the NVR's reads, this dialog busy
    // meanwhile, and their refusals show in its balloon.
    TNvrPagesHost pages;
    pages.showFailure = [this](const char* text) { m_tTips.ShowError(text); };
    pages.run = [this](int nvrIndex, const std::function<int()>& request) {
        return SysMgrAwait(nvrIndex, &m_tTips, request);
    };
    SetNvrPagesHost(&m_PaintManager, std::move(pages));
    if (m_tPlan.secondScreenPage) m_strParamName[SYSMGR_SCREEN] = "screenparam1";
    MakePages();
    for (const std::string& option : m_tPlan.hidden) HideOption(option);
    for (const std::string& option : m_tPlan.shown)
        if (CControlUI* c = m_PaintManager.FindControl(option.c_str())) c->SetVisible(true);
    // Options of pages this client does not have stay hidden.
    for (int i = 0; i < SYSMGR_PAGE_COUNT; ++i)
        if (!Page(m_strParamName[i].c_str())) HideOption(kSysMgrPages[i].option);
    if (m_tPlan.recSnapText310)
        if (CControlUI* c = m_PaintManager.FindControl("recsnapfunc")) c->SetText(LangStr(310));
    if (!nvr) return;
    m_pDataCtrl->LoadData(base);
    m_pDataCtrl->UpdateData(base, false);
    ShowButtons();
}

void CNcSysMgr::ShowButtons() {
    const bool shown = m_nCurPage != SYSMGR_SYSINFO;
    for (const char* name : {"sysmgrsave", "sysmgrrefresh", "sysmgrquit"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(shown);
}

void CNcSysMgr::SelectOption(int page) {
    if (page < 0) return;
    CControlUI* c = m_PaintManager.FindControl(kSysMgrPages[page].option);
    if (auto* option = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr) option->Selected(true);
}

void CNcSysMgr::Notify(TNotifyUI& msg) {
    const CDuiString& type = msg.sType;
    if (Same(type, uinotify::kPnWindowinit)) return;
    if (Same(type, uinotify::kBnClick)) return OnClick(msg);
    if (Same(type, uinotify::kOpnSelectchanged)) {
        OnPageSelect(msg);
        ShowButtons();
        return;
    }
    if (Same(type, uinotify::kEnTextchanged)) return OnTextChanged(msg);
    if (m_pDataCtrl) m_pDataCtrl->Notify(msg);
}

void CNcSysMgr::OnPageSelect(TNotifyUI& msg) {
    if (!msg.pSender || !m_pDataCtrl) return;
    const std::string name = msg.pSender->GetName().GetData();
    int page = kNoPage;
    for (int i = 0; i < SYSMGR_PAGE_COUNT; ++i)
        if (name == kSysMgrPages[i].option) page = i;
    if (page == kNoPage) {
        if (m_nCurPage != kNoPage) m_pDataCtrl->Notify(msg);
        return;
    }
    if (page == m_nCurPage) return;
    CControlUI* old = Container(m_nCurPage);
    if (old && m_pDataCtrl->IsModified(old)) {
        const int answer = ShowNvrMessageBox(m_hWnd, m_byNvrIndex, LangStr(29074), LangStr(10732), kYesNoQuestion);
        if (answer == kAnswerYes && (RefusedWhileRestarting() || !m_pDataCtrl->SaveData(old))) {
            SelectOption(m_nCurPage);
            return;
        }
    }
    // The client is closing: the page is neither loaded nor its NVR asked.
    if (NcLibLeaving()) {
        NcLogDebug("AppQuit\n");
        return;
    }
    if (m_PaintManager.FindControl("sysmgrlist"))
        for (int i = 0; i < SYSMGR_PAGE_COUNT; ++i)
            if (CControlUI* c = Container(i)) c->SetVisible(false);
    CControlUI* next = Container(page);
    if (!next) return;
    next->SetVisible(true);
    m_tTips.HideError();
    // The page shown says for itself whether it is still being read.
    if (m_tTips.busy) m_tTips.busy->SetVisible(false);
    if (m_tTips.save) m_tTips.save->SetEnabled(true);
    m_pDataCtrl->LoadData(next);
    m_pDataCtrl->UpdateData(next, false);
    m_nCurPage = page;
}

// A save while the NVR restarts would go out as it goes down or reconnects and be lost: it is
// refused, and the balloon says why.
bool CNcSysMgr::RefusedWhileRestarting() {
    if (!UikitNvrRestarting(m_byNvrIndex)) return false;
    m_tTips.ShowError(UikitNvrRestartingText(m_byNvrIndex).c_str());
    return true;
}

void CNcSysMgr::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (Same(name, "sysmgrsave")) {
        if (RefusedWhileRestarting()) return;
        if (CControlUI* c = Container(m_nCurPage)) m_pDataCtrl->SaveData(c);
    } else if (Same(name, "sysmgrrefresh")) {
        if (CControlUI* c = Container(m_nCurPage)) {
            m_pDataCtrl->LoadData(c);
            m_pDataCtrl->UpdateData(c, false);
        }
    } else if (Same(name, "sysmgrquit")) {
        CloseWith(2);
    } else if (Same(name, "closebtn")) {
        // The NVR's camera attribute window goes with its dialog.
        CloseGbAttrWindowsOf(m_byNvrIndex);
        CloseWith(1);
    } else if (Same(name, "minbtn") || Same(name, "maxbtn") || Same(name, "restorebtn")) {
        const WPARAM cmd = Same(name, "minbtn") ? SC_MINIMIZE : Same(name, "maxbtn") ? SC_MAXIMIZE : SC_RESTORE;
        ::SendMessageA(m_hWnd, WM_SYSCOMMAND, cmd, 0);
    } else if (m_pDataCtrl) {
        m_pDataCtrl->Notify(msg);
    }
}

void CNcSysMgr::OnTextChanged(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (Same(name, "dvsname")) return;
    if (Same(name, "basenvrid")) {
        const long n = std::strtol(msg.pSender->GetText().GetData(), nullptr, 10);
        if (n < 0 || n > 255) msg.pSender->SetText("0");
        return;
    }
    if (m_pDataCtrl) m_pDataCtrl->Notify(msg);
}

void CNcSysMgr::PassNotice(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pDataCtrl) return;
    CControlUI sender;
    TNotifyUI notice;
    notice.pSender = &sender;
    notice.dwTimestamp = msg;
    notice.wParam = wParam;
    notice.lParam = lParam;
    m_pDataCtrl->Notify(notice);
}

void CNcSysMgr::OnParamChanged(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0 || !lParam) return;
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    if (rec[0] == kBlockDownloadPort) {
        const uint16_t code = LoadLe16(rec + kBlock44Len - 2);
        if (code != 0) m_tTips.ShowError(TSysMgrTips::ResultText(code).c_str());
    } else if (rec[0] == kBlockUpnp) {
        PassNotice(WM_NCLIB_NVR_PAR_CHA_NTY, wParam, lParam);
    }
}

LRESULT CNcSysMgr::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    for (const TNoticeRow& row : kNotices)
        if (row.msg == uMsg) PassNotice(uMsg, row.wParam < 0 ? wParam : WPARAM(row.wParam), lParam);
    if (uMsg != WM_NCLIB_NVR_PAR_CHA_NTY || LOWORD(wParam) == 0) {
        if (uMsg == WM_NCLIB_NVR_PAR_CHA_NTY) OnParamChanged(wParam, lParam);
        r = CDialogBase::HandleMessage(uMsg, wParam, lParam);
    }
    return r;
}

void CNcSysMgr::OnWindowDestroyed(HWND hWnd) {
    // A save waiting its turn behind another request of the NVR is not sent after the
    // window that made it (and maybe the main window with the NVR's objects) has gone.
    SysMgrDropAwaitsOf(m_byNvrIndex, hWnd);
    OnWindowEnded(hWnd);
}

// The window kit calls this once no handler of the dialog runs any more.
void CNcSysMgr::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    OnDialogGone(hWnd);  // may delete this dialog
}

LRESULT CNcSysMgr::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    m_tTips.HideError();
    if (m_PaintManager.FindControl("sysmgrlist") && m_pDataCtrl)
        if (CControlUI* c = Container(m_nCurPage)) m_pDataCtrl->UpdateLanguage(c);
    if (m_tPlan.recSnapText310)
        if (CControlUI* c = m_PaintManager.FindControl("recsnapfunc")) c->SetText(LangStr(310));
    bHandled = TRUE;
    return 0;
}
