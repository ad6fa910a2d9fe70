/*
 * Fills and refreshes the user list from the NVR's messages and wires each control to the method
 * that handles it. InitWindow asks for all users; the answer starts m_tTable, the chunks that
 * follow fill it, and the list is built once the table is complete. Later change notices go into
 * the table first and then to the one row concerned, or to a full rebuild when the logged-in
 * user's own change calls for it. Rows carry only a user id in their tag, so the selection is
 * always looked up again in the table. Button states are worked out anew from the login, the
 * selection, the pending flag and whether a request is out.
 */
#include "client/nvrmgmt/admin/users/dlg_user_info_mgr.h"

#include <cstdio>
#include <cstring>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_ctls.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

using namespace usermgrctls;

constexpr char kAddBtn[] = "IDC_BTN_ADD_USER";
constexpr char kDelBtn[] = "IDC_BTN_DEL_USER";
constexpr char kPwdBtn[] = "IDC_BTN_USER_MOD_PASSWORD";
constexpr char kStopBtn[] = "IDC_BTN_STOP_USER";
constexpr char kCopyBtn[] = "IDC_BTN_PRI_COPYTO";
constexpr char kSaveBtn[] = "IDC_BTN_PRI_SAVE";
constexpr char kCancelBtn[] = "IDC_BTN_PRI_CANCEL";
// Only kResOk with a body carries data. The other two lead to the same "cannot read" message, and
// any further code is passed over silently.
constexpr uint16_t kResOk = 0, kResTimeout = 1, kResRefused = 51;
constexpr BYTE kAllNvrs = 255;
constexpr UINT kBoxTaskModal = 0x2000;
constexpr int kCaptionWarning = 10732, kCaptionSuccess = 37999;

// The boxes whose click is an edit of the selected user.
constexpr const char* kEditBoxes[] = {kIpCheck,
                                      "IDC_CHECK_NVRPRI_RECSNAP",
                                      "IDC_CHECK_NVRPRI_DEVMGR",
                                      "IDC_CHECK_NVRPRI_ALARMMGR",
                                      "IDC_CHECK_NVRPRI_TVWALL",
                                      "IDC_CHECK_NVRPRI_PARAMMGR",
                                      "IDC_CHECK_NVRPRI_USERMGR",
                                      "IDC_CHECK_NVRPRI_LOGMGR"};

// The WPARAM packs the result in its low 16 bits and the NVR's instance in the 8 bits above:
// 0x00020033 gives result 51 and instance 2.
uint16_t ResultOf(WPARAM w) { return uint16_t(w & 0xFFFF); }
uint8_t InsOf(WPARAM w) { return uint8_t((w >> 16) & 0xFF); }

}  // namespace

// Defined here, where nvr_asker.h is included, because destroying the asker that m_pAsker owns
// needs its complete type.
CDlgUserInfoMgr::~CDlgUserInfoMgr() = default;

// The asker is made by the first request, so a null one means nothing was asked yet. Every request
// sent through AskUserDisp counts, deletion and password reset included, not only a save of
// rights.
bool CDlgUserInfoMgr::Saving() const { return m_pAsker && m_pAsker->Busy(); }

CDlgUserInfoMgr::CDlgUserInfoMgr(TUserMgrEnv env) : m_env(std::move(env)) {
    On(uinotify::kBnClick, "close11", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "IDOK", [this](TNotifyUI&) { CloseWith(1); });
    // m_nShownIndex is read when the notice comes, not when the handler is registered: it is the
    // row shown until then, which OnUserSelChanged compares with the new selection.
    On(uinotify::kLnItemselect, kUserList, [this](TNotifyUI&) { OnUserSelChanged(m_nShownIndex); });
    for (const char* box : kEditBoxes) On(uinotify::kBnClick, box, [this, box](TNotifyUI&) { OnBoxClicked(box); });
    On(uinotify::kEnTextchanged, kIpEdit, [this](TNotifyUI&) {
        // ShowUserInfo clears the flag while it sets the edit's text, so filling in a user's
        // addresses is not taken for typing by the operator.
        if (m_bUserInfoReady) OnRightsEdited();
    });
    On(uinotify::kBnClick, kSaveBtn, [this](TNotifyUI&) { OnBtnPriSave(); });
    On(uinotify::kBnClick, kCancelBtn, [this](TNotifyUI&) { OnBtnPriCancel(); });
    On(uinotify::kBnClick, kStopBtn, [this](TNotifyUI&) { OnBtnStopUser(); });
    On(uinotify::kBnClick, kDelBtn, [this](TNotifyUI&) { OnBtnDelUser(); });
    On(uinotify::kBnClick, kAddBtn, [this](TNotifyUI&) { OnBtnAddUser(); });
    On(uinotify::kBnClick, kCopyBtn, [this](TNotifyUI&) { OnBtnPriCopyTo(); });
    On(uinotify::kBnClick, "IDC_BTN_APPLY_ALL", [this](TNotifyUI&) { OnBtnApplyAll(); });
    On(uinotify::kBnClick, kPwdBtn, [this](TNotifyUI&) { OnBtnUserModPassword(); });
}

void CDlgUserInfoMgr::Tell(const char* text, bool success) {
    const std::string line = text;
    // A success is told as the client's other success boxes are: under the program's name,
    // as information; everything else under "Warning".
    const char* caption = success ? LangStr(kCaptionSuccess) : LangStr(kCaptionWarning);
    const UINT flags = success ? kBoxTaskModal | MB_ICONINFORMATION : kBoxTaskModal;
    if (m_env.box)
        m_env.box(line, caption, flags);
    else
        ShowNvrMessageBox(m_hWnd, kAllNvrs, line.c_str(), caption, flags);
}

void CDlgUserInfoMgr::InitWindow() {
    m_pUserDisp = m_env.userDisp ? m_env.userDisp() : nullptr;
    if (m_env.attach) {
        // Attached before the users are asked for. m_bAttached remembers it, so that OnDestroy
        // detaches only what was attached here.
        m_env.attach(m_hWnd, true);
        m_bAttached = true;
    }
    UpdateButtonState();
    // A return of 0 only means the request went out; the users themselves arrive later through
    // HandleMessage. A missing dispatcher is told in the same way as a failed request.
    if (!m_pUserDisp || m_pUserDisp->GetAllUserBaseInfo20() != 0) Tell(LangStr(10323));
}

// Gives a copy of the library's login record. On false *out is left as it was, so callers must
// check the result before reading it.
bool CDlgUserInfoMgr::LoginUser(TNvrUserInfo* out) {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib) return false;
    *out = lib->GetLoginUserInfo();
    return true;
}

void CDlgUserInfoMgr::OnGetAllUserBaseInfoRes(uint16_t result, const uint8_t* body) {
    if (result == kResOk && body) {
        m_tTable.Start(body[0]);
    } else if (result == kResTimeout || result == kResRefused) {
        Tell(LangStr(10323));
    }
}

// A chunk is one count byte followed by that many records of kNvrUserRecLen bytes, so a count of 3
// means 1 + 3 * kNvrUserRecLen bytes. The list waits until the table reports itself complete for
// the logged-in user's id; until then chunks are only gathered.
void CDlgUserInfoMgr::OnGetAllUserBaseInfoNty(uint16_t result, const uint8_t* body) {
    if (result == kResTimeout || result == kResRefused) {
        Tell(LangStr(10323));
        return;
    }
    if (result != kResOk || !body) return;
    // The dispatcher hands over a chunk whose records it has checked against its length.
    if (!m_tTable.AddChunk(body, 1 + size_t(body[0]) * kNvrUserRecLen)) return;
    TNvrUserInfo login;
    if (LoginUser(&login) && m_tTable.Complete(login.UserId)) UpdateAllUserInfo();
}

void CDlgUserInfoMgr::FillRow(CListTextElementUI* row, const TNvrUserInfo& u) {
    row->SetText(0, NvrUserName(u).c_str());
    if (NvrUserStopped(u)) {
        row->SetText(1, LangStr(10027));
    } else {
        char state[128];
        std::snprintf(state, sizeof state, LangStr(10028), int(NvrUserOnline(u)));
        row->SetText(1, state);
    }
    // The id is widened before the shift, so that ids from 128 up do not run into the sign bit of
    // an int. Id 5 becomes 0x05000000, and readers shift back by 24 and keep 8 bits.
    row->SetTag(UINT_PTR(u.UserId) << kShiftUserId);
}

void CDlgUserInfoMgr::UpdateAllUserInfo() {
    auto* list = Ctl<CListUI>(kUserList);
    if (!list) return;
    list->RemoveAll();
    TNvrUserInfo login;
    if (!LoginUser(&login)) return;
    // The record the list was built with is kept as the base for later change notices, see
    // OnUserBaseInfoChanged.
    m_tListedLogin = login;
    m_bListedLogin = true;
    if (login.wNvrPri & kNvrPriUserMgr) {
        if (auto* chn = Ctl<CListUI>("IDC_LIST_CHN_PRI_TABLE")) chn->RemoveAll();
        for (const TNvrUserInfo& u : m_tTable.m_vecUsers) {
            if (u.UserId == kUnlistedUserId) continue;
            auto* row = new CListTextElementUI;
            list->Add(row);
            FillRow(row, u);
        }
    } else {
        // Without the user management right the single row comes from the login record, not from
        // the table.
        auto* row = new CListTextElementUI;
        list->Add(row);
        FillRow(row, login);
    }
    // Both are reset before a row is selected: a stale index of 0 would make OnUserSelChanged see
    // no change, and a stale pending flag would make it ask about edits of a user no longer shown.
    m_nShownIndex = -1;
    m_bModified = false;
    if (list->GetCount() > 0) list->SelectItem(0);
    // Called even when no row could be selected, which empties the controls.
    ShowUserInfo(false);
}

// Gives the first row with this id, or -1 when there is none or no list. Callers that remove rows
// repeat the search, since each removal shifts the rows after it.
int CDlgUserInfoMgr::FindUserRow(uint8_t id) {
    auto* list = Ctl<CListUI>(kUserList);
    for (int i = 0; list && i < list->GetCount(); i++)
        if (uint8_t(list->GetItemAt(i)->GetTag() >> kShiftUserId) == id) return i;
    return -1;
}

void CDlgUserInfoMgr::OnUserBaseInfoChanged(uint16_t result, const uint8_t* body) {
    if (result != kResOk || !body) return;
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    TNvrUserInfo login;
    const bool haveLogin = LoginUser(&login);
    // When the ids agree, the change is applied to the login record this window last listed, not
    // to the one the library holds now.
    if (haveLogin && m_bListedLogin && m_tListedLogin.UserId == login.UserId) login = m_tListedLogin;
    // The body is one byte for the kind of change and then a single user record.
    const auto change = m_tTable.ApplyChange(body, 1 + kNvrUserRecLen, haveLogin ? &login : nullptr);
    if (!change.applied) return;
    if (change.loginChanged) m_tListedLogin = login;
    if (change.loginChanged && lib) {
        // The library must have the new record before the rebuild, because UpdateAllUserInfo reads
        // the login back from it to decide which rows to show.
        lib->SetLoginUserInfo(login);
        if (change.rebuild) UpdateAllUserInfo();
    }
    // Only a modification brings the NVR's record of the rights; the other notices leave the
    // unsent edits in the table, and they stay pending.
    const bool editsKept = body[0] != USER_INFO_CHG_TYPE_MODIFY;
    // A user manager follows every user's row; anyone else follows only his own. The rights tested
    // are those after the change.
    if ((haveLogin && (login.wNvrPri & kNvrPriUserMgr)) || (haveLogin && change.id == login.UserId))
        UpdateUserRow(change.id, editsKept);
}

// Brings one row in line with the table: an entry without a row gets one, an entry with a row is
// refilled, and a row whose entry is gone is removed.
void CDlgUserInfoMgr::UpdateUserRow(uint8_t id, bool editsKept) {
    auto* list = Ctl<CListUI>(kUserList);
    if (!list) return;
    const TNvrUserInfo* selected = SelectedUser();
    // Taken before the rows change, as removing one can alter the selection. -1 matches no id.
    const int selectedId = selected ? selected->UserId : -1;
    const TNvrUserInfo* entry = m_tTable.Find(id);
    const int row = FindUserRow(id);
    if (row < 0 && entry) {
        auto* added = new CListTextElementUI;
        list->Add(added);
        FillRow(added, *entry);
    } else if (row >= 0 && entry) {
        if (auto* r = dynamic_cast<CListTextElementUI*>(list->GetItemAt(row))) FillRow(r, *entry);
    } else if (row >= 0) {
        for (int i = FindUserRow(id); i >= 0; i = FindUserRow(id)) list->RemoveAt(i);
    }
    if (selectedId == id) {
        // ShowUserInfo(false) clears the pending flag, so it is worked out first and put back
        // afterwards. The kept edits stay on screen because they were already written into the
        // table entry.
        const bool pending = m_bModified && editsKept && entry;
        ShowUserInfo(false);
        m_bModified = pending;
    }
    // Needed again after ShowUserInfo, which set the buttons while the pending flag was still
    // cleared.
    UpdateButtonState();
}

// The pointer leads into m_tTable or to m_tOwn, which a later call overwrites. Copy the record
// before handing it to a request that is answered later.
const TNvrUserInfo* CDlgUserInfoMgr::SelectedUser() {
    auto* list = Ctl<CListUI>(kUserList);
    if (!list || list->GetCurSel() < 0 || list->GetCurSel() >= list->GetCount()) return nullptr;
    const auto id = uint8_t(list->GetItemAt(list->GetCurSel())->GetTag() >> kShiftUserId);
    if (const TNvrUserInfo* u = m_tTable.Find(id)) return u;
    // A logged-in user without the user management right sees only himself.
    if (LoginUser(&m_tOwn) && m_tOwn.UserId == id) return &m_tOwn;
    return nullptr;
}

void CDlgUserInfoMgr::UpdateButtonState() {
    TNvrUserInfo login;
    if (!LoginUser(&login)) return;
    const TUserMgrButtons b = UserMgrButtons(login, SelectedUser(), m_bModified);
    if (CControlUI* pwd = Ctl(kPwdBtn)) pwd->SetText(LangStrOf(b.nPasswordText));
    // A text number of 0 leaves the button's present text alone.
    if (CControlUI* stop = Ctl(kStopBtn); stop && b.nStopText) stop->SetText(LangStrOf(b.nStopText));
    auto* ipCheck = Ctl<CCheckButtonUI>(kIpCheck);
    const struct {
        const char* name;
        bool on;
    } states[] = {
        {kAddBtn, b.bAdd},     {kDelBtn, b.bDelete},   {kPwdBtn, b.bPassword},
        {kStopBtn, b.bStop},   {kCopyBtn, b.bCopy},    {kSaveBtn, b.bSave},
        {kCancelBtn, b.bSave}, {kIpCheck, b.bIpCheck}, {kIpEdit, b.bIpCheck && ipCheck && ipCheck->GetCheck()}};
    // While a save is out nothing is offered but Close.
    const bool idle = !Saving();
    for (const auto& s : states)
        if (CControlUI* c = Ctl(s.name)) c->SetEnabled(s.on && idle);
    for (const TRightBox& box : kRightBoxes)
        if (CControlUI* c = Ctl(box.name)) c->SetEnabled(b.bRights && idle);
}

LRESULT CDlgUserInfoMgr::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const auto* body = reinterpret_cast<const uint8_t*>(lParam);
    switch (uMsg) {
        case WM_NCLIB_DISC_OSP_NTY:
            // Losing another NVR does not concern this window, so that notice goes on to the base
            // class.
            if (InsOf(wParam) == m_byInsId) {
                CloseWith(2);
                return 0;
            }
            break;
        case WM_NCLIB_GET_ALL_USER_BASEINFO_RES: OnGetAllUserBaseInfoRes(ResultOf(wParam), body); break;
        case WM_NCLIB_GET_ALL_USER_BASEINFO_NTY: OnGetAllUserBaseInfoNty(ResultOf(wParam), body); break;
        case WM_NCLIB_USERBASEINFO_CHANGED_NTY: OnUserBaseInfoChanged(ResultOf(wParam), body); break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CDlgUserInfoMgr::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    // The rows hold texts fetched in the former language, so they are filled again once the base
    // class has switched.
    UpdateAllUserInfo();
    return r;
}

LRESULT CDlgUserInfoMgr::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // A save's answer still to come is dropped with its asker.
    m_pAsker.reset();
    // Detached while m_hWnd is still this window's handle, before the base class handles the
    // destruction.
    if (m_bAttached && m_env.attach) m_env.attach(m_hWnd, false);
    m_bAttached = false;
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CDlgUserInfoMgr::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
    // The window owns itself, so it must be created with new. The closed callback runs first
    // because it lives in m_env; no member may be touched after this line.
    delete this;
}
