// Register (login) and logout replies of the manager dispatcher.
#include <cstring>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_p2p_hook.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint16_t kVersionMin = 0x1E00;
constexpr uint16_t kVersionMax = 0x3229;

// Compact user record of NVRs below version 12820: body offset, length, record offset.
struct TCompactField {
    uint16_t wBody;
    uint16_t wLen;
    uint16_t wRecord;
};
const TCompactField kCompactUser[] = {{22, 1, 0},    {23, 33, 1},     {56, 33, 34},  {89, 1, 67},  {90, 256, 68},
                                      {346, 2, 324}, {348, 256, 326}, {604, 3, 838}, {607, 4, 841}};
constexpr uint32_t kCompactTrailer = 611;
constexpr uint32_t kFullTrailer = 22 + NVR_USERINFO_LEN;

bool IsServerKind(uint8_t kind) { return kind == 6 || kind == 7 || kind == 16 || kind == 17; }

bool KindFitsInstance(uint8_t kind, uint16_t insId) {
    if (insId >= 1 && insId <= 128) return !IsServerKind(kind);
    if (insId >= 129 && insId <= 254) return IsServerKind(kind);
    return false;
}

bool UsesOwnMaxDev(uint8_t t) {
    return (t >= 10 && t <= 19) || (t >= 21 && t <= 28) || (t >= 34 && t <= 36) || (t >= 38 && t <= 42) || t == 46;
}

// Over P2P the NVR learns the client's signalling id after the login.
void SendP2PLocalId(CNCInsCfg* cfg) {
    const TNcP2PConnector* p2p = NcLibGetP2PConnector();
    char id[64] = {0};
    if (!p2p || !p2p->pfnGetLocalId || !p2p->pfnGetLocalId(id) || cfg->IsClosing()) return;
    cfg->PostNvrMsg(sizeof(id), NC_NVR_P2P_LOGIN_TYPE_INFO_NTY, id, 0);
}

}  // namespace

int CManagerDisp::OnHandleLoginRes(CNvrMsg* msg) {
    CNCInsCfg* cfg = m_pInsCfg;
    CNCLibData* data = m_pLibData;
    uint16_t event = msg->GetEvent();
    uint32_t state = cfg->GetState();
    if (state == NCSTATE_LOGIN || state == NCSTATE_NORMAL) {
        if (state == NCSTATE_NORMAL && event == NVR_NC_DETECT_MAP_PORT_NTY && msg->GetMsgLen() >= 2) {
            cfg->m_tNcConnect.wRemotePort = LoadLe16(msg->GetMsgBody());
            NcLogInfo("Nat Port change to %d \n", cfg->m_tNcConnect.wRemotePort);
        }
        if (state == NCSTATE_LOGIN) NcLogError("(OnHandleLoginRes)登录状态错误!!!\n");
        return 1;
    }
    const uint8_t* body = msg->GetMsgBody();
    uint32_t len = msg->GetMsgLen();
    uint16_t insId = cfg->GetInsId();

    if (event == NVR_NC_REGISTER_ACK) {
        if (!data) return 1;
        data->SetHwRev(msg->GetConnByte() == 16);
        uint16_t version = msg->GetValue() ? msg->GetValue() : 0x0A00;
        data->SetVersion(version);
        NcLogInfo("当前NVR版本号%x\n", version);
        if (version < kVersionMin || version > kVersionMax) {
            PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_ERROR, 21);
            return 1;
        }
        bool full = version >= NVR_VERSION_FULL_USERINFO;
        uint32_t trailer = full ? kFullTrailer : kCompactTrailer;
        // A reply too short for its connection block, user record and trailer is refused
        // rather than read past its end.
        if (len < trailer + 4) {
            NcLogError("Register reply of %u bytes is too short (needs %u).\n", len, trailer + 4);
            PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_ERROR, 21);
            return 1;
        }
        uint8_t user[NVR_USERINFO_LEN] = {};
        if (full) {
            memcpy(user, body + 22, NVR_USERINFO_LEN);
        } else {
            for (const TCompactField& f : kCompactUser) memcpy(user + f.wRecord, body + f.wBody, f.wLen);
        }
        // The user name travels scrambled; the cache keeps it in the clear. The password
        // field is kept as it arrived.
        uint8_t name[32];
        uint16_t cap = sizeof(name);
        if (NcScramblePwd(user + 1, 32, name, &cap)) {
            memset(user + 1, 0, 33);
            memcpy(user + 1, name, 32);
        }
        data->SetLoginUser(user);
        memset(user, 0, sizeof(user));
        uint16_t maxDev = msg->GetWord(NVRHEAD_MAXDEV);
        data->SetMaxDevNum(maxDev > 64 ? maxDev : 64);

        TNcConnect reply;
        memcpy(&reply, body, sizeof(reply));
        if (!KindFitsInstance(reply.byNvrKind, insId)) {
            PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_ERROR, 23);
            return 1;
        }
        uint8_t type = body[trailer + 2];
        if (version < 0x2801) {
            if (type >= 15 && type <= 18)
                type = (uint8_t)(type + 1);
            else if (type == 19)
                type = 15;
        }
        if (!data->SetTypeCode(type)) {
            PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_ERROR, 21);
            return 1;
        }
        data->SetLoginFlag(body[trailer + 1]);
        // The trailer's last byte tells whether the NVR keeps area plans.
        data->SetPlanFunction(body[trailer + 3]);
        if (UsesOwnMaxDev(type)) data->SetMaxDevNum(maxDev);

        cfg->m_tNcConnect = reply;
        NcLogInfo("保存穿nat端口: wRemotePort = %d byThroughNat = %d\n", reply.wRemotePort, reply.byThroughNat);
        for (int c = 0; c < 128; c++) {
            TNcChnPort& p = cfg->m_atChnPort[c];
            p.byConnByte = reply.byConnByte;
            p.byFour = 4;
            p.byThree = 3;
            p.byChannel = (uint8_t)c;
            p.dwLocalIp = cfg->m_ptConInfo->dwP2P ? 0x0100007f : reply.dwLocalIp;
            p.wFirstPort = (uint16_t)(cfg->m_dwPortBase + 4 * c);
        }
        cfg->m_bUserLogin = 1;
        cfg->SetState(NCSTATE_LOGIN);
        if (reply.byThroughNat && g_bNcTryNat) cfg->StartNatProbe();
        if (cfg->m_ptConInfo->dwP2P) SendP2PLocalId(cfg);
        PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_OK, 1, 0, msg->GetResult());
        return 1;
    }
    if (event == NVR_NC_REGISTER_NACK) {
        TNcConnect reply{};
        if (len >= sizeof(reply)) memcpy(&reply, body, sizeof(reply));
        if (!KindFitsInstance(reply.byNvrKind, insId)) {
            PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_ERROR, 23);
            return 1;
        }
        cfg->m_tNcConnect.dwLocalIp = cfg->m_ptConInfo->dwLocalIp;
        cfg->SetState(NCSTATE_LOGOUT);
        uint16_t cause = msg->GetResult();
        uint32_t b96 = len > 96 ? body[96] : 0;
        uint32_t b100 = len > 100 ? body[100] : 0;
        uint32_t lParam = (((b100 << 8) | b96) << 16) | cause;
        PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_ERROR, lParam, msg->GetValue(), cause);
        return 1;
    }
    if (event == EV_NCLIB_RSPMSG_TIMER_TIMEOUT) {
        NcLogError("注册超时!Login Message Timeout.\n");
        PostToGui(WM_NCLIB_LOGIN_RES, NCLIB_TIMEOUT, 1, msg->GetValue(), msg->GetResult());
    }
    return 1;
}

int CManagerDisp::OnHandleLogoutRes(CNvrMsg* msg) {
    CNCInsCfg* cfg = m_pInsCfg;
    uint32_t state = cfg->GetState();
    if (state != NCSTATE_LOGIN && state != NCSTATE_NORMAL) return 1;
    switch (msg->GetEvent()) {
        case NVR_NC_LOGOUT_ACK:
            if (cfg->m_tNcConnect.byThroughNat) cfg->KillNatTimer();
            memset(&cfg->m_tNcConnect, 0, sizeof(cfg->m_tNcConnect));
            PostToGui(WM_NCLIB_LOGOUT_RES, 0, 0, msg->GetValue(), msg->GetResult());
            cfg->m_tNcConnect.dwLocalIp = cfg->m_ptConInfo->dwLocalIp;
            cfg->SetState(NCSTATE_LOGOUT);
            break;
        case NVR_NC_LOGOUT_NACK:
            PostToGui(WM_NCLIB_LOGOUT_RES, msg->GetResult(), 0, msg->GetValue(), msg->GetResult());
            break;
        case EV_NCLIB_RSPMSG_TIMER_TIMEOUT:
            NcLogWarning("Logout Message Timeout.\n");
            PostToGui(WM_NCLIB_LOGOUT_RES, NCLIB_TIMEOUT, 0, msg->GetValue(), msg->GetResult());
            break;
        default: break;
    }
    return 1;
}
