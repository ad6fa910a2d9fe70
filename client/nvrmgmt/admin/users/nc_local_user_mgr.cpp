#include "client/nvrmgmt/admin/users/nc_local_user_mgr.h"

#include <cstdio>
#include <cstring>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_local_data_center.h"
#include "client/nvrmgmt/admin/users/local_user_pwd.h"
#include "client/nvrmgmt/admin/users/nc_local_user_add.h"
#include "client/nvrmgmt/admin/users/nc_user_mod_psd.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr int kRowHeight = 25;
constexpr UINT kBoxInfo = 0x2000;
constexpr UINT kBoxYesNo = 0x2004;
constexpr int kAnswerYes = 6;
constexpr int kTxtPwdNotChanged = 64000;  // the database refused the new password
constexpr uint8_t kNoNvr = 255;
// The area every local user starts with.
constexpr char kDefaultArea[] = "default";

template <size_t N>
void CopyField(char (&to)[N], const char* from) {
    std::snprintf(to, N, "%s", from ? from : "");
}

// A password buffer is wiped before it is let go.
template <size_t N>
void Wipe(char (&buf)[N]) {
    volatile char* p = buf;
    for (size_t i = 0; i < N; ++i) p[i] = 0;
}

}  // namespace

CNcLocalUserMgr::CNcLocalUserMgr(TNcLocalUserEnv env) : m_tEnv(std::move(env)) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "NcLocalUserMgrClosebtn", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "ReturnBtn", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "AddUserBtn", [this](TNotifyUI&) { OnAddUserClick(); });
    On(uinotify::kBnClick, "DelUserBtn", [this](TNotifyUI&) { OnDelUserClick(); });
    On(uinotify::kBnClick, "ModifyPsdBtn", [this](TNotifyUI&) { OnModifyPsdClick(); });
    On(uinotify::kLnItemselect, nullptr, [this](TNotifyUI&) { OnRowSelect(); });
}

CNcLocalUserMgr::~CNcLocalUserMgr() { ClearPending(); }

void CNcLocalUserMgr::ClearPending() {
    Wipe(m_szPendingName);
    Wipe(m_szPendingPwd);
}

int CNcLocalUserMgr::Box(HWND owner, const char* text, const char* caption, UINT flags) {
    return ShowNvrMessageBox(owner ? owner : m_hWnd, kNoNvr, text, caption, flags);
}

void CNcLocalUserMgr::OnWindowInit() {
    if (m_tEnv.center) m_tEnv.center->GetCurUserInfo(&m_tCurUser);
    m_bIsAdmin = std::strcmp(m_tCurUser.NcUserName, kLocalAdminName) == 0;
    FillList(m_bIsAdmin);
    if (!m_bIsAdmin)
        if (CControlUI* add = Ctl("AddUserBtn")) add->SetEnabled(false);
    OnRowSelect();
}

LRESULT CNcLocalUserMgr::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    OnWindowInit();
    return 0;
}

bool CNcLocalUserMgr::ReadUsers() {
    CNcLocalDataCenter* dc = m_tEnv.center;
    if (!dc || !dc->Database()) return false;
    TNcUserInfo users[kMaxUsers]{};
    uint8_t count = 0;
    if (dc->UDFuncGetAllNcUser(users, &count) != NCDATA_OK) return false;
    std::memcpy(m_tUsers, users, sizeof m_tUsers);
    m_byUserCount = count;
    return true;
}

void CNcLocalUserMgr::FillList(bool all) {
    // Without its database the list keeps what was read before.
    ReadUsers();
    auto* list = Ctl<CListUI>("UserList");
    if (!list) return;
    m_bFilling = true;
    list->RemoveAll();
    list->SetTextCallback(this);
    std::memset(m_tRows, 0, sizeof m_tRows);
    int row = 0;
    for (int i = 0; i < m_byUserCount && i < kMaxUsers; ++i) {
        if (!all && m_tUsers[i].NcUserId != m_tCurUser.NcUserId) continue;
        CopyField(m_tRows[row].NcUserName, m_tUsers[i].NcUserName);
        m_tRows[row].NcUserId = m_tUsers[i].NcUserId;
        auto* item = new CListTextElementUI;
        item->SetFixedHeight(kRowHeight);
        item->SetTag(m_tUsers[i].NcUserId);
        list->Add(item);
        ++row;
    }
    m_bFilling = false;
}

const char* CNcLocalUserMgr::GetItemText(CControlUI*, int item, int subItem) {
    if (item < 0 || item >= kMaxUsers) return "";
    const TNcUserInfo& row = m_tRows[item];
    if (subItem == 0) return row.NcUserName;
    if (subItem != 1) return "";
    const bool admin = std::strcmp(row.NcUserName, kLocalAdminName) == 0;
    m_strCell = admin ? std::string("<i local_user_mgr_admin.png> ") + LangStr(38171)
                      : std::string("<i local_user_mgr_common.png> ") + LangStr(38172);
    return m_strCell.c_str();
}

uint8_t CNcLocalUserMgr::SelectedId() {
    auto* list = Ctl<CListUI>("UserList");
    if (!list || list->GetCurSel() < 0) return 0;
    CControlUI* row = list->GetItemAt(list->GetCurSel());
    return row ? uint8_t(row->GetTag()) : 0;
}

void CNcLocalUserMgr::OnRowSelect() {
    if (m_bFilling) return;
    const uint8_t sel = SelectedId();
    const bool mine = sel && sel == m_tCurUser.NcUserId;
    const bool del = sel && m_bIsAdmin && !mine;
    const bool mod = sel && (m_bIsAdmin || mine);
    if (CControlUI* c = Ctl("DelUserBtn")) c->SetEnabled(del);
    if (CControlUI* c = Ctl("ModifyPsdBtn")) {
        c->SetEnabled(mod);
        c->SetText(del ? LangStr(30122) : LangStr(30120));
    }
}

void CNcLocalUserMgr::OnAddUserClick() {
    auto* list = Ctl<CListUI>("UserList");
    if (list && list->GetCount() >= kMaxUsers) {
        Box(m_hWnd, LangStr(38177), LangStr(37999), kBoxInfo);
        return;
    }
    if (m_pAddWnd && ::IsWindow(m_pAddWnd->GetHWND())) {
        if (!::IsWindowVisible(m_pAddWnd->GetHWND())) {
            CenterWindowOnOwner(m_pAddWnd, m_hWnd);
            ::ShowWindow(m_pAddWnd->GetHWND(), SW_SHOW);
        }
        return;
    }
    auto* wnd = new CNcLocalUserAdd(this);
    if (!wnd->Create(m_hWnd, "NVRLocalUserAddWnd", WS_POPUP, 0, 0, 0, 0, 0)) {
        delete wnd;
        return;
    }
    m_pAddWnd = wnd;
    CenterWindowOnOwner(wnd, m_hWnd);
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

bool CNcLocalUserMgr::AddUser() {
    HWND owner = m_pAddWnd ? m_pAddWnd->GetHWND() : m_hWnd;
    CNcLocalDataCenter* dc = m_tEnv.center;
    if (!dc || !dc->Database()) {
        Box(owner, LangStr(38176), LangStr(37999), kBoxInfo);
        return false;
    }
    // The administrator is the user of that name: nobody else may take it.
    if (std::strcmp(m_szPendingName, kLocalAdminName) == 0) {
        Box(owner, LangStr(38175), LangStr(37999), kBoxInfo);
        return false;
    }
    TNcUserInfo user{};
    const int rc = NcDataAddUser(m_szPendingName, m_szPendingPwd, &user);
    Wipe(m_szPendingPwd);
    if (rc == NCDATA_USER_EXISTS) {
        Box(owner, LangStr(38175), LangStr(37999), kBoxInfo);
        return false;
    }
    if (rc != NCDATA_OK) {
        Box(owner, LangStr(38176), LangStr(37999), kBoxInfo);
        return false;
    }
    FillList(m_bIsAdmin);
    // The new user, not the one logged in, starts with the area "default"; the database
    // gives it one with the row, so this only mends a row stored without it.
    if (!user.Area[0][0]) dc->UDFuncAddArea(user.NcUserId, kDefaultArea);
    if (auto* list = Ctl<CListUI>("UserList"); list && list->GetCount() > 0) list->SelectItem(list->GetCount() - 1);
    return true;
}

void CNcLocalUserMgr::OnDelUserClick() {
    if (Box(m_hWnd, LangStr(38187), LangStr(38185), kBoxYesNo) != kAnswerYes) return;
    auto* list = Ctl<CListUI>("UserList");
    const int row = list ? list->GetCurSel() : -1;
    const uint8_t id = SelectedId();
    // Nobody deletes the user logged in, whatever the buttons show.
    if (!id || !m_bIsAdmin || id == m_tCurUser.NcUserId) return;
    ClearPending();
    std::memset(m_tUsers, 0, sizeof m_tUsers);
    m_byUserCount = 0;
    if (!ReadUsers()) Box(m_hWnd, LangStr(38179), LangStr(37999), kBoxInfo);
    for (int i = 0; i < m_byUserCount; ++i)
        if (m_tUsers[i].NcUserId == id && m_tEnv.profile) m_tEnv.profile->DelLoginUser(m_tUsers[i].NcUserName);
    CNcLocalDataCenter* dc = m_tEnv.center;
    const int rc = dc && dc->Database() ? NcDataDelUser(id, dc->Database()) : NCDATA_NO_TABLE;
    if (rc == NCDATA_OK)
        FillList(m_bIsAdmin);
    else
        Box(m_hWnd, LangStr(38178), LangStr(37999), kBoxInfo);
    if (list && row - 1 >= 0) list->SelectItem(row - 1);
    OnRowSelect();
}

void CNcLocalUserMgr::OnModifyPsdClick() {
    auto* list = Ctl<CListUI>("UserList");
    const int row = list ? list->GetCurSel() : -1;
    const uint8_t sel = SelectedId();
    if (row < 0 || !sel) return;
    const uint8_t me = m_tCurUser.NcUserId;
    if (m_bIsAdmin && sel == me) {
        if (row >= m_byUserCount) return;
        OpenModPsdWnd(m_tUsers[row].NcUserName, m_tUsers[row].NcUserId);
        return;
    }
    if (m_bIsAdmin) {
        if (Box(m_hWnd, LangStr(38186), LangStr(38185), kBoxYesNo) != kAnswerYes) return;
        char name[sizeof m_tUsers[0].NcUserName + 1] = {};
        for (int i = 0; i < m_byUserCount; ++i)
            if (m_tUsers[i].NcUserId == sel) CopyField(name, m_tUsers[i].NcUserName);
        // The reset writes the factory default password, which the database keeps hashed.
        const int rc = m_tEnv.center ? m_tEnv.center->UDFuncModifyPwd(sel, NcDataGetDefaultUserPwd()) : NCDATA_NO_TABLE;
        char text[160];
        std::snprintf(text, sizeof text, rc == NCDATA_OK ? LangStr(38173) : LangStr(38174), name);
        Box(m_hWnd, text, LangStr(37999), kBoxInfo);
        return;
    }
    if (sel != me) return;
    if (m_tEnv.center) m_tEnv.center->GetCurUserInfo(&m_tCurUser);
    TNcUserInfo users[kMaxUsers]{};
    uint8_t count = 0;
    int found = -1;
    if (m_tEnv.center && m_tEnv.center->UDFuncGetAllNcUser(users, &count) == NCDATA_OK)
        for (int i = 0; i < count && i < kMaxUsers; ++i)
            if (users[i].NcUserId == me) found = i;
    if (found < 0) {
        Box(m_hWnd, LangStr(38179), LangStr(37999), kBoxInfo);
        return;
    }
    OpenModPsdWnd(users[found].NcUserName, users[found].NcUserId);
}

void CNcLocalUserMgr::OpenModPsdWnd(const std::string& name, uint8_t id) {
    if (m_pModPsdWnd && ::IsWindow(m_pModPsdWnd->GetHWND())) {
        if (!::IsWindowVisible(m_pModPsdWnd->GetHWND())) {
            CenterWindowOnOwner(m_pModPsdWnd, m_hWnd);
            ::ShowWindow(m_pModPsdWnd->GetHWND(), SW_SHOW);
        }
        return;
    }
    auto* wnd = new CNcUserModPsd(this, name, id);
    if (!wnd->Create(m_hWnd, "NVRUserModPsdWnd", WS_POPUP, 0, 0, 0, 0, 0)) {
        delete wnd;
        return;
    }
    m_pModPsdWnd = wnd;
    CenterWindowOnOwner(wnd, m_hWnd);
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

bool CNcLocalUserMgr::CheckOldPassword(const std::string& name, const std::string& pwd) const {
    // The database keeps only a salted hash: the typed text is checked against it.
    uint8_t id = 0;
    return NcDataGetUserByName(pwd.c_str(), name.c_str(), &id) == NCDATA_OK;
}

bool CNcLocalUserMgr::ApplyNewPassword(uint8_t id, const std::string& pwd) {
    CNcLocalDataCenter* dc = m_tEnv.center;
    const int rc = dc ? dc->UDFuncModifyPwd(id, pwd.c_str()) : NCDATA_NO_TABLE;
    HWND owner = m_pModPsdWnd ? m_pModPsdWnd->GetHWND() : m_hWnd;
    if (rc != NCDATA_OK) {
        Box(owner, LangStr(kTxtPwdNotChanged), LangStr(38185), 0);
        return false;
    }
    if (!m_bIsAdmin) dc->GetCurUserInfo(&m_tCurUser);
    Box(owner, LangStr(38181), LangStr(38185), 0);
    return true;
}

void CNcLocalUserMgr::OnFinalMessage(HWND hWnd) {
    // Its dialogs end with it and must not reach it afterwards.
    if (m_pAddWnd) {
        m_pAddWnd->ForgetManager();
        if (::IsWindow(m_pAddWnd->GetHWND())) ::DestroyWindow(m_pAddWnd->GetHWND());
    }
    if (m_pModPsdWnd) {
        m_pModPsdWnd->ForgetManager();
        if (::IsWindow(m_pModPsdWnd->GetHWND())) ::DestroyWindow(m_pModPsdWnd->GetHWND());
    }
    CDialogBase::OnFinalMessage(hWnd);
    if (m_tEnv.closed) m_tEnv.closed();
    delete this;
}
