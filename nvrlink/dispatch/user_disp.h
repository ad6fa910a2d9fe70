// User accounts of one NVR: adding, deleting, changing and blocking users, passwords,
// rights, the client's own login, user lists and the NVR's change notifications. Names
// and passwords travel scrambled; every record is scrambled in a copy, so that the
// caller's record stays as given and a retry sends the same bytes.
#ifndef NVRLINK_DISPATCH_USER_DISP_H
#define NVRLINK_DISPATCH_USER_DISP_H

#include <atomic>
#include <string>
#include <vector>

#include "nvrlink/dispatch/disp_base.h"

// The compact user record of NVRs below version 12820 (589 bytes): the first 326 bytes
// of TNvrUserInfo, its first 64 channel rights, then its bytes 838..844.
constexpr uint32_t kUserCompactLen = 589;
constexpr uint32_t kUserFullLen = sizeof(TNvrUserInfo);
void NarrowUserInfo(const TNvrUserInfo& in, uint8_t out[kUserCompactLen]);
// Channel rights 64..127 of `out` are left as they were.
void WidenUserInfo(const uint8_t in[kUserCompactLen], TNvrUserInfo& out);

// The value an NVR puts into a short record's password field on a password reset
// (empty: the field is left as it was).
void NcDispSetUserResetValue(const std::string& value);

class CUserDisp : public CDispBase<IUserDisp, CUserDisp> {
public:
    static constexpr uint32_t kShortLen = sizeof(TNcUserBase);   // 74
    static constexpr uint32_t kUserRecLen = sizeof(TNcUserRec);  // 675
    static constexpr uint32_t kRightsLen = 104;
    static constexpr uint32_t kResetLen = 82;
    static constexpr uint32_t kListEntry = 34;
    static constexpr uint32_t kListMax = 65;
    static constexpr uint32_t kListLen = kListEntry * kListMax;  // 2,210
    static constexpr uint32_t kListUsers20 = 16;
    static constexpr uint32_t kUserEntry20 = 9;

    int AddUser(const TNcUserRec& user) override;
    int AddUserEx(const TNcUserRec& user, const uint8_t rights[104]) override;
    int DelUser(const TNcUserBase& user) override;
    int GetAllUser() override;
    int GetUserFullInf(TNcUserRec& user) override;
    int ModifyUserInf(const TNcUserRec& user) override;
    int ModifyUserPassword(uint32_t len, const uint8_t* rec) override;
    int RecoverUser(const TNcUserBase& user) override;
    int StopUser(const TNcUserBase& user, uint32_t value) override;
    int GetBlockUserState(const TNcUserBase& user) override;
    int GetDefUserChnPri() override;
    int SetDefaultUserPri(const void* body, uint32_t len) override;
    int GetUserList(uint8_t list[2210]) override;
    int ReSetPwd(TNcUserBase& user) override;
    int GetUserPri(uint8_t rights[104]) override;
    int SetUserPri(const uint8_t rights[104]) override;
    int Login(const void* body, uint32_t len) override;
    int GuiLogout(const void* body, uint32_t len) override;
    void SetUserInfoSync(uint32_t on) override { m_bUserInfoSync = on; }
    void SetUserPriSync(uint32_t on) override { m_bUserPriSync = on; }
    int GetResetInfo(uint8_t rec[82]) override;
    int RecoverAdminPwd(const uint8_t rec[82]) override;
    int GetAllUserBaseInfo20() override;
    int AddUserInfo20(const TNvrUserInfo& user) override;
    int DelUserInfo20(const TNvrUserInfo& user) override;
    int ModifyUserInf20(const TNvrUserInfo& user) override;
    int GetUserInf(TNvrUserInfo& user) override;
    int StopUserInfo20(const TNvrUserInfo& user) override;
    int ModUserPwd20(const TNvrUserInfo& user, const char* newPwd) override;
    int ResetUserPwd20(const TNvrUserInfo& user) override;
    int SetDefaultUser20(const TNvrUserInfo& user) override;

    using Row = TDispEvDef<CUserDisp>;
    void OnSyncRsp(const Row& row, const TDispMsg& msg);
    void OnGetUserFullInfRsp(const Row& row, const TDispMsg& msg);
    void OnExactOr10(const Row& row, const TDispMsg& msg);
    void OnGetUserPriRsp(const Row& row, const TDispMsg& msg);
    void OnReplacePwdRsp(const Row& row, const TDispMsg& msg);
    void OnGetUserListRsp(const Row& row, const TDispMsg& msg);
    void OnPostRsp(const Row& row, const TDispMsg& msg);
    void OnAllUserNtf(const Row& row, const TDispMsg& msg);
    void OnDefUserChnPriRsp(const Row& row, const TDispMsg& msg);
    void OnLoginRsp(const Row& row, const TDispMsg& msg);
    void OnNvrLogoutNotify(const Row& row, const TDispMsg& msg);
    void OnNvrUserInfoChangedNotify(const Row& row, const TDispMsg& msg);
    void OnNvrUserPriChangedNotify(const Row& row, const TDispMsg& msg);
    void OnRecoverAdminPwdNty(const Row& row, const TDispMsg& msg);
    void OnGetAllUserBaseInfoRsp(const Row& row, const TDispMsg& msg);
    void OnAllUserBaseInfoNty(const Row& row, const TDispMsg& msg);
    void OnUserInfoChangedNty20(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

    std::atomic<uint32_t> m_bUserInfoSync{0};
    std::atomic<uint32_t> m_bUserPriSync{0};

private:
    bool OldNvr() const;
    // A generation-20 record, scrambled, in the form the NVR takes.
    std::vector<uint8_t> UserBody20(const TNvrUserInfo& user) const;
    int Send20(const char* who, EDispOpId op, const TNvrUserInfo& user);
    int SyncOp(const char* who, EDispOpId op, const void* body, uint32_t len, void* out = nullptr,
               uint32_t outSize = 0);

    // 1 while GetUserList waits: the list notification ends only that wait.
    std::atomic<uint32_t> m_bListWait{0};
};

#endif
