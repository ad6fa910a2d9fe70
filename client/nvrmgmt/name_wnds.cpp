/*
 * Runs two small dialogs that take a name: one renames an area, the other adds or renames a group.
 * The area dialog does the work itself, writing the new name to the user's areas, then to the
 * tree, the area's NVRs and the saved expand state. The group dialog only checks the name and
 * hands it to the callbacks of its environment. In both, a refused name leaves the dialog open
 * with a message that a timer takes away. Both delete themselves on their final message, so they
 * have to be created with new.
 */
#include "client/nvrmgmt/name_wnds.h"

#include <cstring>

#include "client/core/nc_data.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr int kNameMax = 32;
// The name buffers of the records: at most 249 characters are kept.
constexpr size_t kNameBuffer = 250;
constexpr UINT kAreaErrorMs = 2000;
constexpr UINT kTipMs = 1500;
constexpr UINT kFocusDelayMs = 200;

// Compares the characters, as message types are strings and not numbers.
bool Is(TNotifyUI& msg, const char* type) { return std::strcmp(msg.sType.GetData(), type) == 0; }
// A message without a sender gives an empty name, which matches none of the buttons.
std::string SenderName(TNotifyUI& msg) { return msg.pSender ? msg.pSender->GetName().GetData() : ""; }

void EmptyAndFocus(CPaintManagerUI& pm, const char* name) {
    if (CControlUI* c = pm.FindControl(name)) {
        c->SetText("");
        c->SetFocus();
    }
}

void Show(CPaintManagerUI& pm, const char* name, bool shown) {
    if (CControlUI* c = pm.FindControl(name)) c->SetVisible(shown);
}

void LimitEdit(CPaintManagerUI& pm, const char* name) {
    // The cast gives null for a missing control as well as for one that is no edit, and both are
    // passed over.
    if (auto* edit = dynamic_cast<CEditUI*>(pm.FindControl(name))) edit->SetMaxChar(kNameMax);
}

// Leaves room for the terminator: 250 bytes of buffer hold 249 of text.
std::string Cut(const std::string& s) { return s.substr(0, kNameBuffer - 1); }

}  // namespace

// Takes out the spaces inside the name as well as at its ends, so "North Gate" becomes
// "NorthGate". Other white space, such as a tab, stays.
std::string NameWithoutSpaces(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    return out;
}

// ---- area rename ----

void CNcAreaRename::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kPnWindowinit)) {
        LimitEdit(m_PaintManager, "NewAreaNameEdit");
        if (CControlUI* old = m_PaintManager.FindControl("OldAreaNameEdit")) old->SetText(m_strArea.c_str());
        // The old name is read back from the control after it is filled. This copy is what the
        // data centre and the NVRs are searched by, while the tree is given m_strArea.
        m_strOldName = TextOf("OldAreaNameEdit");
        ::SetTimer(m_hWnd, TIMER_FOCUS, kFocusDelayMs, nullptr);
        return;
    }
    if (!Is(msg, uinotify::kBnClick)) return;
    const std::string name = SenderName(msg);
    if (name == "NcAreaRenameClosebtn" || name == "CancelBtn") return CloseWith(2);
    // Rename runs only for the OK button, and the dialog closes with 1 only when it returns true;
    // cancelling closes with 2.
    if (name == "OKBtn" && Rename()) CloseWith(1);
}

// Empties the input and shows the icon with one label. Each label has a timer id of its own,
// because OnTimer finds the control to hide by that id; the icon's timer runs equally long, so
// both go together.
void CNcAreaRename::ShowError(const char* label, UINT timer) {
    EmptyAndFocus(m_PaintManager, "NewAreaNameEdit");
    Show(m_PaintManager, "ErrorTagIcon", true);
    Show(m_PaintManager, label, true);
    ::SetTimer(m_hWnd, TIMER_HIDE_ICON, kAreaErrorMs, nullptr);
    ::SetTimer(m_hWnd, timer, kAreaErrorMs, nullptr);
}

bool CNcAreaRename::Rename() {
    // Spaces go first, so a name of nothing but spaces counts as empty below.
    m_strNewName = Cut(NameWithoutSpaces(TextOf("NewAreaNameEdit")));
    if (m_strNewName.empty()) {
        ShowError("ErrorForEmpty", TIMER_HIDE_EMPTY);
        return false;
    }
    CNcLocalDataCenter* dc = m_tEnv.center;
    // Without a data centre nothing is written and the dialog stays open, with no message.
    if (!dc) return false;
    TNcUserInfo user{};
    dc->GetCurUserInfo(&user);
    // The user's area comes first because it can be refused. Tree, NVRs and expand state are
    // touched only after it went through, so a name already in use changes nothing.
    const int rc = dc->UDFuncSetUserArea(user.NcUserId, m_strOldName.c_str(), m_strNewName.c_str());
    if (rc == NCDATA_AREA_EXISTS) {
        ShowError("ErrorForExist", TIMER_HIDE_EXIST);
        return false;
    }
    if (rc != NCDATA_OK) {
        ShowError("ErrorForFail", TIMER_HIDE_FAIL);
        return false;
    }
    if (m_tEnv.renameTreeNodes) m_tEnv.renameTreeNodes(m_strArea, m_strNewName);
    // The area's NVRs move to the new name; the expand state follows when the last write
    // went through.
    bool lastSaved = true;
    CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
    // Goes in as the room in the table and is then the bound of the loop.
    int count = NC_NVR_TABLE_SIZE;
    dc->GetAllNvrData(nvrs, &count);
    for (int i = 0; i < count; ++i) {
        CNcNvrData* nvr = nvrs[i];
        // Empty slots are skipped, and only NVRs that carry exactly the old name are moved.
        if (!nvr || m_strOldName != nvr->AreaName) continue;
        // Cuts the name to the record's field and always ends it with a zero.
        std::snprintf(nvr->AreaName, sizeof nvr->AreaName, "%s", m_strNewName.c_str());
        lastSaved = dc->NVRFuncSaveNvr(nvr) == NCDATA_OK;
        if (!lastSaved) {
            Show(m_PaintManager, "ErrorTagIcon", true);
            Show(m_PaintManager, "ErrorForFail", true);
            ::SetTimer(m_hWnd, TIMER_HIDE_ICON, kAreaErrorMs, nullptr);
            ::SetTimer(m_hWnd, TIMER_HIDE_FAIL, kAreaErrorMs, nullptr);
        }
    }
    // An area without NVRs needs no write, so lastSaved is still true and the expand state moves
    // as well.
    if (lastSaved && m_tEnv.profile)
        m_tEnv.profile->RenameAreaExpand(dc->m_strCurUserName.c_str(), m_strOldName.c_str(), m_strNewName.c_str());
    return true;
}

LRESULT CNcAreaRename::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Ties each hiding timer to its control; a new error label needs a row here, or it would stay
    // on screen.
    static const struct {
        UINT timer;
        const char* control;
    } kHides[] = {{TIMER_HIDE_ICON, "ErrorTagIcon"},
                  {TIMER_HIDE_EMPTY, "ErrorForEmpty"},
                  {TIMER_HIDE_EXIST, "ErrorForExist"},
                  {TIMER_HIDE_FAIL, "ErrorForFail"}};
    // A window timer repeats until it is killed, so each is stopped at its first tick.
    bHandled = TRUE;
    ::KillTimer(m_hWnd, wParam);
    if (wParam == TIMER_FOCUS) {
        if (CControlUI* edit = m_PaintManager.FindControl("NewAreaNameEdit")) edit->SetFocus();
        return 0;
    }
    for (const auto& h : kHides)
        if (h.timer == wParam) Show(m_PaintManager, h.control, false);
    return 0;
}

void CNcAreaRename::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    // The callback lives in the object and has to run before the delete; after that, no member may
    // be touched.
    if (m_tEnv.closed) m_tEnv.closed();
    delete this;
}

// ---- group name ----

std::string CNvrAddGroup::s_strNewGroupName;

// The static name is shared by all instances. Clearing it here means that after a cancelled dialog
// it is empty and does not hold an earlier dialog's name.
CNvrAddGroup::CNvrAddGroup(int mode, TNvrGroupNameEnv env)
    : CNameDialog({"GroupNameEdit", "OKBtn", "CancelBtn", "NcAreaAddClosebtn"}), m_nMode(mode), m_tEnv(std::move(env)) {
    s_strNewGroupName.clear();
}

void CNvrAddGroup::SetRenameTexts() {
    SetTextOf("caption", LangStr(351));
    SetTextOf("GroupNameLabel", LangStr(352));
}

void CNvrAddGroup::OnWindowInit() {
    if (auto* edit = Ctl<CEditUI>("GroupNameEdit")) edit->SetMaxChar(kNameMax);
    if (m_nMode == MODE_RENAME) {
        SetRenameTexts();
        // The old name has to be set before the window is created, as it is shown here.
        SetTextOf("GroupNameEdit", m_strOldName.c_str());
    }
    ::SetTimer(m_hWnd, TIMER_FOCUS, kFocusDelayMs, nullptr);
}

// The check for an empty name uses the form without spaces, but the name kept and passed on is the
// typed one with its spaces, cut to 249 bytes.
bool CNvrAddGroup::Commit() {
    const std::string typed = TypedName();
    const std::string bare = NameWithoutSpaces(typed);
    if (bare.empty()) {
        ShowTip("Tip", LangStr(349), TIMER_HIDE_TIP, kTipMs);
        // Only an empty name clears the input; one that is taken stays there to be edited.
        EmptyAndFocus(m_PaintManager, "GroupNameEdit");
        return false;
    }
    // The old name counts as taken: a group keeps its name when it is renamed to it.
    if (m_tEnv.nameExists && m_tEnv.nameExists(bare)) {
        ShowTip("Tip", LangStr(348), TIMER_HIDE_TIP, kTipMs);
        return false;
    }
    // Set after both checks and before the callbacks, so a refused name is not kept here.
    s_strNewGroupName = Cut(typed);
    if (m_nMode == MODE_ADD) {
        if (m_tEnv.addGroup) m_tEnv.addGroup(s_strNewGroupName);
    } else if (m_tEnv.renameGroup) {
        m_tEnv.renameGroup(s_strNewGroupName, m_strOldName);
    }
    return true;
}

LRESULT CNvrAddGroup::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // The tip's timer is its control's: the paint manager takes it.
    bHandled = wParam == TIMER_FOCUS;
    // Returning unhandled leaves the tip's timer running for the paint manager; killing it here
    // would keep the tip on screen.
    if (!bHandled) return 0;
    ::KillTimer(m_hWnd, wParam);
    if (CControlUI* edit = Ctl("GroupNameEdit")) edit->SetFocus();
    return 0;
}

LRESULT CNvrAddGroup::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CWndBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    // Comes after the base handler, so the rename texts replace whatever it sets for caption and
    // label.
    if (m_nMode == MODE_RENAME) SetRenameTexts();
    return 0;
}

void CNvrAddGroup::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    if (m_tEnv.closed) m_tEnv.closed();
    delete this;
}
