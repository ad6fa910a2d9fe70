// Requests of the user dispatcher. Names and passwords are scrambled in copies of the
// caller's records; the records' contents are never logged.
#include <cstring>
#include <mutex>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/user_disp.h"

namespace {

constexpr uint16_t kFirstFullVersion = 12820;
constexpr uint32_t kChnPriAt = 326;
constexpr uint32_t kCompactChn = 64;
constexpr uint32_t kTailFull = 838;
constexpr uint32_t kTailCompact = 582;
constexpr uint32_t kTailLen = 7;

std::mutex g_resetMutex;
std::string g_strResetValue;

template <class T>
std::vector<uint8_t> Bytes(const T& rec) {
    const auto* p = reinterpret_cast<const uint8_t*>(&rec);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

}  // namespace

void NarrowUserInfo(const TNvrUserInfo& in, uint8_t out[kUserCompactLen]) {
    const auto* p = reinterpret_cast<const uint8_t*>(&in);
    std::memcpy(out, p, kChnPriAt + kCompactChn * 4);
    std::memcpy(out + kTailCompact, p + kTailFull, kTailLen);
}

void WidenUserInfo(const uint8_t in[kUserCompactLen], TNvrUserInfo& out) {
    auto* p = reinterpret_cast<uint8_t*>(&out);
    std::memcpy(p, in, kChnPriAt + kCompactChn * 4);
    std::memcpy(p + kTailFull, in + kTailCompact, kTailLen);
}

void NcDispSetUserResetValue(const std::string& value) {
    std::lock_guard<std::mutex> g(g_resetMutex);
    g_strResetValue = value.substr(0, 5);
}

bool CUserDisp::OldNvr() const { return m_cCore.Data() && m_cCore.Data()->GetNvrVersion() < kFirstFullVersion; }

int CUserDisp::SyncOp(const char* who, EDispOpId op, const void* body, uint32_t len, void* out, uint32_t outSize) {
    return m_cCore.Sync(who, Op(op), body, len, out, outSize);
}

std::vector<uint8_t> CUserDisp::UserBody20(const TNvrUserInfo& user) const {
    TNvrUserInfo copy = user;
    ScrambleUserPwdRec2(&copy);
    if (!OldNvr()) return Bytes(copy);
    std::vector<uint8_t> compact(kUserCompactLen);
    NarrowUserInfo(copy, compact.data());
    return compact;
}

int CUserDisp::Send20(const char* who, EDispOpId op, const TNvrUserInfo& user) {
    const std::vector<uint8_t> body = UserBody20(user);
    return SyncOp(who, op, body.data(), (uint32_t)body.size());
}

// ---- the older user protocol ----

int CUserDisp::AddUser(const TNcUserRec& user) {
    // The rights record: user number and type; a user of type 2 gets the rights flags
    // 0x3E and a right of 0x17 on each encoder channel, at most 16.
    uint8_t rights[kRightsLen] = {};
    const auto* u = reinterpret_cast<const uint8_t*>(&user);
    rights[0] = u[0];
    rights[1] = u[1];
    if (u[1] == 2) {
        StoreLe16(&rights[4], 0x3E);
        CNCLibData* data = m_cCore.Data();
        const uint16_t count = data ? data->GetEncChnCount() : 0;
        for (uint16_t i = 0, n = 0; i < count && n < 16; i++) {
            uint8_t dev = 0, chn = 0;
            if (!data->GetEncChnIdByIndex(&chn, &dev, i)) continue;
            uint8_t* r = &rights[8 + 6 * n++];
            r[0] = dev;
            r[1] = chn;
            StoreLe16(&r[4], 0x17);
        }
    }
    return AddUserEx(user, rights);
}

int CUserDisp::AddUserEx(const TNcUserRec& user, const uint8_t rights[104]) {
    std::vector<uint8_t> body = Bytes(user);
    ScrambleUserPwdRec(body.data());
    body.insert(body.end(), rights, rights + kRightsLen);
    return Request(kOpAddUser, body.data(), (uint32_t)body.size());
}

int CUserDisp::DelUser(const TNcUserBase& user) {
    std::vector<uint8_t> body = Bytes(user);
    ScrambleUserPwdRec(body.data());
    return SyncOp("CUserDisp::DelUser", kOpDelUser, body.data(), kShortLen);
}

int CUserDisp::GetAllUser() { return Request(kOpGetAllUser, nullptr, 0); }

int CUserDisp::GetUserFullInf(TNcUserRec& user) {
    std::vector<uint8_t> body = Bytes(user);
    ScrambleUserPwdRec(body.data());
    return SyncOp("CUserDisp::GetUserFullInf", kOpGetUserFullInf, body.data(), kUserRecLen, &user, kUserRecLen);
}

int CUserDisp::ModifyUserInf(const TNcUserRec& user) {
    std::vector<uint8_t> body = Bytes(user);
    ScrambleUserPwdRec(body.data());
    return SyncOp("CUserDisp::ModifyUserInf", kOpModifyUserInf, body.data(), kUserRecLen);
}

int CUserDisp::ModifyUserPassword(uint32_t len, const uint8_t* rec) {
    // The record holds the name and password at 8 and 41 and the new password at 74.
    constexpr uint32_t kNewPwdEnd = 74 + 33;
    if (!rec || len < kNewPwdEnd || len > NVRMSG_MAX_BODY) {
        NcLogError("CUserDisp::ModifyUserPassword: record of %u bytes\n", len);
        return NCLIB_FAIL;
    }
    std::vector<uint8_t> body(rec, rec + len);
    ScrambleUserPwdRec(body.data());
    ScramblePwd33(&body[74]);
    return SyncOp("CUserDisp::ModifyUserPassword", kOpModifyUserPassword, body.data(), len);
}

int CUserDisp::RecoverUser(const TNcUserBase& user) {
    std::vector<uint8_t> body = Bytes(user);
    ScrambleUserPwdRec(body.data());
    return SyncOp("CUserDisp::RecoverUser", kOpRecoverUser, body.data(), kShortLen);
}

int CUserDisp::StopUser(const TNcUserBase& user, uint32_t value) {
    std::vector<uint8_t> body = Bytes(user);
    ScrambleUserPwdRec(body.data());
    body.resize(kShortLen + 4);
    StoreLe32(&body[kShortLen], value);
    return SyncOp("CUserDisp::RecoverUser", kOpStopUser, body.data(), (uint32_t)body.size());
}

int CUserDisp::GetBlockUserState(const TNcUserBase&) { return NCLIB_OK; }

int CUserDisp::GetDefUserChnPri() { return Request(kOpGetDefUserChnPri, nullptr, 0); }

int CUserDisp::SetDefaultUserPri(const void* body, uint32_t len) {
    return Request(kOpSetDefaultUserPri, body, body ? len : 0);
}

int CUserDisp::GetUserList(uint8_t list[2210]) {
    return m_cCore.SyncMarked(m_bListWait, "CUserDisp::GetUserList", Op(kOpGetUserList), nullptr, 0, list,
                              list ? kListLen : 0);
}

int CUserDisp::ReSetPwd(TNcUserBase& user) {
    // Sent as the NVR expects it, unscrambled.
    int rc = SyncOp("CUserDisp::ReSetPwd", kOpReSetPwd, &user, kShortLen);
    if (rc == NCLIB_OK) {
        std::lock_guard<std::mutex> g(g_resetMutex);
        if (!g_strResetValue.empty()) {
            std::memset(user.szUserPwd, 0, sizeof(user.szUserPwd));
            std::memcpy(user.szUserPwd, g_strResetValue.data(), g_strResetValue.size());
        }
    }
    return rc;
}

int CUserDisp::GetUserPri(uint8_t rights[104]) {
    uint8_t body[kRightsLen];
    std::memcpy(body, rights, kRightsLen);
    return SyncOp("CUserDisp::GetUserPri", kOpGetUserPri, body, kRightsLen, rights, kRightsLen);
}

int CUserDisp::SetUserPri(const uint8_t rights[104]) {
    return SyncOp("CUserDisp::SetUserPri", kOpSetUserPri, rights, kRightsLen);
}

int CUserDisp::Login(const void* body, uint32_t len) { return Request(kOpLogin, body, body ? len : 0); }

int CUserDisp::GuiLogout(const void* body, uint32_t len) { return Request(kOpGuiLogout, body, body ? len : 0); }

int CUserDisp::GetResetInfo(uint8_t rec[82]) {
    uint8_t body[kResetLen];
    std::memcpy(body, rec, kResetLen);
    return SyncOp("CUserDisp::GetUserList", kOpGetResetInfo, body, kResetLen, rec, kResetLen);
}

int CUserDisp::RecoverAdminPwd(const uint8_t rec[82]) {
    // The reply goes into the call's own copy.
    uint8_t copy[kResetLen];
    std::memcpy(copy, rec, kResetLen);
    return SyncOp("CUserDisp::GetUserList", kOpRecoverAdminPwd, rec, kResetLen, copy, kResetLen);
}

// ---- generation 20 ----

int CUserDisp::GetAllUserBaseInfo20() { return Request(kOpGetAllUserBaseInfo20, nullptr, 0); }

int CUserDisp::AddUserInfo20(const TNvrUserInfo& user) {
    return Send20("CUserDisp::AddUserInfo20", kOpAddUserInfo20, user);
}

int CUserDisp::DelUserInfo20(const TNvrUserInfo& user) {
    return Send20("CUserDisp::DelUserInfo20", kOpDelUserInfo20, user);
}

int CUserDisp::ModifyUserInf20(const TNvrUserInfo& user) {
    return Send20("CUserDisp::ModifyUserInf", kOpModifyUserInf20, user);
}

int CUserDisp::StopUserInfo20(const TNvrUserInfo& user) {
    return Send20("CUserDisp::RecoverUser", kOpStopUserInfo20, user);
}

int CUserDisp::ResetUserPwd20(const TNvrUserInfo& user) {
    return Send20("CUserDisp::ResetUserPwd20", kOpResetUserPwd20, user);
}

int CUserDisp::SetDefaultUser20(const TNvrUserInfo& user) {
    return Send20("CUserDisp::SetDefaultUser20", kOpSetDefaultUser20, user);
}

int CUserDisp::GetUserInf(TNvrUserInfo& user) {
    const std::vector<uint8_t> body = UserBody20(user);
    const bool old = OldNvr();
    std::vector<uint8_t> reply(old ? kUserCompactLen : kUserFullLen);
    int rc = SyncOp("CUserDisp::GetUserInf", kOpGetUserInf, body.data(), (uint32_t)body.size(), reply.data(),
                    (uint32_t)reply.size());
    if (rc != NCLIB_OK) return rc;
    // The reply's name arrives scrambled: restored in the caller's record.
    if (old)
        WidenUserInfo(reply.data(), user);
    else
        std::memcpy(&user, reply.data(), kUserFullLen);
    ScrambleLoginPwd(&user);
    return rc;
}

int CUserDisp::ModUserPwd20(const TNvrUserInfo& user, const char* newPwd) {
    char pwd[33] = {};
    if (newPwd) std::strncpy(pwd, newPwd, 32);
    ScramblePwd33(pwd);
    std::vector<uint8_t> body = UserBody20(user);
    body.insert(body.end(), pwd, pwd + sizeof(pwd));
    int rc = SyncOp("CUserDisp::ModUserPwd20", kOpModUserPwd20, body.data(), (uint32_t)body.size());
    if (rc == NCLIB_OK && m_cCore.Data()) {
        // The cache keeps the logged-in user's password in its scrambled form; another
        // user's new password is not the logged-in user's.
        TNvrUserInfo login = m_cCore.Data()->GetLoginUserInfo();
        if (login.UserId == user.UserId) {
            std::memcpy(login.szPwd, pwd, sizeof(pwd));
            m_cCore.Data()->SetLoginUserInfo(login);
        }
    }
    return rc;
}
