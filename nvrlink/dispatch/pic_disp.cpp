#include "nvrlink/dispatch/pic_disp.h"

#include <cstring>
#include <vector>

#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CPicDisp::Ops() { return NcDispTableOps(kIfPicDisp); }

// ---- requests

int CPicDisp::SynCall(const char* who, EDispOpId op, const void* body, uint32_t len, void* out, uint32_t outSize,
                      bool shared) {
    bool idle = false;
    if (shared && !m_bInSynCall.compare_exchange_strong(idle, true)) {
        NcLogError("(%s)正在调用其它同步接口\n", who);
        return NCLIB_ERROR;
    }
    int rc = Sync(who, op, body, len, out, outSize);
    if (shared) m_bInSynCall = false;
    return rc;
}

int CPicDisp::GetSnapParam(uint8_t rec[12]) {
    // u32 of the record's bytes 4 to 7, two u16 of bytes 8 to 11, four zero bytes.
    uint8_t body[12] = {};
    std::memcpy(body, rec + 4, 8);
    return SynCall("CPicDisp::GetSnapParam", kOpGetSnapParam, body, sizeof(body), rec, 12, false);
}

int CPicDisp::SetGrabPicConfig(const uint8_t rec[8]) {
    return SynCall("CPicDisp::SetGrabPicConfig", kOpSetGrabPicConfig, rec, 8, nullptr, 0, false);
}

int CPicDisp::StartGrabPic(const TNvrPicRec& pic) { return Request(kOpStartGrabPic, &pic, kPicLen); }

int CPicDisp::SnapSyn(TNvrPicRec& pic) {
    TNvrPicRec body = pic;
    return SynCall("CPicDisp::SnapSyn", kOpSnapSyn, &body, kPicLen, &pic, kPicLen, true);
}

int CPicDisp::QueryGrabPic(TNvrPicQuery query) { return Request(kOpQueryGrabPic, &query, sizeof(query)); }

int CPicDisp::QueryPictureSyn(TNvrPicQuery query) {
    return SynCall("CPicDisp::QueryPictureSyn", kOpQueryPictureSyn, &query, sizeof(query), nullptr, 0, true);
}

int CPicDisp::DownloadGrabPic(const uint8_t first[520], const uint8_t second[520]) {
    // Each 520-byte record becomes a 518-byte download record; bytes 6, 7, 10 and 11 are 0.
    uint8_t body[2 * 518] = {};
    const uint8_t* src[2] = {first, second};
    for (int k = 0; k < 2; k++) {
        uint8_t* d = body + 518 * k;
        const uint8_t* s = src[k];
        std::memcpy(d, s, 4);
        d[4] = s[4];
        d[5] = s[5];
        d[8] = s[8];
        d[9] = s[9];
        d[12] = s[12];
        d[13] = s[13];
        std::memcpy(d + 14, s + 14, 4);
        std::memcpy(d + 18, s + 18, 250);
        std::memcpy(d + 268, s + 268, 250);
    }
    return Request(kOpDownloadGrabPic, body, sizeof(body));
}

int CPicDisp::PicDownloadSuc20(uint32_t success) {
    if (success) return Request(kOpPicDownloadSuc20, nullptr, 0);
    return Posted(NC_NVR20_PIC_DOWNLOAD_FAIL_NTY, nullptr, 0);
}

int CPicDisp::BakGrabPic(const uint8_t rec[518]) { return Request(kOpBakGrabPic, rec, 518); }

int CPicDisp::DelGrabPic(const TNvrPicRec* pics, uint32_t count, bool all) {
    if (all || !pics) count = 0;
    return Request(kOpDelGrabPic, pics, count * kPicLen);
}

int CPicDisp::DelPictureSyn(TNvrPicRec* pics, uint32_t count, bool all) {
    if (all || !pics) count = 0;
    std::vector<TNvrPicRec> body(pics, pics + count);
    return SynCall("CPicDisp::DelPictureSyn", kOpDelPictureSyn, body.data(), count * kPicLen, pics, count * kPicLen,
                   true);
}

int CPicDisp::GetFtpInfo(const uint8_t rec[66]) { return Request(kOpGetFtpInfo, rec, 66); }

int CPicDisp::GetFtpInfoSyn(uint8_t rec[66]) {
    uint8_t body[66];
    std::memcpy(body, rec, sizeof(body));
    return SynCall("CPicDisp::GetFtpInfoSyn", kOpGetFtpInfoSyn, body, sizeof(body), rec, 66, true);
}

int CPicDisp::GrabPicTimeOut(const TNvrPicRec& pic) { return Request(kOpGrabPicTimeOut, &pic, kPicLen); }
int CPicDisp::SaveGrabPic(const TNvrPicRec& pic) { return Request(kOpSaveGrabPic, &pic, kPicLen); }
int CPicDisp::DelPic(const TNvrPicRec& pic) { return Request(kOpDelPic, &pic, kPicLen); }

int CPicDisp::StartGrpBackUp20(const TNvrPicRec& pic, const uint8_t backup[365]) {
    uint8_t body[kPicLen + 365 + 1] = {};
    std::memcpy(body, &pic, kPicLen);
    if (backup) std::memcpy(body + kPicLen, backup, 365);
    return Request(kOpStartGrpBackUp20, body, sizeof(body));
}

int CPicDisp::GetGrapPicPathByVerC(TNvrPicRec& pic) {
    TNvrPicRec body = pic;
    return SynCall("CPicDisp::GetGrapPicPathByVerC", kOpGetGrapPicPathByVerC, &body, kPicLen, &pic, kPicLen, true);
}

int CPicDisp::StopGrpBackUp20() { return Request(kOpStopGrpBackUp20, nullptr, 0); }
int CPicDisp::GetGrabPicTagContent20(const uint8_t tag[99]) { return Request(kOpGetGrabPicTagContent20, tag, 99); }
int CPicDisp::SetGrabPicTagContent20(const uint8_t tag[99]) { return Request(kOpSetGrabPicTagContent20, tag, 99); }

int CPicDisp::GetPicTagContentSyn(uint8_t tag[99]) {
    uint8_t body[99];
    std::memcpy(body, tag, sizeof(body));
    return SynCall("CPicDisp::GetPicTagContentSyn", kOpGetPicTagContentSyn, body, 99, tag, 99, true);
}

int CPicDisp::SetPicTagContentSyn(uint8_t tag[99]) {
    uint8_t body[99];
    std::memcpy(body, tag, sizeof(body));
    return SynCall("CPicDisp::SetPicTagContentSyn", kOpSetPicTagContentSyn, body, 99, tag, 99, true);
}

int CPicDisp::SetPicTag20(const void* rec, uint32_t size) { return Request(kOpSetPicTag20, rec, rec ? size : 0); }

int CPicDisp::AddPicTagSyn(void* rec, uint32_t size) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body((uint8_t*)rec, (uint8_t*)rec + size);
    return SynCall("CPicDisp::AddPicTagSyn", kOpAddPicTagSyn, body.data(), size, rec, size, true);
}

// ---- replies

void CPicDisp::OnPicReply(const Row& row, const TDispMsg& msg) {
    const uint16_t ev = row.wEvent;
    // The picture list and the deletion notice go to the windows in either form.
    if (ev == NVR_NC_QUERYGRABP_RESULT) {
        m_cCore.SendList(row.wWm, NCLIB_SUC, msg, 4, kPicLen, kPicPageMax);
        return;
    }
    if (ev == NVR_NC_DEL_GRABP_NTY) {
        if (msg.dwLen)
            m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
        else
            m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
        return;
    }
    // Replies of an operation that only has a synchronous form, or of a shared one while
    // its synchronous form waits, end the wait.
    if (row.wWm == 0 || m_bInSynCall.load()) {
        const bool atMost = ev == NVR_NC_DEL_GRABP_ACK || ev == NVR20_NC_SET_PICTAG_ACK;
        if (ev == NVR_NC_GET_GRABP_CONFIG_NACK) NcLogDebug("CPicDisp::GetSnapParam 非正常\n");
        if (msg.IsTimeout() && ev == NVR_NC_GET_GRABP_CONFIG_ACK) NcLogDebug("CPicDisp::GetSnapParam 超时\n");
        m_cCore.SynReply(msg, row.eKind, 0, atMost);
        return;
    }
    // Asynchronous results: an empty deletion ACK and the stop of a backup are posted.
    const bool postAck = ev == NVR20_NC_STOP_GRPBACKUP_ACK || (ev == NVR_NC_DEL_GRABP_ACK && !msg.dwLen);
    if (!msg.IsTimeout() && postAck) {
        m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
    } else if (!msg.IsTimeout() && ev == NVR20_NC_STOP_GRPBACKUP_NACK) {
        m_cCore.Post(row.wWm, NCLIB_ERROR, 0, msg);
    } else {
        Common(row, msg);
    }
}
