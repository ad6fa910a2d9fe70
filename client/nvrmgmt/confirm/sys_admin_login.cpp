#include "client/nvrmgmt/confirm/sys_admin_login.h"

#include <cstring>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr size_t kPwdLen = 33;
constexpr size_t kTypedMax = 32;
constexpr uint16_t kFullUserRecordVersion = 5120;

void Wipe(void* p, size_t n) {
    volatile auto* b = static_cast<volatile uint8_t*>(p);
    while (n--) *b++ = 0;
}

}  // namespace

int TSysAdminFailures::s_nCount = 1;

bool SysAdminLoginOf(const CNCLibData& lib, TSysAdminLogin* out) {
    if (lib.GetNvrVersion() < kFullUserRecordVersion) {
        const TNcUserBase* base = lib.GetLoginUserBase();
        if (!base) return false;
        out->userName.assign(base->szUserName, strnlen(base->szUserName, sizeof base->szUserName));
        std::memcpy(out->scrambledPwd, base->szUserPwd, sizeof out->scrambledPwd);
    } else {
        TNvrUserInfo user = lib.GetLoginUserInfo();
        out->userName.assign(user.szUserName, strnlen(user.szUserName, sizeof user.szUserName));
        std::memcpy(out->scrambledPwd, user.szPwd, sizeof out->scrambledPwd);
        Wipe(user.szPwd, sizeof user.szPwd);
    }
    return true;
}

bool SysAdminPasswordMatches(std::string& typed, const uint8_t stored[33]) {
    uint8_t buf[kPwdLen] = {};
    std::memcpy(buf, typed.data(), typed.size() < kTypedMax ? typed.size() : kTypedMax);
    Wipe(typed.data(), typed.size());
    typed.clear();
    ScramblePwd33(buf);
    uint8_t diff = 0;
    for (size_t i = 0; i < kPwdLen; ++i) diff |= uint8_t(buf[i] ^ stored[i]);
    Wipe(buf, sizeof buf);
    return diff == 0;
}

void SysAdminForget(TSysAdminLogin* login) { Wipe(login->scrambledPwd, sizeof login->scrambledPwd); }
