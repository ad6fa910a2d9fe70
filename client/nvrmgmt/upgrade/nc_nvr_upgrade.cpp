/*
 * Drives the window that upgrades an NVR, either by uploading a local package over FTP or by
 * giving the NVR an HTTP address to fetch itself. Questions that wait for the NVR run on the
 * asker's thread and answer on the window thread; other results come as messages through
 * HandleMessage. A local upgrade goes from the chosen file to the account read, the upload task, a
 * delayed version query and then a start or a refusal. m_hUpload, m_bVersionQuery and
 * m_bAccountRead admit one such run at a time, and m_bClosing makes late answers drop out.
 */
#include "client/nvrmgmt/upgrade/nc_nvr_upgrade.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/byte_order.h"
#include "client/ftp/upgrade_log.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_shell.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nvr_msg.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// These must match the control names of the window's layout. Enable and Show pass over a name that
// finds no control, so a misspelt one gives no error, only a control that never reacts.
constexpr char kStatus[] = "labelstatus", kUpgrade[] = "btnupgrade", kLocal[] = "radiobtnlocal", kNet[] = "radiobtnnet",
               kLocalEdit[] = "editlocalfile", kNetEdit[] = "editnetlfile", kBrowse[] = "localfilebrowse",
               kUrlLabel[] = "labelurl", kCancelDownload[] = "btncanceldownload", kCancel[] = "idcancel",
               kClose[] = "closebtn", kProgress[] = "progress", kBusy[] = "btnprogress", kBalloonName[] = "Animate_tip";

// Answers carry these codes in the low word of wParam. kFail also stands in as the local result
// when a dispatcher is absent, so callers need a single test for nonzero.
constexpr uint32_t kOk = 0, kTimeout = 1, kFail = 10, kRefused = 51;
// kUrlProgress and kUrlRefusedForUrl arrive as the result itself, while kUrlCancelOffered arrives
// in lParam beside kOk. As results pass through LOWORD they must stay below 65536, which 55371
// does.
constexpr uint32_t kUrlProgress = 152, kUrlRefusedForUrl = 55371, kUrlCancelOffered = 55367;
constexpr uint8_t kConfigVer = 8, kFtpSwitch = 64, kSwitchOpen = 2, kSwitchClose = 3;
constexpr size_t kConfigVerLen = 52, kBuildDateAt = 16, kDeviceCodeAt = 20;
// The account record holds the user in bytes 0 to 32 and the password from byte 33. Reading 31
// bytes of password ends at byte 63, inside the 66 of the record.
constexpr size_t kFtpInfoLen = 66, kFtpUserLen = 33, kFtpPasswordAt = 33, kFtpPasswordLen = 31;
// The download record starts with 1024 bytes of address, followed by 32-bit little-endian fields.
// The last one used, at 1036, ends at 1040, within the 1041 bytes of the record.
constexpr size_t kDownPkgLen = 1041, kDownUrlLen = 1024, kDownCmdAt = 1024, kDownTotalAt = 1032, kDownDoneAt = 1036;
constexpr uint32_t kDownStart = 0, kDownCancel = 0xFFFFFFFF;
// The path buffer is counted in 32-bit words, so it takes 1000 bytes, while the path in it is cut
// at 249 characters. The bytes behind the path stay zero and end it.
constexpr uint32_t kPathWords = 250;
constexpr size_t kPathMax = 249;
constexpr uint32_t kReportEveryMs = 1000;
constexpr uint32_t kStackSmall = 64 * 1024, kStackLarge = 1024 * 1024;
constexpr int kFrames = 12;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr uint8_t kStateReady = 4;
constexpr uint32_t kCancelWaitMs = 500;
constexpr char kFrameImage[] = "btn_nvrupgradeprogress%d.png";

// Reads a fixed field that may lack its closing NUL: a full 33-byte field gives 33 characters and
// never runs into the next field, and a shorter one stops at its NUL.
std::string Text(const uint8_t* p, size_t len) {
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, len));
}

}  // namespace

CNcNvrUpgrade::CNcNvrUpgrade(TNvrUpgradeEnv env, uint8_t insId) : m_env(std::move(env)), m_byInsId(insId) {
    On(uinotify::kPnWindowinit, nullptr, [](TNotifyUI&) {});
    On(uinotify::kBnClick, kClose, [this](TNotifyUI&) { OnCloseBtn(); });
    On(uinotify::kBnClick, kBrowse, [this](TNotifyUI&) { OnBrowseLocalFile(); });
    On(uinotify::kBnClick, kUpgrade, [this](TNotifyUI&) { OnBtnUpgrade(); });
    On(uinotify::kBnClick, kCancelDownload, [this](TNotifyUI&) { OnCancelDownload(); });
    On(uinotify::kBnClick, kCancel, [this](TNotifyUI&) { OnBtnCancel(); });
    On(uinotify::kOpnSelectchanged, kLocal, [this](TNotifyUI&) { SwitchUpgradeMode(0); });
    On(uinotify::kOpnSelectchanged, kNet, [this](TNotifyUI&) { SwitchUpgradeMode(1); });
    On(uinotify::kEnTextchanged, kNetEdit, [this](TNotifyUI&) { OnNetFileChanged(); });
    // A timer set on a control comes back as that control's notification with the timer's number
    // in wParam. The animation therefore hangs on the busy button, and the guard timer below on
    // the close button.
    On(uinotify::kCtrlnTimer, kBusy, [this](TNotifyUI& m) {
        if (m.wParam == kTimerAnimate) AnimateProgressButton();
    });
    On(uinotify::kCtrlnTimer, kClose, [this](TNotifyUI& m) {
        if (m.wParam == kTimerGuard) OnUpgradeTimeout();
    });
}

CNcNvrUpgrade::~CNcNvrUpgrade() {
    NcUpgradeLogClose();
    EnableMain();
    // A task still running keeps its own copy of the job and finds no window.
    if (m_hUpload) OspTaskHandleClose(m_hUpload);
    m_hUpload = nullptr;
    // Destroying the string would not overwrite its characters, so they are zeroed in place first,
    // over the whole length.
    std::fill(m_strFtpPassword.begin(), m_strFtpPassword.end(), '\0');
}

// One closing can come through here several times, from CloseAfterFtpSwitch, WM_CLOSE, OnDestroy
// and the destructor, so the callback has to bear being told the same thing again.
void CNcNvrUpgrade::EnableMain() {
    if (m_env.enableMain) m_env.enableMain(true);
}

// Takes a fresh snapshot of the connected NVR at each call, and keeps the defaults of TUpgradeNvr
// when there is no library data. Answers that come later ask for it again instead of holding on to
// the one from before their question.
TUpgradeNvr CNcNvrUpgrade::Nvr() {
    TUpgradeNvr n;
    if (CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr) {
        n.typeCode = lib->GetNvrType();
        n.version = lib->GetNvrVersion();
        n.chnCapacity = lib->GetMaxChnNum();
    }
    return n;
}

// Gives null when there is no manager, which can happen at any point of an upgrade, so callers
// test the result each time they fetch it.
INVRDisp* CNcNvrUpgrade::NvrDisp() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

IPicDisp* CNcNvrUpgrade::PicDisp() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    return m ? m->GetPicDisp() : nullptr;
}

bool CNcNvrUpgrade::FullyOnline() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib && lib->GetConnState() == kStateReady;
}

std::string CNcNvrUpgrade::ErrorText(uint32_t code) { return m_env.errorText ? m_env.errorText(code) : std::string(); }

// The owner's callback, when set, replaces the message box and must return the same button ids,
// because callers compare the result with IDYES and IDNO.
int CNcNvrUpgrade::Ask(const std::string& text, UINT style) {
    if (m_env.ask) return m_env.ask(text, style);
    return ShowMessage(text.c_str(), LangStr(37999), style);
}

// Taking the window off uses the manager it was registered with, not the one the environment
// returns now, which may be null or another by then. With no manager either way nothing changes,
// and m_bRegistered keeps its value.
void CNcNvrUpgrade::Register(bool on) {
    IManagerDisp* m = on ? (m_env.manager ? m_env.manager() : nullptr) : m_pRegManager;
    if (!m) return;
    SetDispatchersWnd(m_hWnd, on, m->GetNVRDisp(), m->GetPicDisp(), m);
    m_pRegManager = on ? m : nullptr;
    m_bRegistered = on;
}

// The FTP service is switched only on HiSilicon NVRs above this version. OnBtnUpgrade tests the
// same version and type when it picks kUpgSwitchedFtpPort, so the two conditions have to change
// together.
bool CNcNvrUpgrade::SwitchesFtp() {
    const TUpgradeNvr nvr = Nvr();
    return nvr.version > kUpgSwitchedPortAbove && nvr.Hisi() && NvrDisp();
}

CNvrAsker& CNcNvrUpgrade::NvrAsker() {
    if (!m_pNvrAsker) m_pNvrAsker = std::make_unique<CNvrAsker>(int(m_byInsId));
    return *m_pNvrAsker;
}

// The switch waits for the NVR: it goes out on the asker's thread, and `then` runs on the
// window thread with its answer, or at once when the NVR switches nothing.
void CNcNvrUpgrade::SetFtpSwitch(uint8_t value, std::function<void()> then) {
    // Closed once, whichever way the window goes.
    const bool switches = SwitchesFtp() && !(value == kSwitchClose && m_bFtpClosed);
    // Set before the switch goes out, and also for an NVR that switches nothing, so that
    // SwitchFtpOffNow, which OnDestroy calls later, does not send it a second time.
    if (value == kSwitchClose) m_bFtpClosed = true;
    INVRDisp* d = NvrDisp();
    // The lambda runs on the asker's thread and therefore uses only its own copies of d, value and
    // then, no window members. Returning `then` hands it back to the window thread.
    if (switches && NvrAsker().Ask([d, value, then]() -> CNvrAsker::Answer {
            uint8_t v = value;
            d->SetSystemParam(kFtpSwitch, &v, 1);
            return then;
        }))
        return;
    // Reached when nothing has to be switched or when the asker did not take the question; in the
    // second case the window thread waits for the NVR itself. `then` must run on this way too, or
    // a window waiting to close would stay open. InitWindow passes none, hence the test.
    if (switches) d->SetSystemParam(kFtpSwitch, &value, 1);
    if (then) then();
}

// A window taken down by its owner switches the service off there and then: its asker ends
// with it and would drop the switch.
void CNcNvrUpgrade::SwitchFtpOffNow() {
    if (m_bFtpClosed) return;
    m_bFtpClosed = true;
    uint8_t off = kSwitchClose;
    // SwitchesFtp is true only with a dispatcher present, so the second fetch is not tested again.
    if (SwitchesFtp()) NvrDisp()->SetSystemParam(kFtpSwitch, &off, 1);
}

// The window closes once the FTP service is off; meanwhile it shows that it waits and takes
// no input.
void CNcNvrUpgrade::CloseAfterFtpSwitch(WPARAM how) {
    // The first reason to close wins: further presses, or a disconnect while the switch is still
    // out, change nothing.
    if (m_bClosing) return;
    m_bClosing = true;
    EnableMain();
    // Asked before SetFtpSwitch, which sets m_bFtpClosed and would make this test fail. When
    // nothing has to be switched the window closes at once and needs no waiting display.
    if (SwitchesFtp() && !m_bFtpClosed) {
        for (const char* c : {kClose, kCancel, kBrowse, kUpgrade, kLocal, kNet}) Enable(c, false);
        ShowWaiting(true);
    }
    SetFtpSwitch(kSwitchClose, [this, how] { CloseWith(how); });
}

// The button's visibility and its timer go together: hiding the button without ending the timer
// would leave AnimateProgressButton running on an unseen control.
void CNcNvrUpgrade::ShowWaiting(bool on) {
    Show(kBusy, on);
    CControlUI* busy = m_PaintManager.FindControl(kBusy);
    if (busy && on) m_PaintManager.SetTimer(busy, kTimerAnimate, kAnimateMs);
    if (busy && !on) m_PaintManager.KillTimer(busy);
}

void CNcNvrUpgrade::InitWindow() {
    // Without the NVR's dispatchers there is nothing to upgrade: say so and close.
    if (!(m_env.manager && m_env.manager()) || !NvrDisp()) {
        NcLogError("CNcNvrUpgrade: the NVR %u is not connected\n", unsigned(m_byInsId));
        Ask(LangStr(61930), MB_OK | MB_ICONWARNING);
        EnableMain();
        CloseWith(kClosedByNvr);
        return;
    }
    Register(true);
    // Opening does not wait for this switch: no continuation is passed, and the rest of the window
    // is set up while the question is out.
    SetFtpSwitch(kSwitchOpen);
    Show(kStatus, false);
    Enable(kUpgrade, false);
    if (auto* net = Ctl<CEditUI>(kNetEdit)) {
        net->SetMaxChar(kUpgUrlMax);
        // The request for an address is a hint beside an empty edit: as text it would become
        // the start of what the operator types.
        net->SetText("");
        net->SetTipValue(LangStr(20286));
    }
    if (auto* local = Ctl<COptionUI>(kLocal)) local->Selected(true);
    // Sets m_dwMode and the edits directly, so the starting state does not depend on the selection
    // above raising a notification.
    SwitchUpgradeMode(0);
    // An NVR below this version takes no download address, so only the local choice stays visible
    // and the address controls are hidden.
    if (Nvr().version < kUpgUrlModeFrom) {
        Show(kLocal, true);
        for (const char* c : {kNet, kUrlLabel, kNetEdit, kCancelDownload, kBusy}) Show(c, false);
    }
    Enable(kCancelDownload, false);
    Show(kCancelDownload, false);
    m_pBalloon = PrepareResultBalloon(m_PaintManager, kBalloonName, "error_tip.png");
    Show(kBusy, false);
    Show(kProgress, false);
}

// When the window closed through CloseAfterFtpSwitch, the switch-off here does nothing, as
// m_bFtpClosed is already set; it counts when the owner destroys the window directly. The window
// leaves the dispatchers while its handle is still in m_hWnd.
LRESULT CNcNvrUpgrade::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    SwitchFtpOffNow();
    if (m_bRegistered) Register(false);
    EnableMain();
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CNcNvrUpgrade::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
}

CControlUI* CNcNvrUpgrade::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return CDialogBase::CreateControl(pstrClass);
}

// What lParam holds depends on the message and often on the result as well: an error code, a
// pointer to a record, or zero. Each handler must look at the result before it reads through the
// pointer. Messages answered with 0 do not reach the base class.
LRESULT CNcNvrUpgrade::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const uint32_t result = LOWORD(wParam);
    switch (uMsg) {
        case WM_UPGRADE_UPLOAD_STATE: OnUploadState(wParam, lParam); return 0;
        case WM_UPGRADE_UPLOAD_PROGRESS: OnUploadProgress(wParam, lParam); return 0;
        case WM_NCLIB_DISC_OSP_NTY:
            // Bits 16 to 23 of wParam name the NVR: 0x00020000 means instance 2. The loss of
            // another NVR leaves this window open.
            if (((wParam >> 16) & 0xFF) == m_byInsId) OnNvrDisconnect();
            return 0;
        case WM_NCLIB_START_UPGRADE_RES: OnNvrStartUpgradeRes(result, lParam); return 0;
        case WM_NCLIB_GET_VERSION_RES: OnNvrGetVersionRes(result, lParam); return 0;
        case WM_NCLIB_GET_VERSION_NTY: OnNvrGetVersionNty(reinterpret_cast<const uint8_t*>(lParam)); return 0;
        case WM_NCLIB_UPDATE_BEGIN_RES: OnUpdateBeginRes(result, lParam); return 0;
        case WM_NCLIB_UPDATE_THROUGHT_URL_RES: OnNvrUpdateThroughUrlRes(result, lParam); return 0;
        case WM_NCLIB_UPDATE_HISI_UPLOAD_NTY: OnHisiUploadNty(uint32_t(lParam)); return 0;
        case WM_NCLIB_GET_FTP_INFO_RES:
            // The account is read synchronously when the upgrade starts; a late answer of
            // another window's request brings nothing new.
            return 0;
        case WM_TIMER:
            // Only the version timer is consumed here. Other timer numbers must reach the base
            // class below.
            if (wParam == kTimerVersion) {
                OnTimer();
                return 0;
            }
            break;
        case WM_CLOSE: EnableMain(); break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CNcNvrUpgrade::Enable(const char* name, bool on) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on);
}

void CNcNvrUpgrade::Show(const char* name, bool on) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(on);
}

// Gives the label the number of a text instead of the text, for example strNum='20289', whereas
// StatusText passes the words themselves.
void CNcNvrUpgrade::StatusNum(int text) {
    char form[32];
    std::snprintf(form, sizeof form, "strNum='%d'", text);
    SetTextOf(kStatus, form);
}

void CNcNvrUpgrade::StatusText(const std::string& text) { SetTextOf(kStatus, text.c_str()); }

// The texts follow the new language; a balloon of the old one goes.
LRESULT CNcNvrUpgrade::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    if (m_pBalloon) m_pBalloon->SetVisible(false);
    // The hint was set as finished text, so it has to be fetched again in the new language.
    if (auto* net = Ctl<CEditUI>(kNetEdit)) net->SetTipValue(LangStr(20286));
    return r;
}

// Before InitWindow has prepared the balloon, or if that gave none, the message is dropped without
// a sign.
void CNcNvrUpgrade::Balloon(const std::string& text, const char* beside) {
    if (!m_pBalloon) return;
    m_pBalloon->SetText(text.c_str());
    m_pBalloon->ShowBeside(m_PaintManager.FindControl(beside), m_pBalloon);
    m_pBalloon->SetVisible(true);
}

void CNcNvrUpgrade::SetProgressRange(int max) {
    if (auto* p = Ctl<CProgressUI>(kProgress)) {
        p->SetMinValue(0);
        p->SetMaxValue(max);
    }
}

void CNcNvrUpgrade::SetProgressValue(int value) {
    if (auto* p = Ctl<CProgressUI>(kProgress))
        if (p->GetValue() != value) p->SetValue(value);
}

// Mode 0 is the local file and mode 1 the address. The upgrade button follows the text already in
// the chosen mode's edit, so switching away and back does not lose the readiness of an earlier
// choice.
void CNcNvrUpgrade::SwitchUpgradeMode(uint32_t mode) {
    m_dwMode = mode;
    Enable(kNetEdit, mode == 1);
    Enable(kLocalEdit, mode == 0);
    Enable(kBrowse, mode == 0);
    Enable(kUpgrade, !TextOf(mode == 0 ? kLocalEdit : kNetEdit).empty());
}

void CNcNvrUpgrade::OnNetFileChanged() {
    // In local mode a change of the address must not touch the button, which then depends on the
    // chosen file.
    if (m_dwMode == 1) Enable(kUpgrade, !TextOf(kNetEdit).empty());
}

// Leaves the upgrade button disabled and the progress bar hidden. A caller that wants to allow
// another try has to enable kUpgrade after this call, since enabling it before would be undone
// here.
void CNcNvrUpgrade::RestoreControls() {
    if (::IsWindow(m_hWnd)) {
        Enable(kBrowse, true);
        Enable(kUpgrade, false);
        Show(kProgress, false);
    }
    for (const char* c : {kLocal, kNet, kClose, kCancel}) Enable(c, true);
}

// The NVR's model record decides the package type offered and the check of the chosen file;
// it waits for the NVR, so it is read on the asker's thread while the browse button waits,
// and the file is chosen with its answer.
void CNcNvrUpgrade::OnBrowseLocalFile() {
    INVRDisp* d = NvrDisp();
    if (m_bModelRead || m_bClosing) return;
    // Without a dispatcher the file dialog still opens, but CheckFileType then answers -1 for
    // whatever is chosen and the balloon shows text 61941.
    if (!d) return BrowseWithModel(-1, nullptr);
    // The record is shared by both lambdas: the question fills it on the asker's thread and the
    // answer reads it after this function has returned, so it cannot live on the stack.
    auto read = std::make_shared<TModelRead>();
    // Set before AskNvr, which may run the answer before it returns. Set afterwards, the flag
    // would overwrite the answer's reset and block the browse button's handler from then on.
    m_bModelRead = true;
    Enable(kBrowse, false);
    ShowWaiting(true);
    auto question = [d, read] { read->rc = d->GetSystemParam(kConfigVer, read->ver, kConfigVerLen); };
    auto answer = [this, read] {
        m_bModelRead = false;
        if (m_bClosing) return;  // the window goes: no file is chosen
        ShowWaiting(false);
        Enable(kBrowse, true);
        if (read->rc != 0) {
            NcLogError("CNcNvrUpgrade: the NVR's model record was not read, code %d\n", read->rc);
            return Balloon(ErrorText(uint32_t(read->rc)), kBrowse);
        }
        BrowseWithModel(0, read->ver);
    };
    AskNvr(question, answer);
}

// The answer starts only after the question has finished, so the record they share needs no lock.
// The question must keep off the window and its members, which belong to the window thread.
void CNcNvrUpgrade::AskNvr(const std::function<void()>& question, const std::function<void()>& answer) {
    if (NvrAsker().Ask([question, answer]() -> CNvrAsker::Answer {
            question();
            return answer;
        }))
        return;
    // No hand-over window: the question and its answer here, at once.
    question();
    answer();
}

void CNcNvrUpgrade::BrowseWithModel(int modelRc, const uint8_t* ver) {
    const TUpgradeNvr nvr = Nvr();
    // Text 387, then the package type's entry, each part ending in NUL, the whole in two.
    std::string filter = LangStr(387);
    if (filter.size() > 255) filter.resize(255);
    // Device code 280 or an NVR for which SetV holds selects the other package type, but only when
    // the model record was read. Without the record this is false and the default type is offered.
    const bool pkgDevice = modelRc == 0 && ver && (LoadLe32(ver + kDeviceCodeAt) == 280 || nvr.SetV());
    const std::string type = PackageType(nvr, pkgDevice);
    filter += "(*" + type + ")";
    // The NULs are added as single characters because appending a literal would stop at its first
    // NUL. The string keeps them inside, so c_str() hands the dialog the whole list.
    filter.push_back('\0');
    filter += "*" + type;
    filter.push_back('\0');
    filter.push_back('\0');
    std::string path;
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (::GetOpenFileNameA(&ofn)) path = file;
    // A cancelled dialog keeps the package chosen before, with its path and the text in the edit.
    if (path.empty()) return;
    // The check gives 1 for a fitting package and -1 for one that does not fit; any other value is
    // the error code of the model read and is shown as such.
    const int fit = CheckFileType(path, modelRc, ver);
    if (fit == 1) {
        // The full path is what the upload opens. The bare name serves for the path on the NVR and
        // for the date comparison, so the two must be set together.
        m_strPkgPath = path;
        m_strPkgFile = PackageFileName(path);
        SetTextOf(kLocalEdit, path.c_str());
        Enable(kUpgrade, true);
    } else if (fit == -1) {
        Balloon(LangStr(61941), kBrowse);
    } else {
        Balloon(ErrorText(uint32_t(fit)), kBrowse);
    }
}

// A missing dispatcher or record counts as not fitting, and a failed read returns its own code,
// before any table is consulted. Only with a good record do the model key and the package name
// decide.
int CNcNvrUpgrade::CheckFileType(const std::string& path, int modelRc, const uint8_t* ver) {
    if (!NvrDisp() || !ver) return -1;
    if (modelRc != 0) return modelRc;
    const uint32_t code = LoadLe32(ver + kDeviceCodeAt);
    const bool special = m_env.specialEdition && m_env.specialEdition();
    const std::string key = GetModelKey(ModelKeyTable(), code, Nvr(), special);
    NcLogInfo("CDlgNvrUpgrade::CheckFileType: DeviceCode(%x),type(%s)", code, key.c_str());
    NcLogInfo("CDlgNvrUpgrade::CheckFileType strTemp = %s, strFile = %s\n", key.c_str(), path.c_str());
    // The package name of the NVR's model record, when it gave one, decides before the key.
    std::string packageName;
    uint8_t info[NCLIB_NVRINFO_LEN] = {};
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    // GetNvrInfo reports success with 1, unlike the calls here that report it with 0. The name is
    // read no further than the end of the record and stays empty if the call gave nothing.
    if (lib && lib->GetNvrInfo(info) == 1) {
        const char* p = reinterpret_cast<const char*>(info + NCLIB_NVRINFO_PACKAGE);
        packageName.assign(p, strnlen(p, NCLIB_NVRINFO_LEN - NCLIB_NVRINFO_PACKAGE));
    }
    if (!packageName.empty())
        NcLogInfo("CDlgNvrUpgrade::CheckFileType file = %s, package = %s\n", path.c_str(), packageName.c_str());
    return MatchPackage(ModelKeyTable(), path, code, Nvr(), packageName, special);
}

// Lets the upload go on when the package is newer than the firmware, or when the operator agrees
// to one that is not. An equal date also asks: with both dates at 5, 5 > 5 is false and the
// question appears.
bool CNcNvrUpgrade::CheckNvrVerion(int modelRc, const uint8_t* ver) {
    if (m_strPkgFile.empty() || !NvrDisp()) return false;
    if (modelRc != 0) {
        NcLogInfo("CNcNvrUpgrade::CheckNvrVerion() GetSystemParam NVR_CONFIG_VER Failed!!!!\n");
        return false;
    }
    uint32_t pkgDate = 0, nvrDate = 0;
    const bool pkgOk = ReadPackageDate(m_strPkgFile, &pkgDate);
    // The NVR gives its build date as a number. Written out as digits it can go through the same
    // reader as the package's file name, which makes the two results comparable.
    const bool nvrOk = ReadPackageDate(std::to_string(LoadLe32(ver + kBuildDateAt)), &nvrDate);
    if (!pkgOk || !nvrOk) {
        // A package or firmware without a readable date cannot be compared: say so.
        Balloon(pkgOk ? LangStr(61933) : LangStr(61932), kUpgrade);
        return false;
    }
    if (pkgDate > nvrDate) return true;
    return Ask(LangStr(29067), kQuestion) == IDYES;
}

void CNcNvrUpgrade::OnBtnUpgrade() {
    // One package at a time: a second upload would write into the file the first one is
    // still sending, and the first one's end would have the NVR check a half-written package.
    if (m_hUpload || m_bVersionQuery || m_bAccountRead) {
        NcLogWarning("CNcNvrUpgrade: an upload or its version check is under way, no second one starts\n");
        return;
    }
    if (m_dwMode == 1) {
        const std::string url = TextOf(kNetEdit);
        // Checked before anything is locked, so the operator can correct the address right away.
        if (!IsHttpUrl(url)) return Balloon(LangStr(29063), kUpgrade);
        for (const char* c : {kLocal, kNet, kUpgrade, kNetEdit}) Enable(c, false);
        if (CControlUI* close = m_PaintManager.FindControl(kClose))
            m_PaintManager.SetTimer(close, kTimerGuard, kGuardMs);
        uint8_t req[kDownPkgLen] = {};
        // At most 1023 bytes are copied into the zeroed 1024-byte field, so the address always
        // ends in NUL.
        std::memcpy(req, url.data(), std::min(url.size(), kDownUrlLen - 1));
        StoreLe32(req + kDownCmdAt, kDownStart);
        INVRDisp* d = NvrDisp();
        if (!d || d->DownPkg(req) != 0) NcLogDebug("NVRUpdateThroughURL request failed\n");
        // Marks the download as under way before the NVR answers. A refusal brings up its balloon
        // only while this is set.
        m_bUrlDownload = true;
        return;
    }
    for (const char* c : {kBrowse, kUpgrade, kLocal, kNet}) Enable(c, false);
    if (CControlUI* close = m_PaintManager.FindControl(kClose)) m_PaintManager.SetTimer(close, kTimerGuard, kGuardMs);
    // The common way back for a failed account or port read. The upgrade button is enabled last
    // because RestoreControls disables it.
    auto failed = [this](int rc) {
        Balloon(rc == int(kRefused) ? LangStr(29061) : ErrorText(uint32_t(rc)), kUpgrade);
        for (const char* c : {kBrowse, kLocal, kNet}) Enable(c, true);
        RestoreControls();
        Enable(kUpgrade, true);
    };
    // The NVR's FTP account, and through NAT the port its FTP service is reached on, are
    // asked away from the window thread; the upgrade goes on with their answer.
    IPicDisp* pic = PicDisp();
    const TUpgradeNvr nvr = Nvr();
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    INVRDisp* d = NvrDisp();
    // A null portDisp means that no mapped port is needed, so the pointer is also the condition
    // the question tests on the other thread. modelDisp below works the same way.
    INVRDisp* portDisp = d && lib && lib->GetThroughNat() && UseMappedFtpPort(nvr) ? d : nullptr;
    // An older HiSilicon NVR compares the package with its firmware's date, read with them.
    INVRDisp* modelDisp = d && nvr.Hisi() && nvr.version < kUpgFourFieldsFrom ? d : nullptr;
    auto read = std::make_shared<TFtpAccountRead>();
    // Runs away from the window thread with only the captured pointers and the shared record. A
    // failed account read ends it early, since the model record and port are of no use without an
    // account.
    auto question = [pic, portDisp, modelDisp, read] {
        read->rc = pic ? pic->GetFtpInfoSyn(read->account) : int(kFail);
        if (read->rc == 0 && modelDisp) read->modelRc = modelDisp->GetSystemParam(kConfigVer, read->ver, kConfigVerLen);
        if (read->rc != 0 || !portDisp) return;
        read->portAsked = true;
        uint8_t port[2] = {};
        read->portRc = portDisp->GetFtpPort(port);
        // The port comes as two bytes, low one first: 0x15 0x00 is 21.
        read->port = LoadLe16(port);
    };
    auto answer = [this, read, failed] {
        // Cleared ahead of every early return below, otherwise the next press of the upgrade
        // button would be refused.
        m_bAccountRead = false;
        if (m_bClosing) {  // the window goes: no upload starts
            std::memset(read->account, 0, sizeof read->account);
            return;
        }
        const TFtpAccountRead& r = *read;
        NcUpgradeLog("GetFtpInfoSyn result = %d\n", r.rc);
        if (r.rc != 0) {
            NcLogError("CDlgNvrUpgrade::OnBtnUpgrade ErrorCode = %d\n", r.rc);
            return failed(r.rc);
        }
        m_strFtpUser = Text(r.account, kFtpUserLen);
        m_strFtpPassword = Text(r.account + kFtpPasswordAt, kFtpPasswordLen);
        // The shared record can live on with the lambdas, so the account is wiped from it as soon
        // as the two strings hold their copies.
        std::memset(read->account, 0, sizeof read->account);
        const TUpgradeNvr nvr = Nvr();
        // The fixed port of the switched service comes first, and a mapped port read through NAT
        // replaces it further down. Swapping the two steps would lose the mapped port.
        if (nvr.version > kUpgSwitchedPortAbove && nvr.Hisi()) m_wFtpPort = kUpgSwitchedFtpPort;
        if (r.portAsked) {
            if (r.portRc != 0) {
                NcLogInfo("Get ftp nat port failed, eCode = %d\n", r.portRc);
                // A failed port query ends the attempt. The port set above is not used as a
                // substitute, because through NAT the service is reached on the mapped one.
                return failed(r.portRc);
            }
            m_wFtpPort = r.port;
            NcUpgradeLog("mapped FTP port %u\n", unsigned(m_wFtpPort));
        } else {
            NcUpgradeLog("the mapped FTP port was not asked for\n");
        }
        ContinueUpgrade(r.modelRc, r.ver);
    };
    // Must come before AskNvr: if the answer runs at once inside that call, it clears the flag,
    // and setting it afterwards would lock out every later upgrade.
    m_bAccountRead = true;
    AskNvr(question, answer);
}

void CNcNvrUpgrade::ContinueUpgrade(int modelRc, const uint8_t* ver) {
    const TUpgradeNvr nvr = Nvr();
    INVRDisp* d = NvrDisp();
    // Zero means that neither the switched nor the mapped port was set, so the standard FTP port
    // applies.
    if (m_wFtpPort == 0) m_wFtpPort = 21;
    Show(kStatus, true);
    Show(kProgress, true);
    if (m_strFtpUser.empty()) {
        StatusNum(20292);
        return RestoreControls();
    }
    // Older HiSilicon NVRs have the dates compared here, before the upload; HandleUpdateVersion
    // relies on that and does not ask them again. A refusal puts the window back with the same
    // package still ready to start.
    if (nvr.Hisi() && nvr.version < kUpgFourFieldsFrom && !CheckNvrVerion(modelRc, ver)) {
        for (const char* c : {kBrowse, kLocal, kNet}) Enable(c, true);
        RestoreControls();
        Enable(kUpgrade, true);
        Show(kStatus, false);
        Show(kProgress, false);
        return;
    }
    // From this version on the NVR must first agree to the upload, and OnUpdateBeginRes starts it.
    // A HiSilicon NVR is told the package size with the request, so the file is measured first.
    if (nvr.version >= kUpgBeginRequestFrom) {
        m_bThrottle = false;
        int brc = 0;
        if (nvr.Hisi()) {
            struct stat st {};
            if (::stat(m_strPkgPath.c_str(), &st) != 0) {
                NcLogInfo("HISI upgrade CreateFile failed!!, file = %s\n", m_strPkgPath.c_str());
                return FileFailure();
            }
            brc = d ? d->BeginUploadPkg(uint32_t(st.st_size)) : int(kFail);
        } else {
            brc = d ? d->BeginUploadPkgWait() : int(kFail);
        }
        NcLogInfo("begin-upload request %s (%d)\n", brc == 0 ? "sent" : "failed", brc);
        if (brc != 0) RestoreControls();
        return;  // the upload starts with the NVR's answer
    }
    if (!d || d->BeginUploadPkg() != 0) {
        NcLogInfo("begin-upload notice failed\n");
        RestoreControls();
    }
    StatusNum(20289);
    // The older NVRs get only a notice and send no answer to wait for, so the upload starts
    // straight away.
    StartUpload(false, kStackSmall);
}

void CNcNvrUpgrade::FileFailure() {
    Enable(kBrowse, true);
    Enable(kUpgrade, false);
    StatusText("");
    SetProgressRange(1);
    RestoreControls();
    Balloon(LangStr(61942), kUpgrade);
}

// The file is opened here only to show that it can be read and to get its size. The upload task
// receives the path, not this handle.
void CNcNvrUpgrade::StartUpload(bool retry, uint32_t stackSize) {
    struct stat st {};
    FILE* f = std::fopen(m_strPkgPath.c_str(), "rb");
    if (!f || ::fstat(fileno(f), &st) != 0) {
        if (f) std::fclose(f);
        return FileFailure();
    }
    std::fclose(f);
    m_qwPkgSize = uint64_t(st.st_size);
    // The bar counts whole blocks: a package of ten and a half blocks gives a range of 10.
    // OnUploadProgress divides the bytes sent by the block size in its message, so both must use
    // the same block.
    SetProgressRange(int(m_qwPkgSize / kUpgBlock));
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    m_dwNvrIp = lib ? lib->GetNvrIp() : 0;
    const TUpgradeNvr nvr = Nvr();
    // The job takes copies of all it needs, because the task may outlive this window.
    TUpgradeUpload job;
    job.hWnd = m_hWnd;
    job.dwNvrIp = m_dwNvrIp;
    job.wPort = m_wFtpPort;
    job.user = m_strFtpUser;
    job.password = m_strFtpPassword;
    job.localPath = m_strPkgPath;
    job.remotePath = RemotePkgPath(nvr, m_strPkgFile);
    job.olderPattern = OlderPackagesPattern(ModelKeyTable(), nvr, job.remotePath);
    job.throttle = m_bThrottle;
    job.retry = retry;
    job.mapped = UseMappedFtpPort(nvr) && NvrDisp() && lib && lib->GetThroughNat();
    // Changes the port of this job only. m_wFtpPort keeps the mapped port, and a retry comes
    // through this rule again.
    if (job.mapped && !nvr.Hisi() && nvr.version < kUpgMappedPort21Below) job.wPort = 21;
    Show(kBusy, true);
    if (CControlUI* busy = m_PaintManager.FindControl(kBusy)) m_PaintManager.SetTimer(busy, kTimerAnimate, kAnimateMs);
    NcUpgradeLog("upload of %s starts\n", m_strPkgPath.c_str());
    // Counting starts with the upload, so the first progress report goes to the NVR no sooner than
    // a second into it.
    m_dwLastReport = ::GetTickCount();
    m_hUpload = StartUpgradeUpload(job, stackSize);
    if (!m_hUpload) {
        // The message posted next is the one a failed task would send, so OnUploadState does the
        // unlocking in one place.
        NcLogError("CNcNvrUpgrade: the upload task could not be made\n");
        ::PostMessageA(m_hWnd, WM_UPGRADE_UPLOAD_STATE, kUpgPhaseEnded, kUpgFailed);
    }
}

// A set m_hUpload is also the sign that an upload is running. It has to be cleared at each end, or
// OnBtnUpgrade would go on turning presses away.
void CNcNvrUpgrade::ForgetUpload() {
    if (m_hUpload) OspTaskHandleClose(m_hUpload);
    m_hUpload = nullptr;
}

void CNcNvrUpgrade::OnUpdateBeginRes(uint32_t result, LPARAM lParam) {
    if (result == kOk) {
        StatusNum(20289);
        const TUpgradeNvr nvr = Nvr();
        // Throttling is decided anew for each upload: ContinueUpgrade clears it before the
        // request, and only NVRs for which SetV holds turn it on here.
        m_bThrottle = nvr.version >= kUpgBeginRequestFrom && nvr.SetV();
        StartUpload(false, kStackLarge);
    } else if (result == kTimeout) {
        NcLogWarning("the begin-upload request got no answer\n");
        Enable(kBrowse, true);
        Enable(kUpgrade, true);
        RestoreControls();
        Balloon(LangStr(29066), kUpgrade);
    } else if (result == kFail) {
        NcLogError("the begin-upload request was refused, code %d\n", int(lParam));
        StatusNum(20291);
        SetProgressValue(0);
        Balloon(ErrorText(uint32_t(lParam)), kUpgrade);
        Enable(kBrowse, true);
        RestoreControls();
        Enable(kUpgrade, true);
    }
}

void CNcNvrUpgrade::OnUploadState(WPARAM phase, LPARAM result) {
    NcUpgradeLog("upload state %d, %d\n", int(phase), int(result));
    // Once the task is connected the window can't be left by its buttons. Disabling the cancel
    // button also stops Escape, which ResponseDefaultKeyEvent ties to it.
    if (phase == kUpgPhaseConnected) {
        Enable(kCancel, false);
        Enable(kClose, false);
        return;
    }
    Show(kBusy, false);
    if (CControlUI* busy = m_PaintManager.FindControl(kBusy)) m_PaintManager.KillTimer(busy);
    if (result == kUpgFailed) {
        ForgetUpload();
        Enable(kCancel, true);
        Enable(kClose, true);
        StatusText(LangStr(20292));
        Enable(kBrowse, true);
        RestoreControls();
        Enable(kUpgrade, true);
    } else if (result == kUpgWriteFailed) {
        NcLogDebug("writing to the NVR failed, the upload starts again\n");
        // The old handle goes first, because StartUpload puts the new one in the same member. The
        // second try uses the same package and account, with the retry mark set in its job.
        ForgetUpload();
        Enable(kCancel, true);
        Enable(kClose, true);
        NcLogInfo("the upgrade failed and starts again in PORT mode\n");
        Show(kStatus, true);
        Show(kProgress, true);
        if (m_strFtpUser.empty()) {
            StatusNum(20292);
            return RestoreControls();
        }
        Enable(kBrowse, false);
        Enable(kUpgrade, false);
        StatusNum(20289);
        StartUpload(true, kStackLarge);
    } else {
        // m_hUpload stays set until the version timer fires, so the upgrade button cannot start
        // another upload during the delay between the last byte and the query.
        NcLogDebug("the package was sent\n");
        NcUpgradeLog("the package was sent\n");
        ::SetTimer(m_hWnd, kTimerVersion, kVersionDelayMs, nullptr);
    }
}

void CNcNvrUpgrade::OnUploadProgress(WPARAM sent, LPARAM block) {
    // The block size is a divisor below, so zero or a negative value ends the handling here.
    if (block <= 0) return;
    SetProgressValue(int(uint64_t(sent) / uint64_t(block)));
    // For example 3 MB sent of 4 MB shows 75%. An empty package counts as 100% and avoids dividing
    // by zero.
    const float percent = m_qwPkgSize ? float(sent) / float(m_qwPkgSize) * 100.0f : 100.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f%%", double(percent));
    StatusText(text);
    INVRDisp* d = NvrDisp();
    const uint32_t now = ::GetTickCount();
    // Only HiSilicon NVRs are told of the progress, at most once a second. The unsigned difference
    // stays right when the tick count wraps: from 0xFFFFFF38 to 200 it gives 400.
    if (d && Nvr().Hisi() && now - m_dwLastReport >= kReportEveryMs) {
        m_dwLastReport = now;
        const int rc = d->UploadProgress(uint32_t(sent));
        NcLogInfo("SendProgressToNVR %s\n", rc == 0 ? "success" : "failed");
    }
}

// Tells the cases apart by result and lParam together: with kOk, lParam is zero or a code; with
// progress or a refused address it points to a download record; with kFail it is an error code.
void CNcNvrUpgrade::OnNvrUpdateThroughUrlRes(uint32_t result, LPARAM lParam) {
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    auto reopen = [this]() {
        for (const char* c : {kLocal, kNet, kUpgrade}) Enable(c, true);
        SwitchUpgradeMode(m_dwMode);
    };
    // The NVR confirms a start and a cancel with the same answer, so m_bCancelSent decides which
    // one is meant. Without it a confirmed cancel would show the download as started again.
    if (result == kOk && lParam == 0 && m_bCancelSent) {
        m_bCancelSent = false;  // the NVR took the cancel
    } else if (result == kOk && lParam == 0) {
        m_bUrlDownload = true;
        StatusNum(20293);
        Show(kStatus, true);
    } else if (result == kOk && uint32_t(lParam) == kUrlCancelOffered) {
        Show(kProgress, false);
        Show(kStatus, false);
        Enable(kCancelDownload, false);
        Show(kCancelDownload, true);
        Enable(kLocal, true);
        Enable(kNet, true);
        m_bUrlDownload = false;
        SwitchUpgradeMode(1);
    } else if (result == kUrlProgress && rec) {
        const uint32_t total = LoadLe32(rec + kDownTotalAt), done = LoadLe32(rec + kDownDoneAt);
        // A total not yet known comes as zero and would be a divisor below.
        if (total == 0) return;
        CControlUI* bar = m_PaintManager.FindControl(kProgress);
        // A hidden bar marks the first progress of a download, perhaps one that this window did
        // not start. The address is therefore taken from the record, and the controls are set as
        // if the operator had pressed the button.
        if (bar && !bar->IsVisible()) {
            m_bUrlDownload = true;
            StatusNum(20295);
            SetProgressRange(100);
            SetProgressValue(0);
            Show(kProgress, true);
            Show(kStatus, true);
            if (auto* net = Ctl<COptionUI>(kNet)) net->Selected(true);
            SetTextOf(kNetEdit, Text(rec, kDownUrlLen).c_str());
            // Comes after the address choice is selected, because SwitchUpgradeMode(1) enables the
            // address edit again.
            for (const char* c : {kNetEdit, kLocal, kNet, kUpgrade}) Enable(c, false);
            // The download may be stopped while it runs.
            Show(kCancelDownload, true);
            Enable(kCancelDownload, true);
        }
        // Done 1 of 4 gives 25. Working in double avoids the overflow that a 32-bit product with
        // 100 would meet once the count passes about 43 million.
        SetProgressValue(int(double(done) / double(total) * 100.0));
        if (done >= total) {
            Enable(kUpgrade, false);
            m_bUrlDownload = false;
            StatusNum(20296);
            Show(kProgress, false);
            Enable(kCancelDownload, false);
            Show(kCancelDownload, false);
        }
    } else if (result == kTimeout) {
        reopen();
        Balloon(LangStr(29066), kUpgrade);
    } else if (result == kFail || (result == kUrlRefusedForUrl && rec)) {
        reopen();
        Show(kProgress, false);
        Show(kStatus, false);
        if (result == kFail) NcLogError("CNcNvrUpgrade::OnNvrUpdateThroughUrlRes ErrorCode = %d\n", int(lParam));
        // A refusal is explained only for a download marked as under way; otherwise the controls
        // are just opened again.
        if (m_bUrlDownload) {
            m_bUrlDownload = false;
            if (result == kFail) {
                Balloon(ErrorText(uint32_t(lParam)), kUpgrade);
            } else {
                char text[kDownUrlLen + 256];
                // Text 20294 serves as the format, so in every language it must hold exactly one
                // %s for the address. A result too long for the buffer is cut.
                std::snprintf(text, sizeof text, LangStr(20294), Text(rec, kDownUrlLen).c_str());
                Balloon(text, kUpgrade);
            }
        }
        if (CControlUI* net = m_PaintManager.FindControl(kNetEdit)) net->SetFocus();
    }
}

void CNcNvrUpgrade::OnHisiUploadNty(uint32_t code) {
    StatusNum(20291);
    SetProgressValue(0);
    Balloon(ErrorText(code), kUpgrade);
    Enable(kBrowse, true);
    RestoreControls();
    Enable(kUpgrade, true);
}

// Sends the same kind of record as the start, with an empty address and the cancel command. If it
// cannot be sent the window stays as it is, and the button can be pressed again.
void CNcNvrUpgrade::OnCancelDownload() {
    uint8_t req[kDownPkgLen] = {};
    StoreLe32(req + kDownCmdAt, kDownCancel);
    INVRDisp* d = NvrDisp();
    if (!d || d->DownPkg(req) != 0) {
        NcLogDebug("OnCancelDownload request failed\n");
        return;
    }
    // The NVR's answer arrives as a message on this thread, so it cannot be handled before the
    // flag is set.
    m_bCancelSent = true;
    m_bUrlDownload = false;
    Enable(kCancelDownload, false);
    Show(kCancelDownload, false);
    Show(kProgress, false);
    Show(kStatus, false);
    Enable(kLocal, true);
    Enable(kNet, true);
    SwitchUpgradeMode(1);
}

// Names the package by the same RemotePkgPath as the upload job, so the version query, start and
// cancel all refer to the file that was sent.
void CNcNvrUpgrade::BuildPathBuffer(uint32_t out[kPathWords]) {
    // The parameter is really a pointer, so sizeof would give the size of the pointer; the length
    // is worked out from the word count.
    std::memset(out, 0, kPathWords * 4);
    std::string path = RemotePkgPath(Nvr(), m_strPkgFile);
    if (path.size() > kPathMax) path.resize(kPathMax);
    std::memcpy(out, path.data(), path.size());
}

void CNcNvrUpgrade::OnTimer() {
    ::KillTimer(m_hWnd, kTimerVersion);
    ForgetUpload();
    Enable(kCancel, false);
    Enable(kClose, false);
    uint32_t path[kPathWords];
    BuildPathBuffer(path);
    INVRDisp* d = NvrDisp();
    const int rc = d ? d->GetVersion(path, kPathWords) : int(kFail);
    NcUpgradeLog("GetVersion result = %d\n", rc);
    StatusNum(20297);
    SetProgressRange(100);
    SetProgressValue(0);
    // Takes over from the handle dropped above as the lock on new uploads. Both happen in one
    // message, so no press can fall between them.
    m_bVersionQuery = true;
}

void CNcNvrUpgrade::OnNvrGetVersionRes(uint32_t result, LPARAM lParam) {
    if (result == kTimeout) {
        NcUpgradeLog("the version query timed out\n");
        m_bVersionQuery = false;
        RestoreControls();
        return Balloon(LangStr(29065), kUpgrade);
    }
    if (result == kRefused) {
        m_bVersionQuery = false;
        NcUpgradeLog("the version query was refused, code %d\n", int(lParam));
        // Used only for its cancel part, which has the NVR drop the package; with a package
        // version of 0 the function returns before it compares anything. It leaves m_bVersionQuery
        // alone on that way, which is why the flag is cleared above.
        HandleUpdateVersion(0, 0, true);
        NcLogError("CDlgNvrUpgrade::OnNvrGetVersionRes ErrorCode = %d\n", int(lParam));
        StatusNum(20291);
        RestoreControls();
        Balloon(ErrorText(uint32_t(lParam)), kUpgrade);
        Enable(kUpgrade, true);
        return;
    }
    OnNvrGetVersionNty(reinterpret_cast<const uint8_t*>(lParam));
}

void CNcNvrUpgrade::OnNvrGetVersionNty(const uint8_t* rec) {
    if (rec) {
        NcLogInfo("the package version is known\n");
        NcUpgradeLog("the package version is known\n");
        SetProgressValue(50);
        // Newer NVRs send four little-endian words: the running date, the package date, then the
        // two versions. Older ones send only the running and the package version.
        if (Nvr().version >= kUpgFourFieldsFrom)
            HandleUpdateVersionEx(LoadLe32(rec), LoadLe32(rec + 4), LoadLe32(rec + 8), LoadLe32(rec + 12));
        else
            HandleUpdateVersion(LoadLe32(rec), LoadLe32(rec + 4), false);
    }
    // The answer is handled, also one without a package version: the next press may start.
    m_bVersionQuery = false;
}

void CNcNvrUpgrade::StartX86Upgrade() {
    uint32_t path[kPathWords];
    BuildPathBuffer(path);
    INVRDisp* d = NvrDisp();
    // The conditions are tested in order, so the start command goes out only to an NVR that is
    // fully online. Being offline and a refused command end in the same balloon.
    if (FullyOnline() && d && d->SysUpgRate(path, kPathWords) == 0) {
        SetProgressValue(100);
        StatusNum(20298);
        Enable(kCancel, true);
        Enable(kClose, true);
    } else {
        SetProgressValue(0);
        StatusText(LangStr(20299));
        Balloon(LangStr(20299), kUpgrade);
        Enable(kCancel, true);
        Enable(kClose, true);
        RestoreControls();
    }
    if (::IsWindow(m_hWnd)) {
        Show(kProgress, false);
        StatusNum(61934);
    }
}

// Undoes an uploaded package that the operator does not want: the NVR is told to drop it, and the
// window returns to an empty choice with all its exits open.
void CNcNvrUpgrade::DeclineSteps() {
    Enable(kCancel, true);
    Enable(kClose, true);
    SetProgressRange(1);
    SetProgressValue(0);
    uint32_t path[kPathWords];
    BuildPathBuffer(path);
    INVRDisp* d = NvrDisp();
    if (FullyOnline() && d) d->CancelUp20(path, kPathWords);
    if (::IsWindow(m_hWnd)) {
        Enable(kBrowse, true);
        Enable(kUpgrade, false);
        SetTextOf(kLocalEdit, "");
        StatusText("");
        Show(kProgress, false);
        Enable(kLocal, true);
        Enable(kNet, true);
    }
    const TUpgradeNvr nvr = Nvr();
    // On these NVRs refusing the package also means a restart. Text 386 comes first, and text 385
    // follows if the restart could not be ordered.
    if (nvr.version >= kUpgBeginRequestFrom && nvr.SetV()) {
        Ask(LangStr(386), MB_OK);
        if (!d || d->Reboot() != 0) Ask(LangStr(385), MB_OK);
    }
}

// The NVR is told to drop the package and the window is back at its choice of a file.
void CNcNvrUpgrade::CancelOnNvr(INVRDisp* d, const uint32_t* path) {
    if (d) d->CancelUp20(path, kPathWords);
    Enable(kBrowse, true);
    Enable(kUpgrade, false);
    StatusText("");
    SetProgressRange(1);
    SetProgressValue(0);
    Show(kBusy, false);
}

// The NVR is told to go on with the package, whose progress the window then shows.
void CNcNvrUpgrade::ProceedOnNvr(INVRDisp* d, const uint32_t* path) {
    if (d) d->SysUpgRate(path, kPathWords);
    Enable(kCancel, true);
    Enable(kClose, true);
    SetProgressValue(0);
    StatusNum(61934);
}

void CNcNvrUpgrade::HandleUpdateVersion(uint32_t running, uint32_t package, bool cancel) {
    uint32_t path[kPathWords];
    BuildPathBuffer(path);
    INVRDisp* d = NvrDisp();
    if (cancel) {
        CancelOnNvr(d, path);
        if (CControlUI* busy = m_PaintManager.FindControl(kBusy)) m_PaintManager.KillTimer(busy);
        RestoreControls();
    }
    NcLogInfo("running version %u, package version %u\n", running, package);
    // Zero stands for no package version, so nothing is started. The cancel call from
    // OnNvrGetVersionRes always ends here.
    if (package == 0) return;
    const TUpgradeNvr nvr = Nvr();
    // A HiSilicon NVR goes on without a question because CheckNvrVerion asked before the upload.
    // Others are asked when the package is not newer: running 3 and package 3 brings up the
    // question.
    if (nvr.Hisi() || running < package) {
        ProceedOnNvr(d, path);
    } else if (Ask(LangStr(29067), kQuestion) == IDYES) {
        StartX86Upgrade();
    } else {
        DeclineSteps();
    }
    m_bVersionQuery = false;
}

void CNcNvrUpgrade::HandleUpdateVersionEx(uint32_t runningDate, uint32_t packageDate, uint32_t running,
                                          uint32_t package) {
    uint32_t path[kPathWords];
    BuildPathBuffer(path);
    NcLogInfo("running %u/%u, package %u/%u\n", runningDate, running, packageDate, package);
    // Without a package date there is nothing to compare. The caller, OnNvrGetVersionNty, clears
    // m_bVersionQuery on this way.
    if (packageDate == 0) return;
    const TUpgradeNvr nvr = Nvr();
    INVRDisp* d = NvrDisp();
    if (nvr.Hisi()) {
        // Either sign is enough: running version 5 against package 6 still asks if the running
        // firmware has the later date.
        const bool askIt = running > package || runningDate > packageDate;
        if (askIt && Ask(LangStr(339), kQuestion) == IDNO) {
            NcLogInfo("HandleUpdateVersionEx hisi CancelUpgrade\n");
            CancelOnNvr(d, path);
            RestoreControls();
        } else {
            NcLogInfo("HandleUpdateVersionEx hisi StartUpgrade\n");
            ProceedOnNvr(d, path);
        }
    } else {
        // Older by version or date: 339; the same date: 342.
        const bool older = running > package || runningDate > packageDate;
        // Excludes the older case, so the operator gets at most one question. The date alone
        // counts: a higher package version with the same date still brings up text 342.
        const bool sameDate = !older && runningDate == packageDate;
        const bool declined =
            (older && Ask(LangStr(339), kQuestion) == IDNO) || (sameDate && Ask(LangStr(342), kQuestion) == IDNO);
        if (declined) {
            NcLogInfo("HandleUpdateVersionEx x86 CancelUpgrade 1\n");
            DeclineSteps();
        } else if (FullyOnline() && d) {
            NcLogInfo("HandleUpdateVersionEx x86 StartUpgrade 2\n");
            StartX86Upgrade();
        } else if (::IsWindow(m_hWnd)) {
            Show(kProgress, false);
            StatusNum(61934);
        }
    }
    m_bVersionQuery = false;
}

void CNcNvrUpgrade::OnNvrStartUpgradeRes(uint32_t result, LPARAM lParam) {
    if (result == kOk) {
        NcUpgradeLog("the upgrade is done, the NVR restarts\n");
        NcLogInfo("the upgrade is done, the NVR restarts by itself\n");
        Show(kProgress, true);
        SetProgressRange(100);
        SetProgressValue(100);
        StatusNum(20290);
        Enable(kUpgrade, false);
        // Comes last, after the window shows the finished state, because the connection is given
        // up with this call.
        if (m_env.disconnect) m_env.disconnect();
    } else if (result == kTimeout) {
        NcLogWarning("the start-upgrade command got no answer\n");
        RestoreControls();
    } else if (result == kRefused) {
        NcUpgradeLog("the start-upgrade command was refused, code %d\n", int(lParam));
        NcLogError("the start-upgrade command was refused, code %d\n", int(lParam));
        StatusNum(20291);
        SetProgressValue(0);
        RestoreControls();
        Balloon(ErrorText(uint32_t(lParam)), kUpgrade);
        Enable(kUpgrade, true);
    }
}

void CNcNvrUpgrade::AnimateProgressButton() {
    // Runs from 1 to 12 and round again: frame 12 gives 12 % 12 + 1 = 1. The images are therefore
    // numbered from 1, not 0.
    m_nFrame = m_nFrame % kFrames + 1;
    char image[64];
    std::snprintf(image, sizeof image, kFrameImage, m_nFrame);
    if (auto* b = Ctl<CButtonUI>(kBusy)) {
        b->SetNormalImage(image);
        b->SetHotImage(image);
        b->SetPushedImage(image);
    }
}

void CNcNvrUpgrade::OnUpgradeTimeout() {
    // When the guard time is over the window can be left even in mid-upload; the task then goes on
    // with its own copy of the job.
    for (const char* c : {kClose, kCancel}) Enable(c, true);
    // The package and the start stay locked while the upload or its version check still runs:
    // a press there starts nothing.
    if (!m_hUpload && !m_bVersionQuery && !m_bAccountRead)
        for (const char* c : {kBrowse, kUpgrade}) Enable(c, true);
    StatusNum(28059);
}

LRESULT CNcNvrUpgrade::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    // Escape is the cancel button: while that is locked (an upload runs) it does nothing.
    CControlUI* cancel = m_PaintManager.FindControl(kCancel);
    // A layout without a cancel button still lets Escape close the window. Returning TRUE in
    // either case keeps the base class from acting on the key.
    if (!cancel || cancel->IsEnabled()) OnBtnCancel();
    return TRUE;
}

void CNcNvrUpgrade::OnCloseBtn() { CloseAfterFtpSwitch(kClosedByButton); }

void CNcNvrUpgrade::OnBtnCancel() {
    if (m_bClosing) return;
    // Holds the window thread for half a second while a version query is out, so no message is
    // handled between the press and the start of the closing.
    if (m_bVersionQuery) ::Sleep(kCancelWaitMs);
    CloseAfterFtpSwitch(kClosedByCancel);
}

void CNcNvrUpgrade::OnNvrDisconnect() {
    // CloseAfterFtpSwitch has the same test, but OnPreClose comes before it and must not run again
    // for a window already closing.
    if (m_bClosing) return;
    OnPreClose();
    CloseAfterFtpSwitch(kClosedByNvr);
}
