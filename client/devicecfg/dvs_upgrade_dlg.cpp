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
#include "nvrlink/core/msg/nclib_defs.h"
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
constexpr int kReadingText = 65100, kNoAnswerText = 38142;
// A read that could not be asked.
constexpr int kNotRead = 10;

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

// A switch the dialog sends as its window goes without its close (its owner went): it is
// sent by an asker of the program's own, which no window's end drops.
CNvrAsker& LeftoverAsker(uint8_t ins) {
    static std::map<uint8_t, CNvrAsker*> askers;
    CNvrAsker*& asker = askers[ins];
    if (!asker) asker = new CNvrAsker(ins);
    return *asker;
}

}  // namespace

// What the NVR answered to the dialog's reads.
struct CDvsUpgrade::TRead {
    int paramRc = 0;
    int portRc = 0;
    uint16_t port = 0;
    // The code of the first version that could not be read; 0 when all came.
    int versionRc = 0;
    std::map<uint16_t, std::string> versions;
};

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
    m_pErrorTip = PrepareResultBalloon(m_PaintManager, kBalloon, "error_tip.png");
    if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
    const bool ready = m_tEnv.nvrReady && m_tEnv.nvrReady(m_byInsId);
    const uint32_t version = m_tEnv.nvrVersion ? m_tEnv.nvrVersion(m_byInsId) : 0;
    const bool openParam = ready && version > kPortSetVersion && m_tEnv.setDOrE && m_tEnv.setDOrE(m_byInsId);
    if (openParam) m_wFtpPort = kSetDEFtpPort;
    const bool askPort = m_tEnv.throughNat && m_tEnv.throughNat(m_byInsId) && CanAskFtpPort();
    // The type list comes from the client's own records; the versions of its devices and the
    // FTP port from the NVR.
    FillTypeCombo();
    Read(ChannelsOfType(SelectedType()), openParam, askPort,
         [this, askPort](const TRead& read) { TakeOpenRead(read, askPort); });
}

void CDvsUpgrade::TakeOpenRead(const TRead& read, bool askPort) {
    if (askPort && read.portRc != 0) {
        UikitLogError("Get ftp nat port failed, eCode = %d\n", read.portRc);
        // Without the port no package can go: the dialog stays empty and says why.
        EnableInputs(false);
        ShowBalloon(read.portRc == NCLIB_TIMEOUT ? LangStr(kNoAnswerText)
                                                 : (m_tEnv.errorText ? m_tEnv.errorText(uint32_t(read.portRc)) : ""));
        return;
    }
    if (askPort) m_wFtpPort = read.port;
    m_pTask->wFtpPort = m_wFtpPort;
    FillDeviceList();
    OnDeviceChecked();
    if (m_tEnv.registerWnd) m_tEnv.registerWnd(m_byInsId, m_hWnd, true);
    m_bRegistered = true;
    if (m_tEnv.askFtpInfo) m_tEnv.askFtpInfo(m_byInsId);
    if (read.versionRc == NCLIB_TIMEOUT || read.paramRc == NCLIB_TIMEOUT) ShowBalloon(LangStr(kNoAnswerText));
}

std::vector<uint16_t> CDvsUpgrade::ChannelsOfType(const std::string& type) {
    std::vector<uint16_t> keys;
    const int last = m_tEnv.channelClass ? m_tEnv.channelClass(m_byInsId) : -1;
    for (int n = 0; n <= last && m_tEnv.channel && !type.empty(); ++n) {
        TDvsUpgradeChannel c;
        if (!m_tEnv.channel(m_byInsId, n, &c) || !c.online || c.type != type || Excluded(c.type)) continue;
        keys.push_back(uint16_t(c.dev << 8 | c.chn));
    }
    return keys;
}

void CDvsUpgrade::Read(std::vector<uint16_t> keys, bool openParam, bool askPort,
                       std::function<void(const TRead&)> taken) {
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byInsId);
    const TDvsUpgradeEnv& env = m_tEnv;
    auto question = [ins = m_byInsId, keys = std::move(keys), openParam, askPort, setParam = env.setUpgradeParam,
                     ftpPort = env.ftpPort, version = env.deviceVersion]() {
        auto read = std::make_shared<TRead>();
        if (openParam && setParam) read->paramRc = setParam(ins, kParamOpen);
        if (askPort) {
            read->portRc = ftpPort ? ftpPort(ins, &read->port) : kNotRead;
            if (read->portRc != 0) return read;
        }
        for (uint16_t key : keys) {
            std::string text;
            const int rc = version ? version(ins, uint8_t(key >> 8), uint8_t(key), &text) : kNotRead;
            if (rc == 0) {
                read->versions[key] = text;
            } else if (read->versionRc == 0) {
                read->versionRc = rc;
                // An NVR that does not answer is not asked again for each device.
                if (rc == NCLIB_TIMEOUT) break;
            }
        }
        return read;
    };
    ShowReading(true);
    const bool asked = m_pAsker->Ask([question, taken, this]() -> CNvrAsker::Answer {
        std::shared_ptr<TRead> read = question();
        return [this, read, taken] {
            for (const auto& [key, text] : read->versions) m_mapVersions[key] = text;
            if (!Reading()) ShowReading(false);
            taken(*read);
        };
    });
    if (!asked) {
        ShowReading(false);
        TRead none;
        none.portRc = none.versionRc = kNotRead;
        taken(none);
    }
}

void CDvsUpgrade::ShowReading(bool reading) {
    EnableInputs(!reading);
    if (auto* b = Ctl(kUpgradeBtn); b && reading) b->SetEnabled(false);
    auto* label = Ctl(kStateLabel);
    if (!label) return;
    // The state line says that the NVR is asked, and then what it said before.
    if (reading && label->GetText() != LangStr(kReadingText)) {
        m_strStateBefore = label->GetText().GetData();
        label->SetText(LangStr(kReadingText));
    } else if (!reading && label->GetText() == LangStr(kReadingText)) {
        label->SetText(m_strStateBefore.c_str());
    }
}

std::string CDvsUpgrade::VersionOf(uint8_t dev, uint8_t chn) const {
    const auto it = m_mapVersions.find(uint16_t(dev << 8 | chn));
    return it == m_mapVersions.end() ? std::string() : it->second;
}

void CDvsUpgrade::SendCloseParam(std::function<void()> then) {
    const bool due = !m_bCloseParamSent && m_tEnv.nvrReady && m_tEnv.nvrReady(m_byInsId) && m_tEnv.setUpgradeParam;
    m_bCloseParamSent = true;
    if (!due) {
        if (then) then();
        return;
    }
    auto question = [ins = m_byInsId, setParam = m_tEnv.setUpgradeParam]() {
        const int rc = setParam(ins, kParamClose);
        if (rc != 0) UikitLogError("CDvsUpgrade 关闭升级参数失败 %d\n", rc);
    };
    if (!then) {
        LeftoverAsker(m_byInsId).Ask([question]() -> CNvrAsker::Answer {
            question();
            return {};
        });
        return;
    }
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byInsId);
    const bool asked = m_pAsker->Ask([question, then]() -> CNvrAsker::Answer {
        question();
        return then;
    });
    if (!asked) then();
}

LRESULT CDvsUpgrade::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The NVR waits for the package of an upload that goes with the dialog: it is told to
    // cancel.
    if (m_bUploading) NotifyNvr(false);
    StopFtpUpload(m_pTask.get());
    // Ended without its close (its owner went): the switch goes on its own.
    SendCloseParam(nullptr);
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
        case WM_CLOSE:
            if (m_bCloseParamSent) break;
            // The NVR switches its FTP service for upgrades off before the dialog goes: it is
            // out of sight meanwhile, and the reads still to come take no effect.
            if (m_bClosing) return 0;
            m_bClosing = true;
            if (m_bUploading) NotifyNvr(false);
            ::ShowWindow(m_hWnd, SW_HIDE);
            OnClosing();
            m_pAsker.reset();
            SendCloseParam([this, wParam] { CloseWith(wParam); });
            return 0;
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

bool CDvsUpgrade::Ask(const char* text, UINT style) {
    if (m_tEnv.ask) return m_tEnv.ask(text, LangStr(10732), style);
    return ShowMessage(text, LangStr(10732), style) == kYes;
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
        row->SetText(2, DvsVersionTail(VersionOf(c.dev, c.chn)).c_str());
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
    if (auto* list = Ctl<CListUI>(kDeviceList)) list->RemoveAll();
    SetTextOf(kFileEdit, "");
    Read(ChannelsOfType(SelectedType()), false, false, [this](const TRead& read) {
        FillDeviceList();
        if (auto* all = Ctl<CCheckButtonUI>(kCheckAll)) all->SetCheck(true);
        SelectAll();
        if (read.versionRc == NCLIB_TIMEOUT) ShowBalloon(LangStr(kNoAnswerText));
    });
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
    if (!CheckPackageName(path, SelectedType()) && !Ask(LangStr(29068), kAskQuestion)) return;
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
        // The device's version as read just before (channel 0's base block).
        const std::string date = GetFileDate(path);
        const std::string version = DvsVersionTail(VersionOf(dev, 0));
        if (!date.empty() && !version.empty() && date <= version) return kNotNewer;
    }
    return 0;
}

void CDvsUpgrade::StartUpgrade() {
    if (Reading()) return;
    std::string type = SelectedType();
    if (type.empty()) return;
    if (type == LangStr(9307)) type = kDvsOtherModelType;
    m_tNty.SetType(type);
    const uint8_t dev = m_tNty.Device(0);
    const bool single = m_tNty.DeviceCount() == 1;
    // A single device's package is weighed against its version, which the NVR is asked for.
    std::vector<uint16_t> keys;
    if (single) keys.push_back(uint16_t(dev << 8));
    Read(keys, false, false, [this, type, dev, single](const TRead& read) {
        if (read.versionRc == NCLIB_TIMEOUT) {
            ShowBalloon(LangStr(kNoAnswerText));
            UpdateUpgradeButton(m_tNty.DeviceCount() > 0);
            return;
        }
        UpdateUpgradeButton(m_tNty.DeviceCount() > 0);
        FinishStartUpgrade(type, CheckPackageForDevice(dev, m_strLocalFile, single));
    });
}

void CDvsUpgrade::FinishStartUpgrade(const std::string& type, int fit) {
    if (fit == kFitsNot) {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(29069), type.c_str());
        ShowBalloon(text);
        return;
    }
    if (!Ask(fit == kNotNewer ? LangStr(29067) : LangStr(29070), fit == kNotNewer ? kAskQuestion : kAskWarning)) return;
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
    if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
    Read(ChannelsOfType(SelectedType()), false, false, [this, before](const TRead&) {
        FillDeviceList();
        const std::string now = SelectedType();
        if (!now.empty() && now != before) {
            if (auto* all = Ctl<CCheckButtonUI>(kCheckAll)) all->SetCheck(true);
            SelectAll();
            SetTextOf(kFileEdit, "");
        }
        if (auto* b = Ctl(kUpgradeBtn)) b->SetEnabled(false);
    });
}
