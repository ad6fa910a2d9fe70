// The user manager's editing of the selected user's system rights and IP allow list: the
// controls follow the user's table entry, each edit goes into the entry at once and is
// pending until it is saved, dropped or asked about on switching users.
#include <cstdio>
#include <iterator>
#include <memory>
#include <cstring>
#include <string>

#include <arpa/inet.h>

#include "client/nvrmgmt/admin/users/dlg_user_info_mgr.h"

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_add.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_ctls.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_mod_pwd.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_stop.h"
#include "client/nvrmgmt/admin/users/dlg_user_pri_copy_to.h"
#include "client/nvrmgmt/admin/users/nvr_user_ip.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/list_text_element_ex.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace usermgrctls;

// What a request that could not be asked gives its answer.
constexpr int kNoAnswer = -1;
constexpr uint16_t kEditedBits = 0x7F;
constexpr size_t kIpTextMax = 255;
constexpr BYTE kAllNvrs = 255;
constexpr UINT kBoxTaskModal = 0x2000, kBoxYesNo = 0x2004;
constexpr size_t kStopAt = 840, kValidTimeAt = 841;

std::string IpTextOf(const TNvrUserInfo& u) {
    const char* ip = reinterpret_cast<const char*>(u.abyReserved2);
    return std::string(ip, strnlen(ip, sizeof u.abyReserved2 - 1));
}

}  // namespace

TNvrUserInfo* CDlgUserInfoMgr::SelectedEntry() {
    const TNvrUserInfo* u = SelectedUser();
    if (!u) return nullptr;
    for (TNvrUserInfo& e : m_tTable.m_vecUsers)
        if (e.UserId == u->UserId) return &e;
    return nullptr;
}

const TNvrUserInfo* CDlgUserInfoMgr::SelectedUserOrTell() {
    const TNvrUserInfo* u = SelectedUser();
    if (!u) Tell(LangStr(10321));
    return u;
}

TNvrUserInfo* CDlgUserInfoMgr::SelectedEntryOrTell() {
    TNvrUserInfo* e = SelectedEntry();
    if (!e) Tell(LangStr(10321));
    return e;
}

bool CDlgUserInfoMgr::MayManageUsers(const TNvrUserInfo& login) {
    if (login.wNvrPri & kNvrPriUserMgr) return true;
    Tell(LangStr(10317));
    return false;
}

bool CDlgUserInfoMgr::MayManageUsers() {
    TNvrUserInfo login;
    if (LoginUser(&login)) return MayManageUsers(login);
    Tell(LangStr(10317));
    return false;
}

bool CDlgUserInfoMgr::LoginMayManageUsers() {
    TNvrUserInfo login;
    return LoginUser(&login) && MayManageUsers(login);
}

bool CDlgUserInfoMgr::Ask(const char* text) {
    if (m_env.box) return m_env.box(text, LangStr(10732), kBoxYesNo) == IDYES;
    return ShowNvrMessageBox(m_hWnd, kAllNvrs, text, LangStr(10732), kBoxYesNo) == IDYES;
}

void CDlgUserInfoMgr::ShowUserInfo(bool take) {
    const bool ready = m_bUserInfoReady;
    m_bUserInfoReady = false;
    auto* ipCheck = Ctl<CCheckButtonUI>(kIpCheck);
    CControlUI* ipEdit = Ctl(kIpEdit);
    if (take) {
        if (TNvrUserInfo* e = SelectedEntry()) {
            e->byReserved1 = ipCheck && ipCheck->GetCheck() ? 1 : 0;
            const std::string ip = ipEdit ? ipEdit->GetText().GetData() : "";
            if (CheckAllowedIpList(ip)) {
                std::memset(e->abyReserved2, 0, sizeof e->abyReserved2);
                std::memcpy(e->abyReserved2, ip.data(), std::min(ip.size(), kIpTextMax));
            }
            uint16_t pri = e->wNvrPri & ~kEditedBits;
            for (const TRightBox& box : kRightBoxes)
                if (auto* c = Ctl<CCheckButtonUI>(box.name); c && c->GetCheck()) pri |= box.bit;
            e->wNvrPri = pri;
            for (const TChnPriRow& row : m_vecChnPriRows) {
                TNvrChnPri* slot = nullptr;
                for (TNvrChnPri& c : e->aChnPri)
                    if (!slot && c.DevId == row.byDevId && c.ChnIdx == row.byChnId && (c.DevId || c.ChnIdx)) slot = &c;
                for (TNvrChnPri& c : e->aChnPri)
                    if (!slot && c.DevId == 0 && c.ChnIdx == 0) slot = &c;
                if (!slot) continue;
                slot->DevId = row.byDevId;
                slot->ChnIdx = row.byChnId;
                uint8_t pri = slot->byPri & ~0x07;
                for (int col = 0; col < 3; col++) pri |= row.abFlag[col] ? uint8_t(1u << col) : 0;
                slot->byPri = pri;
            }
        }
    } else {
        const TNvrUserInfo* u = SelectedUser();
        m_bModified = false;
        for (const TRightBox& box : kRightBoxes)
            if (auto* c = Ctl<CCheckButtonUI>(box.name); c && c->GetCheck() != bool(u && (u->wNvrPri & box.bit)))
                c->SetCheck(u && (u->wNvrPri & box.bit));
        if (ipCheck) ipCheck->SetCheck(u && u->byReserved1);
        if (ipEdit) ipEdit->SetText(u ? IpTextOf(*u).c_str() : "");
        BuildChnPriTable(u);
    }
    m_bUserInfoReady = ready;
    UpdateButtonState();
}

void CDlgUserInfoMgr::OnBoxClicked(const char* name) {
    // A key on a focused box sends its click without turning it: only a box that now
    // differs from the user's entry is an edit.
    const TNvrUserInfo* e = SelectedEntry();
    const auto* box = Ctl<CCheckButtonUI>(name);
    if (!e || !box) return;
    bool was = std::strcmp(name, kIpCheck) == 0 && e->byReserved1;
    for (const TRightBox& right : kRightBoxes)
        if (std::strcmp(name, right.name) == 0) was = (e->wNvrPri & right.bit) != 0;
    if (box->GetCheck() != was) OnRightsEdited();
}

void CDlgUserInfoMgr::OnRightsEdited() {
    if (!SelectedEntry()) return;
    m_bModified = true;
    ShowUserInfo(true);
}

bool CDlgUserInfoMgr::CheckIpControls(bool ownAddressToo) {
    auto* ipCheck = Ctl<CCheckButtonUI>(kIpCheck);
    if (!ipCheck || !ipCheck->GetCheck()) return true;
    CControlUI* ipEdit = Ctl(kIpEdit);
    const std::string ip = ipEdit ? ipEdit->GetText().GetData() : "";
    if (ip.empty()) {
        Tell(LangStr(10314));
        return false;
    }
    if (!CheckAllowedIpList(ip)) {
        char text[1024];
        std::snprintf(text, sizeof text, "%s\n%s\n%s\n%s\n%s\n%s", LangStr(11900), LangStr(11901), LangStr(11902),
                      LangStr(11903), LangStr(11904), LangStr(11905));
        if (m_env.box)
            m_env.box(text, LangStr(10732), kBoxTaskModal);
        else
            ShowNvrMessageBox(m_hWnd, kAllNvrs, text, LangStr(10732), kBoxTaskModal);
        return false;
    }
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (ownAddressToo && lib && inet_addr(ip.c_str()) == lib->GetNvrIp()) {
        Tell(LangStr(10324));
        return false;
    }
    return true;
}

// The pending edits of a user go to the NVR (or the user's record is read again, dropping
// them) away from the window thread; `then` goes on on the window thread once it answered,
// told whether the NVR did what it was asked.
void CDlgUserInfoMgr::SaveOrReadAgain(bool save, uint8_t id, CTextNo refused, std::function<void(bool ok)> then) {
    if (save) {
        const TNvrUserInfo* entry = m_tTable.Find(id);
        if (!entry) {
            then(false);
            return;
        }
        const TNvrUserInfo sent = *entry;
        AskUserDisp([sent](IUserDisp* d) { return d->ModifyUserInf20(sent); },
                    [this, refused, then](int rc) {
                        if (rc != 0) Tell(LangStrOf(refused));
                        then(rc == 0);
                    });
        return;
    }
    auto fresh = std::make_shared<TNvrUserInfo>();
    fresh->UserId = id;
    AskUserDisp([fresh](IUserDisp* d) { return d->GetUserInf(*fresh); },
                [this, fresh, then](int rc) {
                    if (rc != 0) {
                        Tell(LangStr(10316));
                    } else {
                        for (TNvrUserInfo& e : m_tTable.m_vecUsers)
                            if (e.UserId == fresh->UserId) e = *fresh;
                    }
                    then(rc == 0);
                });
}

// A refused save keeps the edits pending, so that what the NVR did not take does not look
// saved. The rights go to the NVR away from the window thread; the window waits for the
// answer with its sign shown and no input taken but Close.
void CDlgUserInfoMgr::OnBtnPriSave() {
    if (Saving()) return;
    ShowUserInfo(true);
    if (!CheckIpControls(true)) return;
    if (!MayManageUsers()) return;
    const TNvrUserInfo* entry = SelectedEntryOrTell();
    if (!entry) return;
    const TNvrUserInfo sent = *entry;
    AskUserDisp([sent](IUserDisp* d) { return d->ModifyUserInf20(sent); },
                [this, id = sent.UserId](int rc) { OnPriSaved(id, rc == 0); });
}

bool CDlgUserInfoMgr::AskUserDisp(std::function<int(IUserDisp*)> request, std::function<void(int rc)> answer) {
    IUserDisp* disp = m_pUserDisp;
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(int(m_byInsId));
    const bool asked = disp && m_pAsker->Ask([this, disp, request, answer]() -> CNvrAsker::Answer {
        const int rc = request(disp);
        return [this, rc, answer] {
            ShowSaving(false);
            answer(rc);
        };
    });
    if (!asked) {
        answer(kNoAnswer);
        return false;
    }
    ShowSaving(true);
    return true;
}

void CDlgUserInfoMgr::ShowSaving(bool saving) {
    SetShown("UserMgrWait", saving);
    for (const char* name : {kUserList, "IDC_LIST_CHN_PRI_TABLE", "IDC_BTN_APPLY_ALL"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(!saving);
    UpdateButtonState();
}

void CDlgUserInfoMgr::OnPriSaved(uint8_t id, bool ok) {
    if (!ok) {
        Tell(LangStr(10315));
        UpdateButtonState();
        return;
    }
    // The list took no choice meanwhile: the user saved is still the one shown.
    const TNvrUserInfo* shown = SelectedUser();
    if (shown && shown->UserId == id) ShowUserInfo(false);
    Tell(LangStr(29112), true);
}

void CDlgUserInfoMgr::OnBtnPriCancel() {
    if (!MayManageUsers()) return;
    const TNvrUserInfo* entry = SelectedEntryOrTell();
    if (!entry) return;
    // The NVR's record of the user is read away from the window thread; the edits go when it
    // comes. When it cannot be read the message says so and the edits stay on screen, still
    // pending: nothing the NVR gave replaces them, so they must not look saved.
    auto fresh = std::make_shared<TNvrUserInfo>();
    fresh->UserId = entry->UserId;
    AskUserDisp([fresh](IUserDisp* d) { return d->GetUserInf(*fresh); },
                [this, fresh](int rc) {
                    if (rc != 0) {
                        Tell(LangStr(10323));
                        UpdateButtonState();
                        return;
                    }
                    for (TNvrUserInfo& e : m_tTable.m_vecUsers)
                        if (e.UserId == fresh->UserId) e = *fresh;
                    ShowUserInfo(false);
                });
}

void CDlgUserInfoMgr::OnUserSelChanged(int previous) {
    auto* list = Ctl<CListUI>(kUserList);
    if (!list) return;
    const int now = list->GetCurSel();
    if (now == previous) return;
    // The user being saved stays chosen until the NVR answers.
    if (Saving()) {
        if (previous >= 0 && previous < list->GetCount()) list->SelectItem(previous);
        return;
    }
    m_bUserInfoReady = false;
    const bool pending = previous >= 0 && previous < list->GetCount() && m_bModified;
    const auto id = pending ? uint8_t(list->GetItemAt(previous)->GetTag() >> kShiftUserId) : uint8_t(0);
    const bool save = pending && Ask(LangStr(10313));
    if (save && !CheckIpControls(false)) {
        // Back to the user being edited, the edits still on screen.
        m_nShownIndex = previous;
        list->SelectItem(previous);
        m_bUserInfoReady = true;
        return;
    }
    m_nShownIndex = now;
    m_bModified = false;
    auto show = [this, id](bool ok) {
        const int back = ok ? -1 : FindUserRow(id);
        if (auto* users = Ctl<CListUI>(kUserList); users && back >= 0) {
            // The NVR did not take the edits or could not give its record: they stay with the
            // user being edited, on screen and pending, and the window goes back to him.
            m_nShownIndex = back;
            m_bModified = true;
            users->SelectItem(back);
            UpdateButtonState();
        } else {
            ShowUserInfo(false);
        }
        m_bUserInfoReady = true;
    };
    // The user chosen is shown once the NVR took the edits of the one left, or gave its record.
    if (pending)
        SaveOrReadAgain(save, id, TextNo(10315), show);
    else
        show(true);
}

// Suspending the selected user for the time the operator chooses, or resuming a suspended
// one at once; the list follows the NVR's change notice.
void CDlgUserInfoMgr::OnBtnStopUser() {
    if (!LoginMayManageUsers()) return;
    const TNvrUserInfo* entry = SelectedEntry();
    if (!entry) return;
    TNvrUserInfo copy = *entry;
    auto* bytes = reinterpret_cast<uint8_t*>(&copy);
    if (NvrUserStopped(copy)) {
        bytes[kStopAt] = 0;
    } else {
        uint8_t index = 0;
        if (!AskStopTime(copy, &index) || index >= std::size(kUserStopSeconds)) return;
        const uint32_t seconds = kUserStopSeconds[index];
        std::memcpy(bytes + kValidTimeAt, &seconds, sizeof seconds);
        bytes[kStopAt] = 1;
    }
    // The whole record goes, with its stop flag and time: the short-record wake-up request
    // of the older user protocol carries neither.
    AskUserDisp([copy](IUserDisp* d) { return d->StopUserInfo20(copy); },
                [this](int rc) {
                    if (rc != 0) Tell(LangStr(10322));
                });
}

bool CDlgUserInfoMgr::AskStopTime(const TNvrUserInfo& user, uint8_t* index) {
    CDlgUserInfoStop dlg(m_env.events);
    dlg.m_byInsId = m_byInsId;
    dlg.m_strUserName = NvrUserName(user);
    if (!dlg.Create(m_hWnd, "DlgUserInfoStop", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return false;
    CenterWindowOnOwner(&dlg, m_hWnd);
    if (dlg.ShowModal() != CDlgUserInfoStop::RESULT_OK) return false;
    *index = dlg.m_byStopTimeIndex;
    return true;
}

// Deleting the selected user after asking. The row goes only when the NVR has deleted the
// user: a refused deletion leaves the user listed.
void CDlgUserInfoMgr::OnBtnDelUser() {
    if (!LoginMayManageUsers()) return;
    if (!Ask(LangStr(10319))) return;
    m_bModified = false;
    const TNvrUserInfo* selected = SelectedUserOrTell();
    if (!selected) return;
    TNvrUserInfo target;
    target.UserId = selected->UserId;
    AskUserDisp([target](IUserDisp* d) { return d->DelUserInfo20(target); },
                [this, id = target.UserId](int rc) { OnUserDeleted(id, rc); });
}

void CDlgUserInfoMgr::OnUserDeleted(uint8_t id, int rc) {
    if (rc != 0) {
        Tell(LangStr(10320));
        return;
    }
    auto* list = Ctl<CListUI>(kUserList);
    if (!list) return;
    for (int i = FindUserRow(id); i >= 0; i = FindUserRow(id)) list->RemoveAt(i);
    m_nShownIndex = -1;
    if (list->GetCount() > 0) list->SelectItem(list->GetCount() - 1);
    ShowUserInfo(false);
}

// Another user's password is reset after asking; one's own is changed in its own dialog.
void CDlgUserInfoMgr::OnBtnUserModPassword() {
    TNvrUserInfo login;
    if (!LoginUser(&login)) return;
    const TNvrUserInfo* selected = SelectedUserOrTell();
    if (!selected) return;
    if (selected->UserId == login.UserId) return ModOwnPassword(login);
    if (!MayManageUsers(login)) return;
    if (!Ask(LangStr(10328))) return;
    TNvrUserInfo target;
    target.UserId = selected->UserId;
    AskUserDisp([target](IUserDisp* d) { return d->ResetUserPwd20(target); },
                [this, id = target.UserId](int rc) { OnPwdReset(id, rc); });
}

void CDlgUserInfoMgr::OnPwdReset(uint8_t id, int rc) {
    if (rc != 0) {
        Tell(LangStr(10327));
        return;
    }
    const TNvrUserInfo* entry = m_tTable.Find(id);
    if (!entry) return;
    char text[256];
    std::snprintf(text, sizeof text, LangStr(10326), NvrUserName(*entry).c_str());
    Tell(text, true);
}

void CDlgUserInfoMgr::ModOwnPassword(const TNvrUserInfo& login) {
    if (m_env.modOwnPwd) return m_env.modOwnPwd(login);
    CDlgUserInfoModPwd dlg(m_env.userDisp, m_env.events);
    dlg.m_byInsId = m_byInsId;
    dlg.m_tUserInfo = login;
    dlg.m_strUserName = NvrUserName(login);
    if (m_env.factoryPwd) dlg.m_strFactoryPwd = m_env.factoryPwd();
    if (!dlg.Create(m_hWnd, "DlgUserInfoModPwd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return;
    CenterWindowOnOwner(&dlg, m_hWnd);
    dlg.ShowModal();
}

// ---- the channel rights table ----

namespace {

constexpr char kChnTable[] = "IDC_LIST_CHN_PRI_TABLE";
constexpr char kChnBox[] = "chnpri";
constexpr int kColPtz = 0, kColLive = 1, kColCount = 3;
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5, kChnNameAt = 26, kChnNameLen = 32;

// A row refuses a control for a column its list does not have (yet): the control stays ours.
void PlaceColumnControl(CListTextElementUIEx* item, int column, CControlUI* control) {
    item->SetColumnControl(column, control);
    if (item->GetColumnControl(column) != control) delete control;
}

}  // namespace

// One row per channel of the NVR, editable when the logged-in user manages users and the
// selected user is not an administrator unless he is one too.
void CDlgUserInfoMgr::BuildChnPriTable(const TNvrUserInfo* user) {
    m_vecChnPriRows.clear();
    auto* table = Ctl<CListUI>(kChnTable);
    if (!table) return;
    table->RemoveAll();
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    TNvrUserInfo login;
    if (!user || !lib || !LoginUser(&login)) return;
    const bool editable =
        (login.wNvrPri & kNvrPriUserMgr) && !(NvrUserIsAdminType(*user) && !NvrUserIsAdminType(login));
    const char* checkStyle = m_PaintManager.GetDefaultAttributeList("CheckButton");
    for (int no = 0; no <= lib->GetMaxChnNum() && no <= 255; no++) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnByNo(uint8_t(no), rec) != 1) continue;
        TChnPriRow row;
        row.byDevId = rec[kChnDevAt];
        row.byChnId = rec[kChnIdxAt];
        const char* chnName = reinterpret_cast<const char*>(rec + kChnNameAt);
        const size_t nameLen = strnlen(chnName, kChnNameLen);
        row.strName = nameLen ? std::string(chnName, nameLen) : LangStr(10032);
        for (const TNvrChnPri& e : user->aChnPri)
            if (e.DevId == row.byDevId && e.ChnIdx == row.byChnId && (e.DevId || e.ChnIdx))
                for (int col = 0; col < kColCount; col++) row.abFlag[col] = (e.byPri >> col) & 1;
        auto* item = new CListTextElementUIEx;
        table->Add(item);
        auto* name = new CLabelUI;
        name->SetText(row.strName.c_str());
        PlaceColumnControl(item, 0, name);
        item->SetTag(m_vecChnPriRows.size());
        for (int col = 0; col < kColCount; col++) {
            auto* box = new CCheckButtonUI;
            if (checkStyle) box->ApplyAttributeList(checkStyle);
            box->SetName(kChnBox);
            box->SetText(" ");
            box->SetTag(UINT_PTR(col));
            box->SetCheck(row.abFlag[col]);
            box->SetEnabled(editable);
            PlaceColumnControl(item, col + 1, box);
        }
        item->SetEnabled(editable);
        m_vecChnPriRows.push_back(row);
    }
}

// PTZ control needs the live view right: it cannot be given without it, and taking live
// view away takes PTZ control as well.
void CDlgUserInfoMgr::OnChnPriCheckClick(CControlUI* sender) {
    auto* item = dynamic_cast<CListTextElementUIEx*>(sender->GetParent());
    if (!item || item->GetTag() >= m_vecChnPriRows.size()) return;
    if (auto* table = Ctl<CListUI>(kChnTable)) table->SelectItem(table->GetItemIndex(item));
    auto* ptz = dynamic_cast<CCheckButtonUI*>(item->GetColumnControl(kColPtz + 1));
    auto* live = dynamic_cast<CCheckButtonUI*>(item->GetColumnControl(kColLive + 1));
    if (sender == ptz && live && ptz->GetCheck() && !live->GetCheck()) {
        Tell(LangStr(10330));
        ptz->SetCheck(false);
    }
    if (ptz && live && !live->GetCheck()) ptz->SetCheck(false);
    TChnPriRow& row = m_vecChnPriRows[item->GetTag()];
    bool changed = false;
    for (int col = 0; col < kColCount; col++)
        if (auto* box = dynamic_cast<CCheckButtonUI*>(item->GetColumnControl(col + 1))) {
            changed |= row.abFlag[col] != box->GetCheck();
            row.abFlag[col] = box->GetCheck();
        }
    // A key on a focused box clicks it without turning it: no edit then.
    if (!changed) return;
    m_bModified = true;
    ShowUserInfo(true);
}

void CDlgUserInfoMgr::OnNotify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kBnClick && msg.pSender && msg.pSender->GetName() == kChnBox)
        OnChnPriCheckClick(msg.pSender);
}

// A new user, while the NVR holds fewer than 64; it reaches the list with the NVR's notice.
void CDlgUserInfoMgr::OnBtnAddUser() {
    constexpr size_t kAddableUsers = 64;
    if (!LoginMayManageUsers()) return;
    if (m_tTable.m_vecUsers.size() >= kAddableUsers) {
        char text[128];
        std::snprintf(text, sizeof text, LangStr(10329), int(kAddableUsers));
        if (m_env.box)
            m_env.box(text, LangStr(10732), kBoxTaskModal);
        else
            ShowNvrMessageBox(m_hWnd, kAllNvrs, text, LangStr(10732), kBoxTaskModal);
        return;
    }
    if (m_env.addUser) {
        m_env.addUser();
        return;
    }
    CDlgUserInfoAdd dlg(m_env.userDisp, m_env.events);
    dlg.m_byInsId = m_byInsId;
    if (!dlg.Create(m_hWnd, "DlgUserInfoAdd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return;
    CenterWindowOnOwner(&dlg, m_hWnd);
    dlg.ShowModal();
}

// The selected user's rights given to another ordinary user: pending edits of the source are
// saved or dropped first, then the receiver's entry takes the copy and goes to the NVR.
void CDlgUserInfoMgr::OnBtnPriCopyTo() {
    if (!LoginMayManageUsers()) return;
    TNvrUserInfo* source = SelectedEntryOrTell();
    if (!source) return;
    const uint8_t sourceId = source->UserId;
    if (!m_bModified) {
        CopyRightsFrom(sourceId);
        return;
    }
    const bool save = Ask(LangStr(10313));
    if (save && !CheckIpControls(false)) return;
    // A refused save or a failed re-read leaves the edits pending, the copy going with them
    // all the same.
    SaveOrReadAgain(save, sourceId, TextNo(10325), [this, sourceId](bool ok) {
        if (ok) ShowUserInfo(false);
        CopyRightsFrom(sourceId);
    });
}

// The receiver chosen over the window takes the source's rights, sent to the NVR.
void CDlgUserInfoMgr::CopyRightsFrom(uint8_t sourceId) {
    const TNvrUserInfo* from = m_tTable.Find(sourceId);
    if (!from) return;
    const TNvrUserInfo copyFrom = *from;
    uint8_t dst = 0;
    bool chosen = false;
    if (m_env.pickCopyTarget) {
        chosen = m_env.pickCopyTarget(m_tTable.m_vecUsers, copyFrom, &dst);
    } else {
        CDlgUserPriCopyTo dlg(m_env.events);
        dlg.m_byInsId = m_byInsId;
        dlg.SetData(m_tTable.m_vecUsers, copyFrom);
        if (dlg.Create(m_hWnd, "DlgUserPriCopyTo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) {
            CenterWindowOnOwner(&dlg, m_hWnd);
            chosen = dlg.ShowModal() == CDlgUserPriCopyTo::RESULT_OK;
            dst = dlg.m_byDstUserId;
        }
    }
    if (!chosen) return;
    for (TNvrUserInfo& receiver : m_tTable.m_vecUsers) {
        if (receiver.UserId != dst) continue;
        CopyNvrUserRights(copyFrom, &receiver);
        const TNvrUserInfo sent = receiver;
        AskUserDisp([sent](IUserDisp* d) { return d->ModifyUserInf20(sent); },
                    [this](int rc) {
                        if (rc != 0) Tell(LangStr(10315));
                    });
        return;
    }
}

// The selected channel row's rights given to every channel, after asking; nothing is sent.
void CDlgUserInfoMgr::OnBtnApplyAll() {
    auto* table = Ctl<CListUI>(kChnTable);
    if (!table || table->GetCurSel() < 0) return;
    auto* chosen = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(table->GetCurSel()));
    if (!chosen || !Ask(LangStr(10089)) || !SelectedEntry()) return;
    bool flags[kColCount] = {};
    for (int col = 0; col < kColCount; col++)
        if (auto* box = dynamic_cast<CCheckButtonUI*>(chosen->GetColumnControl(col + 1))) flags[col] = box->GetCheck();
    for (int i = 0; i < table->GetCount(); i++) {
        auto* item = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(i));
        for (int col = 0; item && col < kColCount; col++)
            if (auto* box = dynamic_cast<CCheckButtonUI*>(item->GetColumnControl(col + 1))) box->SetCheck(flags[col]);
    }
    for (TChnPriRow& row : m_vecChnPriRows)
        for (int col = 0; col < kColCount; col++) row.abFlag[col] = flags[col];
    m_bModified = true;
    ShowUserInfo(true);
}
