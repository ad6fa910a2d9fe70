// CDlgUserInfoMgr: the user accounts of one connected NVR. It loads the NVR's users in
// chunks, lists them with their state, follows the NVR's change notices, shows the
// selected user's system rights and offers what the logged-in user may do with that user.
// Save, suspension, deletion, password reset and the copied rights go to the NVR away from
// the window thread: meanwhile the window shows its wait sign and takes no edit, choice or
// other action; Close still closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/admin/users/nvr_user_table.h"
#include "client/uikit/dialog_base.h"

class CNCLibData;
class CNvrAsker;
class IDispEvent;
class IUserDisp;

struct TUserMgrEnv {
    // The NVR's user dispatcher and data cache, null while the NVR is gone.
    std::function<IUserDisp*()> userDisp;
    std::function<CNCLibData*()> lib;
    // Registers the window with the NVR's user and manager dispatchers (off when it goes).
    std::function<void(HWND, bool)> attach;
    // The dispatcher that reports the NVR's loss, for the dialogs the manager opens.
    std::function<IDispEvent*()> events;
    // The user that receives the source's rights (its number); false when the operator gave
    // up. A test's answer.
    std::function<bool(const std::vector<TNvrUserInfo>& users, const TNvrUserInfo& source, uint8_t* dst)>
        pickCopyTarget;  // no owner: empty, the manager runs its own copy-to window
    // A test's add-user dialog.
    // no owner: empty, the manager runs its own add-user dialog
    std::function<void()> addUser;
    // A test's own password change for the logged-in user's record.
    // no owner: empty, the manager runs its own password dialog
    std::function<void(const TNvrUserInfo& own)> modOwnPwd;
    // The NVR's factory default password (a client setting), refused as a new password.
    std::function<std::string()> factoryPwd;
    // A message box over the window; empty: the client's box.
    std::function<int(const std::string& text, const std::string& caption, UINT flags)> box;
    // The window is going; the opener forgets its pointer.
    std::function<void()> closed;
};

class CDlgUserInfoMgr : public CDialogBase {
public:
    explicit CDlgUserInfoMgr(TUserMgrEnv env);
    ~CDlgUserInfoMgr() override;
    const char* GetWindowClassName() const override { return "DlgUserInfoMgr"; }
    LPCSTR GetSkinFile() override { return "dlguserinfomgr.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The window object goes with its window.
    void OnFinalMessage(HWND hWnd) override;

    void OnGetAllUserBaseInfoRes(uint16_t result, const uint8_t* body);
    void OnGetAllUserBaseInfoNty(uint16_t result, const uint8_t* body);
    void OnUserBaseInfoChanged(uint16_t result, const uint8_t* body);
    void UpdateAllUserInfo();
    // `editsKept`: the notice left the user's unsent edits in the table.
    void UpdateUserRow(uint8_t id, bool editsKept);
    void UpdateButtonState();
    int FindUserRow(uint8_t id);

    uint8_t m_byInsId = 0;
    CNvrUserTable m_tTable;
    bool m_bModified = false;
    bool m_bUserInfoReady = true;
    int m_nShownIndex = -1;  // the list row whose user the controls show

    // The selected user's rights: into the controls (false), or the controls into the
    // user's table entry (true).
    void ShowUserInfo(bool take);
    void OnUserSelChanged(int previous);
    void OnRightsEdited();
    // A click of the address box or a right box: an edit when the box changed.
    void OnBoxClicked(const char* name);
    void OnBtnPriSave();
    // True while the NVR's answer to a Save, suspension, deletion, password reset or copy is
    // awaited.
    bool Saving() const;
    void OnBtnPriCancel();
    void OnBtnStopUser();
    void OnBtnDelUser();
    void OnBtnAddUser();
    void OnBtnPriCopyTo();
    void OnBtnApplyAll();
    void OnBtnUserModPassword();
    void ModOwnPassword(const TNvrUserInfo& login);

    struct TChnPriRow {
        uint8_t byDevId = 0, byChnId = 0;
        std::string strName;
        bool abFlag[3] = {};
    };
    // One row per channel of the rights table: its device and channel, its name and its
    // PTZ, live view and playback rights.
    std::vector<TChnPriRow> m_vecChnPriRows;

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    bool LoginUser(TNvrUserInfo* out);
    const TNvrUserInfo* SelectedUser();
    TNvrUserInfo* SelectedEntry();
    // The selected user or entry; none is told.
    const TNvrUserInfo* SelectedUserOrTell();
    TNvrUserInfo* SelectedEntryOrTell();
    // True when the logged-in user holds the user-manager right; a lacking right is told, and
    // so is a missing login where the caller has none yet.
    bool MayManageUsers(const TNvrUserInfo& login);
    bool MayManageUsers();
    // The same, but without a login nothing is told.
    bool LoginMayManageUsers();
    void FillRow(CListTextElementUI* row, const TNvrUserInfo& u);
    void Tell(const char* text, bool success = false);
    bool Ask(const char* text);
    // The IP allow list of the controls checked; false (with its message) when refused.
    bool CheckIpControls(bool ownAddressToo);
    // Saves the pending edits of user `id` (`refused`: the message when the NVR refuses) or
    // reads the user again; `then` runs on the window thread after the answer.
    void SaveOrReadAgain(bool save, uint8_t id, CTextNo refused, std::function<void(bool ok)> then);
    void CopyRightsFrom(uint8_t sourceId);
    // Asks the NVR's user dispatcher away from the window thread, the window waiting meanwhile
    // as for a save; `answer` takes the request's result on the window thread (also when it
    // could not be asked). False when it could not.
    bool AskUserDisp(std::function<int(IUserDisp*)> request, std::function<void(int rc)> answer);
    void ShowSaving(bool saving);
    void OnPriSaved(uint8_t id, bool ok);
    void OnUserDeleted(uint8_t id, int rc);
    void OnPwdReset(uint8_t id, int rc);
    bool AskStopTime(const TNvrUserInfo& user, uint8_t* index);
    void BuildChnPriTable(const TNvrUserInfo* user);
    void OnChnPriCheckClick(CControlUI* box);

    TUserMgrEnv m_env;
    IUserDisp* m_pUserDisp = nullptr;
    TNvrUserInfo m_tOwn;  // the logged-in user's record when the list shows only him
    // The logged-in user's record as the list was built for it: a change notice is judged
    // against it, as the stored login record may already be the notice's own.
    TNvrUserInfo m_tListedLogin;
    bool m_bListedLogin = false;
    bool m_bAttached = false;
    std::unique_ptr<CNvrAsker> m_pAsker;
};
