// Reply and notification handlers of the user dispatcher. Received user names are
// restored in copies; a record shorter than its layout is refused, never read past.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/user_disp.h"

namespace {

constexpr uint32_t kLoginUserAt = 22;
constexpr uint32_t kWindowSlots = 32;

}  // namespace

void CUserDisp::OnSyncRsp(const Row& row, const TDispMsg& msg) { m_cCore.SynReply(msg, row.eKind); }

void CUserDisp::OnGetUserFullInfRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK) {
        std::vector<uint8_t> copy(msg.pBody, msg.pBody + msg.dwLen);
        if (m_cCore.Data()) m_cCore.Data()->UpdateUserPri(copy.data(), (uint32_t)copy.size());
        if (msg.dwLen != m_cCore.m_dwStructSize)
            NcLogError("NVR_NC_GET_USERINFOEXT_ACK处理出错, m_pStructBuf: %p, m_dwStructSize: %d, MsgBodyLen: %d\n",
                       m_cCore.m_pStructBuf.load(), (int)m_cCore.m_dwStructSize.load(), (int)msg.dwLen);
    }
    m_cCore.SynReply(msg, row.eKind);
}

void CUserDisp::OnExactOr10(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && msg.dwLen != m_cCore.m_dwStructSize) {
        NcLogError("%s处理出错, m_pStructBuf: %p, m_dwStructSize: %d, MsgBodyLen: %d\n", NcLibEventName(row.wEvent),
                   m_cCore.m_pStructBuf.load(), (int)m_cCore.m_dwStructSize.load(), (int)msg.dwLen);
        m_cCore.SynDeliver(nullptr, 0, NCLIB_FAIL);
        return;
    }
    m_cCore.SynReply(msg, row.eKind);
}

void CUserDisp::OnGetUserPriRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_NACK) NcLogError("NVR_NC_GET_USERPRI_NACK 错误号%d\n", msg.wResult);
    OnExactOr10(row, msg);
}

void CUserDisp::OnReplacePwdRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_NACK) NcLogEvent("NVR_NC_REPLACE_PWD_NACK 错误号%d\n", msg.wResult);
    m_cCore.SynReply(msg, row.eKind);
}

void CUserDisp::OnGetUserListRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        if (!msg.IsTimeout() && m_bListWait == 1) m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
        return;
    }
    if (!(row.eKind == DISP_EV_ACK && !msg.IsTimeout())) {
        m_cCore.SynReply(msg, row.eKind);
        return;
    }
    const uint32_t count = msg.Byte(0);
    if (count > kListMax) {
        NcLogError("NVR_NC_USER_LIST_ACK 用户列表的数量%d超过%d个.\n", (int)count, (int)kListMax);
        m_cCore.SynDeliver(nullptr, 0, NCLIB_FAIL);
        return;
    }
    if (msg.dwLen != count * kListEntry + 1) {
        NcLogError("NVR_NC_USER_LIST_ACK 消息体的长度不对, 用户数量: %d, MsgBodyLen: %d\n", (int)count, (int)msg.dwLen);
        m_cCore.SynDeliver(nullptr, 0, NCLIB_FAIL);
        return;
    }
    if (!m_cCore.m_pStructBuf || m_cCore.m_dwStructSize != kListLen) {
        NcLogError("CUserDisp::OnGetUserList接受到用户数 %d, 失败原因：m_pStructBuf: %p, m_dwStructSize: %d\n",
                   (int)count, m_cCore.m_pStructBuf.load(), (int)m_cCore.m_dwStructSize.load());
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
        return;
    }
    std::vector<uint8_t> list(msg.pBody + 1, msg.pBody + msg.dwLen);
    for (uint32_t i = 0; i < count; i++) ScramblePwdAt1(&list[i * kListEntry]);
    m_cCore.SynDeliver(list.data(), (uint32_t)list.size(), NCLIB_OK);
}

void CUserDisp::OnPostRsp(const Row& row, const TDispMsg& msg) { m_cCore.Outcome(row.eKind, row.wWm, msg); }

void CUserDisp::OnAllUserNtf(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) return;
    if (m_cCore.Data()) m_cCore.Data()->UpdateUserList(msg.pBody, msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

void CUserDisp::OnDefUserChnPriRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK)
        m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    else
        Common(row, msg);
}

void CUserDisp::OnLoginRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        Common(row, msg);
        return;
    }
    std::vector<uint8_t> body(msg.pBody, msg.pBody + msg.dwLen);
    if (body.size() >= kLoginUserAt + kUserFullLen) {
        TNvrUserInfo user;
        std::memcpy(&user, &body[kLoginUserAt], kUserFullLen);
        ScrambleLoginPwd(&user);
        std::memcpy(&body[kLoginUserAt], &user, kUserFullLen);
        if (m_cCore.Data()) m_cCore.Data()->SetLoginUserInfo(user);
    } else {
        NcLogError("CUserDisp: login reply of %u bytes holds no user record\n", msg.dwLen);
    }
    m_cCore.Send(row.wWm, NCLIB_OK, body.data(), (uint32_t)body.size(), msg);
}

void CUserDisp::OnNvrLogoutNotify(const Row& row, const TDispMsg& msg) {
    for (uint32_t i = 0; i < kWindowSlots; i++)
        NcLogInfo("(CUserDisp::OnNvrLogoutNotify)已绑定窗口 : %d\n", (int)GetWnd(i));
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

void CUserDisp::OnNvrUserInfoChangedNotify(const Row& row, const TDispMsg& msg) {
    if (m_bUserInfoSync == 0) {
        NcLogDebug("OnNvrUserInfoChangedNotify, 用户信息改变，但是没有同步!\n");
        return;
    }
    if (m_cCore.Data()) m_cCore.Data()->UpdateUserInfoChanged(msg.pBody, msg.dwLen);
    m_cCore.Post(row.wWm, msg.Byte(0), msg.Byte(1), msg);
}

void CUserDisp::OnNvrUserPriChangedNotify(const Row& row, const TDispMsg& msg) {
    if (m_bUserPriSync == 0) {
        NcLogDebug("OnNvrUserPriChangedNotify, 用户权限改变，但是没有同步!\n");
        return;
    }
    m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
}

void CUserDisp::OnRecoverAdminPwdNty(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_OK, 0, msg); }

void CUserDisp::OnGetAllUserBaseInfoRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK) {
        if (msg.dwLen >= 1 && m_cCore.Data()) m_cCore.Data()->SetUserCount(msg.pBody);
        m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    } else
        OnPostRsp(row, msg);
}

void CUserDisp::OnAllUserBaseInfoNty(const Row& row, const TDispMsg& msg) {
    const bool old = OldNvr();
    const uint32_t recLen = old ? kUserCompactLen : kUserFullLen;
    uint32_t count = msg.Byte(0);
    if (msg.dwLen < 1 || (uint64_t)count * (recLen + kUserEntry20) > msg.dwLen - 1) {
        NcLogError("CUserDisp: user list of %u bytes does not hold %u users\n", msg.dwLen, count);
        return;
    }
    const uint8_t* recs = msg.pBody + 1;
    const uint8_t* entries = recs + count * recLen;
    if (count > kListUsers20) count = kListUsers20;  // the first 16 users are handled
    NcLogDebug("当前用户数目byUserNum = %d\n", (int)count);
    // The windows always receive full records: count, 16 record slots, 16 entry slots.
    std::vector<uint8_t> out(1 + kListUsers20 * (kUserFullLen + kUserEntry20), 0);
    out[0] = (uint8_t)count;
    for (uint32_t i = 0; i < count; i++) {
        TNvrUserInfo user;
        if (old)
            WidenUserInfo(recs + i * recLen, user);
        else
            std::memcpy(&user, recs + i * recLen, kUserFullLen);
        ScrambleLoginPwd(&user);
        NcLogDebug("当前用户名 = %.32s\n", user.szUserName);
        std::memcpy(&out[1 + i * kUserFullLen], &user, kUserFullLen);
        std::memcpy(&out[1 + kListUsers20 * kUserFullLen + i * kUserEntry20], entries + i * kUserEntry20, kUserEntry20);
    }
    if (!old) {
        // A newer NVR's list goes out as it came, with the names restored.
        std::vector<uint8_t> same(msg.pBody, msg.pBody + msg.dwLen);
        for (uint32_t i = 0; i < count; i++)
            std::memcpy(&same[1 + i * kUserFullLen], &out[1 + i * kUserFullLen], kUserFullLen);
        m_cCore.Send(row.wWm, NCLIB_OK, same.data(), (uint32_t)same.size(), msg);
        return;
    }
    m_cCore.Send(row.wWm, NCLIB_OK, out.data(), (uint32_t)out.size(), msg);
}

void CUserDisp::OnUserInfoChangedNty20(const Row& row, const TDispMsg& msg) {
    const bool old = OldNvr();
    const uint32_t recLen = old ? kUserCompactLen : kUserFullLen;
    if (msg.dwLen < 1 + recLen) {
        NcLogError("CUserDisp: changed-user record of %u bytes\n", msg.dwLen);
        return;
    }
    TNvrUserInfo user;
    CNCLibData* data = m_cCore.Data();
    if (old) {
        // Widened over the cached record of that user when it is the logged-in one.
        if (data && data->GetLoginUserInfo().UserId == msg.pBody[1]) user = data->GetLoginUserInfo();
        WidenUserInfo(msg.pBody + 1, user);
    } else {
        std::memcpy(&user, msg.pBody + 1, kUserFullLen);
    }
    ScrambleLoginPwd(&user);
    uint8_t rec[1 + kUserFullLen];
    rec[0] = msg.pBody[0];
    std::memcpy(rec + 1, &user, kUserFullLen);
    // The windows see the notice while the cache still holds the record as it was: they
    // tell a change of the logged-in user's rights by comparing the two.
    m_cCore.Send(row.wWm, NCLIB_OK, rec, sizeof(rec), msg);
    if (data && data->GetLoginUserInfo().UserId == user.UserId) data->SetLoginUserInfo(user);
}
