#include "client/nvrmgmt/admin/users/dlg_user_info_add.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>

#include "client/core/nc_nvr_data.h"
#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/admin/users/nvr_pwd_edits.h"
#include "client/nvrmgmt/admin/users/nvr_user_pwd_rules.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kName[] = "IDC_EDIT_USERNAME";
constexpr char kPwd[] = "IDC_EDIT_NEW_PASSWORD";
constexpr char kConfirm[] = "IDC_EDIT_CONFIRM_PASSWORD";
constexpr char kOk[] = "IDOK";
constexpr char kWaitSign[] = "AddUserWait";
constexpr int kNoAnswer = -1;
constexpr uint16_t kNewUserPri = 0x001F;
constexpr uint8_t kOrdinaryType = 2, kAllChnRights = 7;
constexpr size_t kTypeAt = 838;
// A channel record: its device at byte 0, the channel within the device at 5.
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5;
constexpr uint16_t kMaxChannelRecords = 256;
constexpr UINT kBoxWarning = 0x30, kBoxTaskModal = 0x2000;
void PutText(const std::string& text, char* field, size_t size) {
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

TNvrUserInfo NewNvrUserRecord(const std::string& name, const std::string& pwd,
                              const std::vector<TNvrChannel>& channels) {
    TNvrUserInfo u;
    PutText(name, u.szUserName, sizeof u.szUserName);
    PutText(pwd, u.szPwd, sizeof u.szPwd);
    u.wNvrPri = kNewUserPri;
    for (size_t i = 0; i < std::size(u.aChnPri); i++) {
        u.aChnPri[i].DevId = uint8_t(i + 1);
        u.aChnPri[i].ChnIdx = 0;
        u.aChnPri[i].byPri = kAllChnRights;
    }
    // Entry i is device i + 1's channel 0; the entries of devices the NVR lacks carry the
    // devices' further channels.
    std::set<uint8_t> present;
    for (const TNvrChannel& c : channels) present.insert(c.first);
    size_t free = std::size(u.aChnPri);
    for (const TNvrChannel& c : channels) {
        if (c.second == 0) continue;
        while (free > 0 && present.count(uint8_t(free))) free--;
        if (free == 0) break;
        TNvrChnPri& e = u.aChnPri[--free];
        e.DevId = c.first;
        e.ChnIdx = c.second;
    }
    reinterpret_cast<uint8_t*>(&u)[kTypeAt] = kOrdinaryType;
    return u;
}

namespace {

// The camera channels in the NVR's data cache, in its order.
std::vector<TNvrChannel> NvrChannels(uint16_t ins) {
    std::vector<TNvrChannel> out;
    INCLibData* lib = NcGetLibData(ins);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    for (uint16_t i = 0; lib && i < kMaxChannelRecords && lib->GetEncChnInfoByIndex(i, rec) == 1; i++)
        out.emplace_back(rec[kChnDevAt], rec[kChnIdxAt]);
    return out;
}

}  // namespace

CDlgUserInfoAdd::CDlgUserInfoAdd(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events)
    : CNvrPwdDlg(std::move(userDisp), std::move(events), 0) {}

CDlgUserInfoAdd::~CDlgUserInfoAdd() = default;

void CDlgUserInfoAdd::InitWindow() {
    On(uinotify::kBnClick, "IDOK", [this](TNotifyUI&) { OnOK(); });
    SetDefaultButton("IDOK");
    On(uinotify::kBnClick, "IDCANCEL", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kBnClick, "close11", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kEnTextchanged, kPwd, [this](TNotifyUI&) { CheckPwdStrength(); });
    // The user name takes the keys when the dialog shows: a name typed at once goes there, and
    // the first Tab leads on to the password.
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) {
        if (auto* edit = Ctl<CEditUI>(kName)) edit->SetFocus();
    });
    SelectTextOnFocus();
    if (auto* edit = Ctl<CEditUI>(kName)) edit->SetMaxChar(kNvrPwdMaxLen);
    for (const char* name : {kPwd, kConfirm}) SetNvrPwdEdit(Ctl<CEditUI>(name), kNvrPwdMaxLen);
    RegisterForNotices();
}

bool CDlgUserInfoAdd::CheckPwdStrength() { return ShowNvrPwdStrength(m_PaintManager, TextOf(kPwd)); }

// A user the NVR refuses keeps the dialog open with its message, so that the operator can
// mend the name and try again.
void CDlgUserInfoAdd::OnOK() {
    const std::string name = TextOf(kName), pwd = TextOf(kPwd), confirm = TextOf(kConfirm);
    if (name.empty()) return Tell(LangStr(50905), kBoxWarning, kName);
    if (pwd.size() < kNvrPwdMinLen || !CheckPwdStrength()) return Tell(LangStr(10139), kBoxWarning, kPwd);
    if (pwd != confirm) return Tell(LangStr(10311), kBoxWarning, kConfirm);
    if (Adding()) return;
    IUserDisp* disp = UserDisp();
    if (!disp) return OnAdded(kNoAnswer);
    // The record, password and all, lives in the question only, and is wiped when it is sent.
    auto rec = std::make_shared<TNvrUserInfo>(NewNvrUserRecord(name, pwd, NvrChannels(m_byInsId)));
    const bool asked = Asker().Ask([this, disp, rec]() -> CNvrAsker::Answer {
        const int rc = disp->AddUserInfo20(*rec);
        explicit_bzero(rec->szPwd, sizeof rec->szPwd);
        return [this, rc] { OnAdded(rc); };
    });
    if (!asked) {
        explicit_bzero(rec->szPwd, sizeof rec->szPwd);
        return OnAdded(kNoAnswer);
    }
    ShowAdding(true);
}

void CDlgUserInfoAdd::ShowAdding(bool adding) {
    SetShown(kWaitSign, adding);
    if (CControlUI* ok = m_PaintManager.FindControl(kOk)) ok->SetEnabled(!adding);
}

void CDlgUserInfoAdd::OnAdded(int rc) {
    ShowAdding(false);
    if (rc != 0) return Tell(LangStr(10318), kBoxTaskModal, kName);
    CloseWith(RESULT_OK);
}
