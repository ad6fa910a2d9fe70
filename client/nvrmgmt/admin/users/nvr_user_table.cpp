/*
 * Holds the NVR's user records and works out which controls a selected one allows. Start empties
 * the table, AddChunk appends records until Complete holds, and ApplyChange then alters single
 * records and reports what changed. Some fields are reached by byte offset in the raw record, so
 * its layout must not shift. UserMgrButtons keeps no state and judges only the records handed to
 * it.
 */
#include "client/nvrmgmt/admin/users/nvr_user_table.h"

#include <cstring>

namespace {

// The valid time fills bytes 841 to 844, an odd offset, so it is copied bytewise and not through
// an integer pointer.
constexpr size_t kTypeAt = 838, kOnlineAt = 839, kStopAt = 840, kValidTimeAt = 841, kValidTimeLen = 4;
constexpr uint8_t kAdminType = 1, kAdminType2 = 3;
constexpr int kTxtOwnPassword = 10025, kTxtResetPassword = 10029, kTxtResume = 10030, kTxtSuspend = 10031;

const uint8_t* Bytes(const TNvrUserInfo& u) { return reinterpret_cast<const uint8_t*>(&u); }
uint8_t* Bytes(TNvrUserInfo& u) { return reinterpret_cast<uint8_t*>(&u); }

}  // namespace

uint8_t NvrUserType(const TNvrUserInfo& u) { return Bytes(u)[kTypeAt]; }
uint8_t NvrUserOnline(const TNvrUserInfo& u) { return Bytes(u)[kOnlineAt]; }
uint8_t NvrUserStopped(const TNvrUserInfo& u) { return Bytes(u)[kStopAt]; }
bool NvrUserIsAdminType(const TNvrUserInfo& u) { return NvrUserType(u) == kAdminType || NvrUserType(u) == kAdminType2; }
// The length stops one short of the field, so a name without a terminator is not read past its
// end.
std::string NvrUserName(const TNvrUserInfo& u) {
    return std::string(u.szUserName, strnlen(u.szUserName, sizeof u.szUserName - 1));
}

void CNvrUserTable::Start(uint8_t total) {
    m_byTotalUserCount = total;
    m_vecUsers.clear();
}

bool CNvrUserTable::AddChunk(const uint8_t* body, size_t len) {
    if (!body || len < 1) return false;
    const size_t n = body[0];
    // Tested before anything is stored, so a refused chunk leaves the table as it was. The check
    // above keeps len - 1 from wrapping.
    if (n == 0 || len - 1 < n * kNvrUserRecLen || m_vecUsers.size() + n > kMaxNvrUsers) return false;
    for (size_t i = 0; i < n; i++) {
        TNvrUserInfo u;
        std::memcpy(&u, body + 1 + i * kNvrUserRecLen, kNvrUserRecLen);
        m_vecUsers.push_back(u);
    }
    return true;
}

bool CNvrUserTable::Complete(uint8_t loginId) const { return Find(loginId) && m_vecUsers.size() == m_byTotalUserCount; }

// The pointer leads into m_vecUsers: adding or deleting users can invalidate it.
const TNvrUserInfo* CNvrUserTable::Find(uint8_t id) const {
    for (const TNvrUserInfo& u : m_vecUsers)
        if (u.UserId == id) return &u;
    return nullptr;
}

CNvrUserTable::TChangeResult CNvrUserTable::ApplyChange(const uint8_t* body, size_t len, TNvrUserInfo* login) {
    TChangeResult out;
    if (!body || len < 1 + kNvrUserRecLen) return out;
    const uint8_t type = body[0];
    TNvrUserInfo rec;
    std::memcpy(&rec, body + 1, kNvrUserRecLen);
    out.id = rec.UserId;
    auto it = m_vecUsers.begin();
    while (it != m_vecUsers.end() && it->UserId != rec.UserId) ++it;
    // Only an addition may name an unknown user; any other notice returns its id with applied
    // still false.
    if (it == m_vecUsers.end() && type != USER_INFO_CHG_TYPE_ADD) return out;
    switch (type) {
        case USER_INFO_CHG_TYPE_ADD:
            if (m_vecUsers.size() >= kMaxNvrUsers) return out;
            m_vecUsers.push_back(rec);
            break;
        case USER_INFO_CHG_TYPE_DEL: m_vecUsers.erase(it); break;
        // Takes just the suspension fields, so the rights already in the table stay.
        case USER_INFO_CHG_TYPE_STOP:
            Bytes(*it)[kStopAt] = Bytes(rec)[kStopAt];
            std::memcpy(Bytes(*it) + kValidTimeAt, Bytes(rec) + kValidTimeAt, kValidTimeLen);
            break;
        case USER_INFO_CHG_TYPE_RESUME: Bytes(*it)[kStopAt] = Bytes(rec)[kStopAt]; break;
        case USER_INFO_CHG_TYPE_LOGIN:
        case USER_INFO_CHG_TYPE_LOGOUT: Bytes(*it)[kOnlineAt] = Bytes(rec)[kOnlineAt]; break;
        case USER_INFO_CHG_TYPE_MODIFY:
            *it = rec;
            if (login && login->UserId == rec.UserId) {
                // Must come before login is overwritten, or the XOR is always 0. For the same
                // reason login has to be a copy outside m_vecUsers, whose record already equals
                // rec here.
                out.rebuild = ((login->wNvrPri ^ rec.wNvrPri) & kNvrPriUserMgr) != 0;
                *login = rec;
                out.loginChanged = true;
            }
            break;
        default: return out;
    }
    out.applied = true;
    return out;
}

TUserMgrButtons UserMgrButtons(const TNvrUserInfo& login, const TNvrUserInfo* selected, bool modified) {
    TUserMgrButtons b;
    const bool self = selected && selected->UserId == login.UserId;
    // Without the user management right only the password button can be on.
    if (!(login.wNvrPri & kNvrPriUserMgr)) {
        b.nPasswordText = TextNo(kTxtOwnPassword);
        b.bPassword = selected != nullptr;
        return b;
    }
    b.bAdd = true;
    b.nPasswordText = self ? TextNo(kTxtOwnPassword) : TextNo(kTxtResetPassword);
    b.nStopText = selected && NvrUserStopped(*selected) ? TextNo(kTxtResume) : TextNo(kTxtSuspend);
    // The texts are already set, so with nobody selected the buttons keep their labels and only
    // Add is on.
    if (!selected) return b;
    // Other administrators' accounts are shut out here, and the operator's own is let back in just
    // for the password and the IP check.
    const bool otherOrdinary = !self && !NvrUserIsAdminType(*selected);
    b.bDelete = b.bStop = otherOrdinary;
    b.bPassword = b.bIpCheck = self || otherOrdinary;
    b.bRights = b.bCopy = otherOrdinary;
    b.bIpEdit = selected->byReserved1 != 0;
    b.bSave = modified;
    return b;
}
