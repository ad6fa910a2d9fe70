// The user manager's copy of an NVR's user accounts: loaded in chunks after the NVR
// announced their number, kept up to date by the NVR's change notices, and the rules that
// say which of the manager's controls a selected user allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"
#include "nvrlink/core/msg/user_records.h"

constexpr size_t kMaxNvrUsers = 65;
constexpr size_t kNvrUserRecLen = sizeof(TNvrUserInfo);
// The user the list leaves out when it is built.
constexpr uint8_t kUnlistedUserId = 65;
// The system right of user management.
constexpr uint16_t kNvrPriUserMgr = 1u << 5;

// Fields of the record beyond the named members.
uint8_t NvrUserType(const TNvrUserInfo& u);
uint8_t NvrUserOnline(const TNvrUserInfo& u);
uint8_t NvrUserStopped(const TNvrUserInfo& u);
bool NvrUserIsAdminType(const TNvrUserInfo& u);
std::string NvrUserName(const TNvrUserInfo& u);

// The kinds of change notice besides the addition (USER_INFO_CHG_TYPE_ADD).
enum EUserChange : uint8_t {
    USER_INFO_CHG_TYPE_DEL = 2,
    USER_INFO_CHG_TYPE_STOP = 3,
    USER_INFO_CHG_TYPE_RESUME = 4,
    USER_INFO_CHG_TYPE_LOGIN = 5,
    USER_INFO_CHG_TYPE_LOGOUT = 6,
    USER_INFO_CHG_TYPE_MODIFY = 7,
};

class CNvrUserTable {
public:
    // The NVR announced `total` users: the table starts empty.
    void Start(uint8_t total);
    // One chunk: a count byte, then that many records, within `len` bytes. A chunk that does
    // not hold its records or that would take the table beyond 65 users is dropped whole;
    // false then.
    bool AddChunk(const uint8_t* body, size_t len);
    // Every announced user has come, the logged-in one among them.
    bool Complete(uint8_t loginId) const;
    const TNvrUserInfo* Find(uint8_t id) const;

    struct TChangeResult {
        bool applied = false;       // the table changed
        bool loginChanged = false;  // the logged-in user's record was replaced
        bool rebuild = false;       // ... and with it its user management right
        uint8_t id = 0;
    };
    // A change notice: its type byte, then the record, within `len` bytes. `login` is the
    // logged-in user's record, replaced when a notice of type 7 concerns it.
    TChangeResult ApplyChange(const uint8_t* body, size_t len, TNvrUserInfo* login);

    uint8_t m_byTotalUserCount = 0;
    std::vector<TNvrUserInfo> m_vecUsers;
};

struct TUserMgrButtons {
    bool bAdd = false, bDelete = false, bStop = false, bPassword = false, bIpCheck = false, bIpEdit = false;
    bool bRights = false, bCopy = false, bSave = false;
    CTextNo nPasswordText;  // 10025 own password, 10029 another user's
    CTextNo nStopText;      // 10030 resume, 10031 suspend
};

// What the manager offers for the selected user (none: null) to the logged-in user.
TUserMgrButtons UserMgrButtons(const TNvrUserInfo& login, const TNvrUserInfo* selected, bool modified);
