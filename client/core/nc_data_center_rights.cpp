// Rights checks against the logged-in NVR user's record in the NVR's data cache.
#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nclib_msg_handle.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/user_records.h"

namespace {

constexpr uint32_t kNvrPriStyle = 0x2030;
constexpr uint32_t kChnPriStyle = 0x2000;

// The logged-in user's record; false when there is none.
bool LoginUser(const CNCLibData* data, TNvrUserInfo* user) {
    *user = data->GetLoginUserInfo();
    return user->UserId != 0 || user->szUserName[0] != '\0';
}

// The user type stands in the first byte after the channel rights.
uint8_t UserType(const TNvrUserInfo& u) { return u.abyReserved3[0]; }

struct TLocalPriEntry {
    uint8_t devId;
    uint8_t chnId;
    uint8_t reserved[2];
    uint16_t pri;
};
static_assert(sizeof(TLocalPriEntry) == 6);

}  // namespace

bool CNcLocalDataCenter::Refuse(bool show, CTextNo text, uint32_t style, const char* shown) {
    if (show && m_pfnRefusal) m_pfnRefusal(m_pRefusalCtx, text, shown, style);
    return false;
}

bool CNcLocalDataCenter::CheckNvrAdmin(uint16_t insId, bool show) {
    CNcNvrData* nvr = GetNvrData(insId);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    if (!data) return true;
    TNvrUserInfo user;
    if (!LoginUser(data, &user)) return false;
    if (UserType(user) == 1 || UserType(user) == 3) return true;
    return Refuse(show, TextNo(247), kNvrPriStyle);
}

bool CNcLocalDataCenter::CheckNvrPri(bool show, uint16_t insId, uint16_t type) {
    CNcNvrData* nvr = insId ? GetNvrData(insId) : nullptr;
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TNvrUserInfo user;
    if (!data || !LoginUser(data, &user)) return false;
    for (int bit = 0; bit < 7; ++bit) {
        if (type != (1u << bit)) continue;
        if (user.wNvrPri & type) return true;
        return Refuse(show, TextNoIn(248, 254, bit), kNvrPriStyle);
    }
    NcLogError("(CheckNvrPri)错误的NVR权限类型\n");
    return Refuse(show, TextNo(255), kNvrPriStyle);
}

bool CNcLocalDataCenter::CheckNvrChnPri(uint16_t insId, uint8_t devId, uint8_t chnId, uint16_t type, bool show) {
    CNcNvrData* nvr = GetNvrData(insId);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TNvrUserInfo user;
    if (!data || !LoginUser(data, &user)) return false;
    const TNvrChnPri* entry = nullptr;
    for (int i = 127; i >= 0 && !entry; --i)
        if (user.aChnPri[i].DevId == devId && user.aChnPri[i].ChnIdx == chnId) entry = &user.aChnPri[i];
    if ((type == 1 || type == 2 || type == 4) && entry && (entry->byPri & type)) return true;
    switch (type) {
        case 1: return Refuse(show, TextNo(257), kChnPriStyle);
        case 2: return Refuse(show, TextNo(258), kChnPriStyle);
        case 4: {
            uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
            if (data->GetEncChnInfo(chnId, devId, chn) == 1) {
                // The text names the channel.
                const std::string shown = NcFormatLangText(TextNo(259), {CNcGlobal::GetChnName(chn)});
                return Refuse(show, TextNo(259), kChnPriStyle, shown.c_str());
            }
            return Refuse(show, TextNo(260), kChnPriStyle);
        }
        default: return Refuse(show, TextNo(261), kChnPriStyle);
    }
}

bool CNcLocalDataCenter::CheckLocalChnPri(uint16_t insId, uint8_t devId, uint8_t chnId, uint16_t type, bool show) {
    if (insId < 1 || insId > NC_MAX_NVR_OBJS) return false;
    CNcNvrData* nvr = GetNvrData(insId);
    const auto* table = nvr ? static_cast<const uint8_t*>(nvr->m_pChnPriTable) : nullptr;
    if (!table || table[1] == 1) return false;
    const TLocalPriEntry* entry = nullptr;
    for (int i = 0; i < 16 && !entry; ++i) {
        const auto* e = reinterpret_cast<const TLocalPriEntry*>(table + 8 + 6 * i);
        if (e->devId == devId && e->chnId == chnId) entry = e;
    }
    int bit = type == 271 ? 0 : type == 272 ? 2 : type == 273 ? 4 : type == 274 ? 1 : -1;
    if (entry && bit >= 0) {
        uint16_t pri;
        std::memcpy(&pri, &entry->pri, sizeof pri);
        if (pri & (1u << bit)) return true;
    }
    return Refuse(show, TextNo(256), kChnPriStyle);
}
