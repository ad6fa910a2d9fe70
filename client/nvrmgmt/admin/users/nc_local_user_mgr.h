// CNcLocalUserMgr: the window in which the client's local users are listed, added, deleted
// and have their passwords reset or changed. The logged-in user named "admin" manages every
// user; any other user sees and changes only himself. The add and change-password windows
// hand their checked input back through the pending name and password.
#pragma once

#include <functional>
#include <string>

#include "client/core/nc_data.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/list.h"

class CNcLocalDataCenter;
class CNcDataProfile;
class CNcLocalUserAdd;
class CNcUserModPsd;

// What the manager works with: the data centre (the local database and the logged-in user),
// the client profile (the remembered logins), and the end of the window.
struct TNcLocalUserEnv {
    CNcLocalDataCenter* center = nullptr;
    CNcDataProfile* profile = nullptr;
    std::function<void()> closed;
};

class CNcLocalUserMgr : public CDialogBase, public IListCallbackUI {
public:
    explicit CNcLocalUserMgr(TNcLocalUserEnv env);
    ~CNcLocalUserMgr() override;
    const char* GetWindowClassName() const override { return "NcLocalUserMgr"; }
    LPCSTR GetSkinFile() override { return "NcLocalUserMgr.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;
    void SetClosed(std::function<void()> fn) { m_tEnv.closed = std::move(fn); }

    // Stores the pending name and password as a new user; true when it was stored.
    bool AddUser();
    // Stores `pwd` as the password of the user `id` and says so; a refusal is said too and
    // gives false.
    bool ApplyNewPassword(uint8_t id, const std::string& pwd);
    // True when `pwd` is the stored password of the user `name`.
    bool CheckOldPassword(const std::string& name, const std::string& pwd) const;

    enum { kMaxUsers = NCDATA_MAX_USERS };
    TNcUserInfo m_tUsers[kMaxUsers]{};
    TNcUserInfo m_tRows[kMaxUsers]{};
    TNcUserInfo m_tCurUser{};
    uint8_t m_byUserCount = 0;
    bool m_bIsAdmin = false;
    bool m_bFilling = false;
    char m_szPendingName[33]{};
    char m_szPendingPwd[33]{};
    CNcLocalUserAdd* m_pAddWnd = nullptr;
    CNcUserModPsd* m_pModPsdWnd = nullptr;

private:
    void OnWindowInit();
    void FillList(bool all);
    void OnRowSelect();
    void OnAddUserClick();
    void OnDelUserClick();
    void OnModifyPsdClick();
    void OpenModPsdWnd(const std::string& name, uint8_t id);
    void ClearPending();
    bool ReadUsers();
    uint8_t SelectedId();
    int Box(HWND owner, const char* text, const char* caption, UINT flags);
    TNcLocalUserEnv m_tEnv;
    std::string m_strCell;
};
