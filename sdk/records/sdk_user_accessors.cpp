// The flag, text and block accessors of the user, privilege and log records.
#include <cstring>

#include "sdk/records/sdk_user_records.h"

namespace NORV_RECSDK {
namespace {
template <class W>
int Bit(W word, int bit) {
    // Narrow words are promoted to int before the shift, and the mask leaves exactly 0 or 1.
    return (word >> bit) & 1;
}
// The word with one bit set for a non-zero argument and cleared otherwise.
template <class W>
W WithBit(W word, int bit, int on) {
    // The complement of a narrow mask is a wider int, so the result is cast back to W. With word
    // 5, bit 2 and on 0, the mask is 4 and the result 1.
    const W mask = static_cast<W>(1u << bit);
    return static_cast<W>(on ? (word | mask) : (word & ~mask));
}
// A text of at most size - 1 characters, the field's last byte a terminator.
void CopyText(char* field, size_t size, const char* text) {
    // A null text leaves the field as it was; an empty one clears it.
    if (text == nullptr) return;
    // strncpy fills the rest with zeros, so no tail of a longer earlier text stays in the record.
    std::strncpy(field, text, size - 1);
    // strncpy writes no terminator when the text has size - 1 characters or more.
    field[size - 1] = '\0';
}
constexpr size_t kBlock = 32;  // the bytes of a name or password block
}  // namespace

// Reader and writer come from one line and so share field and bit; the writer keeps the field's
// other bits.
#define RECSDK_FLAG(T, HAS, SET, FIELD, BIT)       \
    int T::HAS() const { return Bit(FIELD, BIT); } \
    void T::SET(int on) { FIELD = WithBit(FIELD, BIT, on); }

// The device entry and the user record each have their own wPri, so bit 0 here is unrelated to bit
// 0 of TSDK_NvrUserPri.
RECSDK_FLAG(TSDK_NvrDevicePri, HasPriPtz, SetPriPtz, wPri, 0)
RECSDK_FLAG(TSDK_NvrDevicePri, HasPriMonitor, SetPriMonitor, wPri, 1)
RECSDK_FLAG(TSDK_NvrDevicePri, HasPriPlayer, SetPriPlayer, wPri, 2)

RECSDK_FLAG(TSDK_NvrUserPri, HasPriRecSnap, SetPriRecSnap, wPri, 0)
RECSDK_FLAG(TSDK_NvrUserPri, HasPriDevMgr, SetPriDevMgr, wPri, 1)
RECSDK_FLAG(TSDK_NvrUserPri, HasPriAlarmMgr, SetPriAlarmMgr, wPri, 2)
RECSDK_FLAG(TSDK_NvrUserPri, HasPriTvWall, SetPriTvWall, wPri, 3)
RECSDK_FLAG(TSDK_NvrUserPri, HasPriCfgMgr, SetPriCfgMgr, wPri, 4)
RECSDK_FLAG(TSDK_NvrUserPri, HasPriUserMgr, SetPriUserMgr, wPri, 5)
RECSDK_FLAG(TSDK_NvrUserPri, HasPriLogMgr, SetPriLogMgr, wPri, 6)

RECSDK_FLAG(TSDK_NvrLogQuery, IsQuerybyTime, SetQuerybyTime, byQueryFlag, 0)
RECSDK_FLAG(TSDK_NvrLogQuery, IsQuerybyLogType, SetQuerybyLogType, byQueryFlag, 1)
RECSDK_FLAG(TSDK_NvrLogQuery, IsQuerybyUser, SetQuerybyUser, byQueryFlag, 2)
RECSDK_FLAG(TSDK_NvrLogQuery, IsQueryOrderbyAsc, SetQueryOrderbyAsc, byQueryFlag, 3)
RECSDK_FLAG(TSDK_NvrLogQuery, IsQuerybyPlatFormUser, SetQuerybyPlatFormUser, byQueryFlag, 4)

#undef RECSDK_FLAG

void TSDK_NvrUserInfo::SetUserName(const char* name) {
    // Reads 32 bytes whatever the name's length, so a shorter literal is not enough.
    if (name != nullptr) std::memcpy(achUserName, name, kBlock);
}
void TSDK_NvrUserInfo::GetUserName(char* out) const {
    // A name of 32 characters arrives without a terminator.
    if (out != nullptr) std::memcpy(out, achUserName, kBlock);
}
int TSDK_NvrUserInfo::IsUserNameIdentical(const char* name) const {
    // Compares past any terminator too: equal names with different bytes behind them give 0, as
    // does null.
    return name != nullptr && std::memcmp(achUserName, name, kBlock) == 0 ? 1 : 0;
}
void TSDK_NvrUserInfo::SetLoginPwd(const char* pwd) {
    if (pwd != nullptr) std::memcpy(achLoginPwd, pwd, kBlock);
}
void TSDK_NvrUserInfo::GetLoginPwd(char* out) const {
    if (out != nullptr) std::memcpy(out, achLoginPwd, kBlock);
}
int TSDK_NvrUserInfo::IsLoginPwdIdentical(const char* pwd) const {
    return pwd != nullptr && std::memcmp(achLoginPwd, pwd, kBlock) == 0 ? 1 : 0;
}
void TSDK_NvrUserInfo::SetIpRestrict(uint8_t value) { dwIpRestrict = value; }
// The low byte only: the default 0xFFFFFFFF reads as 255, the same as after SetIpRestrict(255).
uint8_t TSDK_NvrUserInfo::GetIpRestrict() const { return static_cast<uint8_t>(dwIpRestrict & 0xFF); }
void TSDK_NvrUserInfo::SetAllowedIp(const char* ip) { CopyText(achAllowedIp, sizeof achAllowedIp, ip); }
// Replaces all 514 bytes, the 128 device entries included.
void TSDK_NvrUserInfo::SetUserPri(TSDK_NvrUserPri pri) { std::memcpy(&tUserPri, &pri, sizeof pri); }

// Takes an ordinary terminated string and leaves byQueryFlag alone; SetQuerybyUser sets the
// selection bit.
void TSDK_NvrLogQuery::SetUserName(const char* name) { CopyText(achUserName, sizeof achUserName, name); }

// Keeps at most 255 characters.
void TSDK_NvrLogDetail::SetLogContent(const char* text) { CopyText(achLogContent, sizeof achLogContent, text); }
void TSDK_NvrLogDetail::SetUserName(const char* name) {
    // A 32-byte block again, unlike the log content above.
    if (name != nullptr) std::memcpy(achUserName, name, kBlock);
}
void TSDK_NvrLogDetail::GetUserName(char* out) const {
    if (out != nullptr) std::memcpy(out, achUserName, kBlock);
}

}  // namespace NORV_RECSDK
