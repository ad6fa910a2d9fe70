#include "client/devicecfg/dvs_upgrade_dlg.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/core/nc_msg_handle.h"
#include "client/ftp/ftp_task.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_shell.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr const char* kTypeCombo = "combodvstype";
constexpr const char* kDeviceList = "listdvsupgrade";
constexpr const char* kFileEdit = "editdvsfile";
constexpr const char* kUpgradeBtn = "btndvsupgrade";
constexpr const char* kFileBtn = "btnfile";
constexpr const char* kCheckAll = "checkall";
constexpr const char* kStateLabel = "labelstate";
constexpr const char* kBalloon = "Animate_tip";

constexpr uint32_t kResultOk = 0, kResultTimeout = 1, kResultRefused = 51;
constexpr uint32_t kSilentFtpError = 42121;
constexpr uint32_t kNatPortVersionDE = 12818, kNatPortVersion = 12820, kPortSetVersion = 12838;
constexpr uint16_t kSetDEFtpPort = 2221;
constexpr uint8_t kParamOpen = 2, kParamClose = 3;
constexpr WPARAM kClosedByButton = 1, kClosedByNvr = 2;
constexpr UINT kAskQuestion = 36, kAskWarning = 52;
constexpr int kYes = 6;
constexpr int kFitsNot = 2, kNotNewer = 3;
constexpr size_t kUserLen = 33, kPasswordAt = 33, kPasswordLen = 31, kPortAt = 64;

constexpr const char* kExcludedTypes[] = {"RTSP", "ONVIF"};

bool Excluded(const std::string& type) {
    for (const char* t : kExcludedTypes)
        if (type == t) return true;
    return false;
}

std::string Field(const uint8_t* p, size_t len) {
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, len));
}

}  // namespace

CDvsUpgrade::CDvsUpgrade(TDvsUpgradeEnv env, uint8_t insId, uint8_t preselect)
    : m_tEnv(std::move(env)), m_byInsId(insId), m_pTask(std::make_unique<TFtpTaskInfo>()) {
    m_tNty.AddDevice(preselect);
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(kClosedByButton); });
    On(uinotify::kBnClick, "btnclose", [this](TNotifyUI&) { CloseWith(kClosedByButton); });
    On(uinotify::kBnClick, kFileBtn, [this](TNotifyUI&) { ChooseFile(); });
    On(uinotify::kBnClick, kUpgradeBtn, [this](TNotifyUI&) { StartUpgrade(); });
    On(uinotify::kBnClick, kCheckAll, [this](TNotifyUI&) { SelectAll(); });
    On(uinotify::kCbnItemselect, kTypeCombo, [this](TNotifyUI&) { OnTypeSelected(); });
    On(uinotify::kLtenCheckboxClick, kDeviceList, [this](TNotifyUI&) { OnDeviceChecked(); });
}

CDvsUpgrade::~CDvsUpgrade() { StopFtpUpload(m_pTask.get()); }

bool CDvsUpgrade::CanAskFtpPort() {
    const uint32_t v = m_tEnv.nvrVersion ? m_tEnv.nvrVersion(m_byInsId) : 0;
    const bool de = m_tEnv.setDOrE && m_tEnv.setDOrE(m_byInsId);
    return v >= (de ? kNatPortVersionDE : kNatPortVersion);
}

void CDvsUpgrade::InitWindow() {
    const bool ready = m_tEnv.nvrReady && m_tEnv.nvrReady(m_byInsId);
    const uint32_t version = m_tEnv.nvrVersion ? m_tEnv.nvrVersion(m_byInsId) : 0;
    if (ready && version > kPortSetVersion && m_tEnv.setDOrE && m_tEnv.setDOrE(m_byInsId)) {
        m_wFtpPort = kSetDEFtpPort;
        if (m_tEnv.setUpgradeParam) m_tEnv.setUpgradeParam(m_byInsId, kParamOpen);
    }
    if (m_tEnv.throughNat && m_tEnv.throughNat(m_byInsId) && CanAskFtpPort()) {
        uint16_t port = 0;
        const int rc = m_tEnv.ftpPort ? m_tEnv.ftpPort(m_byInsId, &port) : -1;
        if (rc != 0) {
            UikitLogError("Get ftp nat port failed, eCode = %d\n", rc);
            return;
        }
        m_wFtpPort = port;
    }
    m_pTask->wFtpPort = m_wFtpPort;
    if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
    FillTypeCombo();
    FillDeviceList();
    OnDeviceChecked();
    if (m_tEnv.registerWnd) m_tEnv.registerWnd(m_byInsId, m_hWnd, true);
    m_bRegistered = true;
    if (m_tEnv.askFtpInfo) m_tEnv.askFtpInfo(m_byInsId);
    m_pErrorTip = PrepareResultBalloon(m_PaintManager, kBalloon, "error_tip.png");
}

LRESULT CDvsUpgrade::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The NVR waits for the package of an upload that goes with the dialog: it is told to
    // cancel.
    if (m_bUploading) NotifyNvr(false);
    StopFtpUpload(m_pTask.get());
    if (m_tEnv.nvrReady && m_tEnv.nvrReady(m_byInsId) && m_tEnv.setUpgradeParam)
        m_tEnv.setUpgradeParam(m_byInsId, kParamClose);
    if (m_bRegistered && m_tEnv.registerWnd) m_tEnv.registerWnd(m_byInsId, m_hWnd, false);
    m_bRegistered = false;
    ::KillTimer(m_hWnd, kCountdownTimer);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CDvsUpgrade::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_tEnv.closed) m_tEnv.closed();
}

CControlUI* CDvsUpgrade::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return CDialogBase::CreateControl(pstrClass);
}

LRESULT CDvsUpgrade::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_TIMER:
            if (wParam == kCountdownTimer) {
                OnCountdownTimer();
                return 0;
            }
            break;
        case WM_NCLIB_DISC_OSP_NTY:
            if (((wParam >> 16) & 0xFF) == m_byInsId) CloseWith(kClosedByNvr);
            break;
        case WM_NCLIB_GET_WOR_ENC_LIS_NTY: OnDeviceListChanged(); return 0;
        case WM_NCLIB_DVS_UPGRADE_RES: OnUpgradeRes(LOWORD(wParam)); return 0;
        case WM_NCLIB_GET_FTP_INFO_RES: {
            const uint32_t result = LOWORD(wParam);
            // The record stays the client library's: the main window returns it after every
            // window had it.
            OnFtpInfoRes(result, result == kResultOk ? reinterpret_cast<const uint8_t*>(lParam) : nullptr,
                         uint32_t(lParam));
            return 0;
        }
        case WM_NC_FTP_TASK: OnUploadProgress(wParam, lParam); return 0;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

std::string CDvsUpgrade::SelectedType() {
    auto* combo = Ctl<CComboUI>(kTypeCombo);
    return combo ? std::string(combo->GetText().GetData()) : std::string();
}

void CDvsUpgrade::ShowBalloon(const std::string& text) {
    if (!m_pErrorTip) return;
    m_pErrorTip->SetText(text.c_str());
    m_pErrorTip->ShowBeside(m_PaintManager.FindControl(kUpgradeBtn), m_pErrorTip);
    m_pErrorTip->SetVisible(true);
}

bool CDvsUpgrade::Ask(int text, UINT style) {
    if (m_tEnv.ask) return m_tEnv.ask(LangStr(text), LangStr(10732), style);
    return ShowMessage(LangStr(text), LangStr(10732), style) == kYes;
}

void CDvsUpgrade::FillTypeCombo() {
    auto* combo = Ctl<CComboUI>(kTypeCombo);
    if (!combo) return;
    std::string want;
    if (m_tNty.Device(0) && m_tEnv.deviceType) m_tEnv.deviceType(m_byInsId, m_tNty.Device(0), &want);
    if (want.empty()) want = combo->GetText().GetData();
    combo->RemoveAll();
    m_vecTypes.clear();
    const int last = m_tEnv.channelClass ? m_tEnv.channelClass(m_byInsId) : -1;
    for (int n = 0; n <= last && m_tEnv.channel; ++n) {
        TDvsUpgradeChannel c;
        if (!m_tEnv.channel(m_byInsId, n, &c) || !c.online || c.type.empty() || Excluded(c.type)) continue;
        bool known = false;
        for (const std::string& t : m_vecTypes) known = known || t == c.type;
        if (known) continue;
        m_vecTypes.push_back(c.type);
        auto* item = new CListLabelElementUI;
        item->SetText(c.type.c_str());
        combo->Add(item);
    }
    int sel = 0;
    for (size_t i = 0; i < m_vecTypes.size(); ++i)
        if (m_vecTypes[i] == want) sel = int(i);
    if (!m_vecTypes.empty()) combo->SelectItem(sel);
}

void CDvsUpgrade::FillDeviceList() {
    auto* list = Ctl<CListUI>(kDeviceList);
    if (!list) return;
    list->RemoveAll();
    const std::string type = SelectedType();
    if (type.empty()) {
        m_tNty.ClearDevices();
        if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
        return;
    }
    const int last = m_tEnv.channelClass ? m_tEnv.channelClass(m_byInsId) : -1;
    for (int n = 0; n <= last && m_tEnv.channel; ++n) {
        TDvsUpgradeChannel c;
        if (!m_tEnv.channel(m_byInsId, n, &c) || !c.online || c.type != type || Excluded(c.type)) continue;
        auto* row = new CListTextElementUI;
        list->Add(row);
        row->SetText(0, c.name.c_str());
        row->SetText(1, c.type.c_str());
        const std::string version = m_tEnv.deviceVersion ? m_tEnv.deviceVersion(m_byInsId, c.dev, c.chn) : "";
        row->SetText(2, DvsVersionTail(version).c_str());
        row->SetTag(UINT_PTR(c.dev) << 16 | c.chn);
        row->SetChecked(m_tNty.HasDevice(c.dev));
    }
}

void CDvsUpgrade::UpdateUpgradeButton(bool anyTicked) {
    if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(anyTicked && !m_strLocalFile.empty() && m_nCountdown < 1);
}

void CDvsUpgrade::SelectAll() {
    auto* list = Ctl<CListUI>(kDeviceList);
    auto* all = Ctl<CCheckButtonUI>(kCheckAll);
    if (!list || !all) return;
    m_tNty.ClearDevices();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i));
        if (!row) continue;
        row->SetChecked(all->GetCheck());
        if (row->IsChecked()) m_tNty.AddDevice(uint8_t(row->GetTag() >> 16));
    }
    UpdateUpgradeButton(all->GetCheck() && m_tNty.DeviceCount() > 0);
}

void CDvsUpgrade::OnDeviceChecked() {
    auto* list = Ctl<CListUI>(kDeviceList);
    if (!list) return;
    m_tNty.ClearDevices();
    bool allTicked = true;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i));
        if (!row) continue;
        if (row->IsChecked())
            m_tNty.AddDevice(uint8_t(row->GetTag() >> 16));
        else
            allTicked = false;
    }
    if (auto* all = Ctl<CCheckButtonUI>(kCheckAll)) all->SetCheck(allTicked);
    UpdateUpgradeButton(m_tNty.DeviceCount() > 0);
}

void CDvsUpgrade::OnTypeSelected() {
    FillDeviceList();
    if (auto* all = Ctl<CCheckButtonUI>(kCheckAll)) all->SetCheck(true);
    SelectAll();
    SetTextOf(kFileEdit, "");
}

void CDvsUpgrade::ChooseFile() {
    std::string path;
    if (m_tEnv.chooseFile) {
        path = m_tEnv.chooseFile(m_hWnd);
    } else {
        char file[MAX_PATH] = {};
        char filter[256];
        const int n = std::snprintf(filter, sizeof filter, "%s(*.img;*.PKG;*.tar)", LangStr(20308));
        const char kPattern[] = "*.img*;*.PKG*;*.tar*";
        if (n > 0 && size_t(n) + sizeof kPattern + 1 < sizeof filter) {
            std::memcpy(filter + n + 1, kPattern, sizeof kPattern);
            filter[n + 1 + sizeof kPattern] = '\0';
        }
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = m_hWnd;
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        if (::GetOpenFileNameA(&ofn)) path = file;
    }
    if (!CheckPackageName(path, SelectedType()) && !Ask(29068, kAskQuestion)) return;
    m_strLocalFile = path;
    m_tNty.SetPath(kDvsUpdateRemoteDir + DvsPackageFileName(path));
    SetTextOf(kFileEdit, path.c_str());
    UpdateUpgradeButton(m_tNty.DeviceCount() > 0);
    UikitLogInfo("bSelDvs = %d m_strLocalFile =%d m_nUpgradeTimeOut=%d", int(m_tNty.DeviceCount() > 0),
                 int(!m_strLocalFile.empty()), m_nCountdown);
}

int CDvsUpgrade::CheckPackageForDevice(uint8_t dev, const std::string& path, bool single) {
    const size_t n = path.size();
    const std::string tail = n >= 4 ? path.substr(n - 4) : path;
    if (tail != ".img" && tail != ".tar") return 0;
    std::string type;
    if (!m_tEnv.deviceType || !m_tEnv.deviceType(m_byInsId, dev, &type)) return kFitsNot;
    if (!PackageFitsDevice(path, type)) return kFitsNot;
    if (single) {
        const std::string date = GetFileDate(path);
        const std::string version =
            DvsVersionTail(m_tEnv.deviceVersion ? m_tEnv.deviceVersion(m_byInsId, dev, 0) : std::string());
        if (!date.empty() && !version.empty() && date <= version) return kNotNewer;
    }
    return 0;
}

void CDvsUpgrade::StartUpgrade() {
    std::string type = SelectedType();
    if (type.empty()) return;
    if (type == LangStr(9307)) type = kDvsOtherModelType;
    m_tNty.SetType(type);
    const int fit = CheckPackageForDevice(m_tNty.Device(0), m_strLocalFile, m_tNty.DeviceCount() == 1);
    if (fit == kFitsNot) {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(29069), type.c_str());
        ShowBalloon(text);
        return;
    }
    if (!Ask(fit == kNotNewer ? 29067 : 29070, fit == kNotNewer ? kAskQuestion : kAskWarning)) return;
    UikitLogInfo("发送升级设备请求\n");
    if (!m_tEnv.dvsUpdate || m_tEnv.dvsUpdate(m_byInsId) != 0) UikitLogError("******请求失败\n");
}

void CDvsUpgrade::OnUpgradeRes(uint32_t result) {
    if (m_bUploading) return;
    if (result == kResultOk) {
        StartUpload();
    } else if (result == kResultTimeout) {
        UikitLogError("请求升级前端超时\n");
    } else if (result == kResultRefused) {
        if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
        m_nCountdown = kCountdownStart;
        ::SetTimer(m_hWnd, kCountdownTimer, kCountdownMs, nullptr);
        ShowBalloon(LangStr(29071));
    }
}

void CDvsUpgrade::EnableInputs(bool on) {
    for (const char* name : {kTypeCombo, kDeviceList, kCheckAll, kFileBtn})
        if (auto* c = Ctl(name)) c->SetEnabled(on);
}

bool CDvsUpgrade::StartUpload() {
    if (!m_tEnv.nvrReady || !m_tEnv.nvrReady(m_byInsId)) return false;
    const std::string remote = Field(m_tNty.abyData + kDvsUpdatePathAt, kDvsUpdatePathLen);
    m_pTask->wFtpPort = m_wFtpPort;
    m_bUploading = StartFtpUpload(m_strUser.c_str(), m_pTask.get(), m_tEnv.nvrIp ? m_tEnv.nvrIp(m_byInsId) : 0,
                                  m_strPassword.c_str(), remote.c_str(), m_strLocalFile.c_str(), this);
    EnableInputs(!m_bUploading);
    if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(!m_bUploading);
    // The NVR is waiting for the package: an upload that cannot start cancels the upgrade.
    if (!m_bUploading) NotifyNvr(false);
    return m_bUploading;
}

void CDvsUpgrade::OnFtpInfoRes(uint32_t result, const uint8_t* data, uint32_t code) {
    if (result == kResultOk && data) {
        m_strUser = Field(data, kUserLen);
        m_strPassword = Field(data + kPasswordAt, kPasswordLen);
        UikitLogInfo("获取ftp信息成功, 用户名: %s\n", m_strUser.c_str());
    } else if (result == kResultTimeout) {
        UikitLogError("获取ftp信息超时.\n");
        ShowBalloon(LangStr(29064));
    } else if (result == kResultRefused) {
        UikitLogError("获取ftp信息失败错误码：%d.\n", int(code));
        if (code != kSilentFtpError) ShowBalloon(m_tEnv.errorText ? m_tEnv.errorText(code) : std::string());
    }
}

void CDvsUpgrade::OnUploadProgress(WPARAM kind, LPARAM percent) {
    if (!m_bUploading) return;
    if (kind == FTP_MSG_FAILED) {
        SetTextOf(kStateLabel, LangStr(20302));
        UikitLogError("升级出错，原因: %s\n", GetFtpTaskError(m_pTask.get()).GetData());
        NotifyNvr(false);
    } else if (kind == FTP_MSG_PROGRESS) {
        if (percent > 99) {
            SetTextOf(kStateLabel, LangStr(20304));
            NotifyNvr(true);
        } else {
            char text[128];
            std::snprintf(text, sizeof text, LangStr(20303), int(percent));
            SetTextOf(kStateLabel, text);
        }
    }
}

void CDvsUpgrade::NotifyNvr(bool start) {
    StopFtpUpload(m_pTask.get());
    m_tNty.SetStart(start);
    UikitLogInfo("通知业务%s升级%s类型设备\n", start ? "开始" : "取消", m_tNty.Type().c_str());
    if (!m_tEnv.nvrReady || !m_tEnv.nvrReady(m_byInsId)) return;
    if (!m_tEnv.notifyDvsUpdate || m_tEnv.notifyDvsUpdate(m_byInsId, m_tNty.abyData) != 0)
        UikitLogError("******通知失败\n");
    m_bUploading = false;
    EnableInputs(true);
    if (start) {
        m_nCountdown = kCountdownStart;
        ::SetTimer(m_hWnd, kCountdownTimer, kCountdownMs, nullptr);
    } else if (auto* b = Ctl(kUpgradeBtn)) {
        b->SetEnabled(true);
    }
}

void CDvsUpgrade::OnCountdownTimer() {
    // The button keeps its caption in every language.
    const char* caption = LangStr(392);
    auto* b = Ctl(kUpgradeBtn);
    if (m_nCountdown > 0) {
        char text[128];
        std::snprintf(text, sizeof text, "%s(%d)", caption, m_nCountdown + 1);
        if (b) b->SetText(text);
        --m_nCountdown;
        return;
    }
    ::KillTimer(m_hWnd, kCountdownTimer);
    if (b) {
        b->SetEnabled(true);
        b->SetText(caption);
    }
}

void CDvsUpgrade::OnDeviceListChanged() {
    const std::string before = SelectedType();
    if (m_bUploading && m_tNty.DeviceCount() == 1) {
        bool present = false;
        const int last = m_tEnv.channelClass ? m_tEnv.channelClass(m_byInsId) : -1;
        for (int n = 0; n <= last && m_tEnv.channel && !present; ++n) {
            TDvsUpgradeChannel c;
            present = m_tEnv.channel(m_byInsId, n, &c) && c.online && c.type == before && !Excluded(c.type);
        }
        if (!present) {
            SetTextOf(kStateLabel, LangStr(20305));
            NotifyNvr(false);  // stops the upload, and the NVR no longer waits for the package
        }
    }
    FillTypeCombo();
    FillDeviceList();
    const std::string now = SelectedType();
    if (!now.empty() && now != before) {
        if (auto* all = Ctl<CCheckButtonUI>(kCheckAll)) all->SetCheck(true);
        SelectAll();
        SetTextOf(kFileEdit, "");
    }
    if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
}
