/*
 * Sends the camera, PTZ and serial requests of one NVR. Most calls pass a body to Request and
 * return without the answer. SavePtzDefCmd and LoadPtzDefCmd go through Sync instead and block
 * until their On handler passes the answer to SynReply, which wakes the caller. Those handlers
 * therefore complete a call and send nothing to the windows.
 */
#include "nvrlink/dispatch/camera_disp.h"

#include <cstring>
#include <vector>

#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CCameraDisp::Ops() { return NcDispTableOps(kIfCameraDisp); }

int CCameraDisp::DvsSelectCamera(const TNcCamAddr& cam, uint32_t select) {
    uint8_t body[9];
    std::memcpy(body, &cam, 8);
    body[8] = (uint8_t)select;
    return Request(kOpDvsSelectCamera, body, sizeof(body));
}

int CCameraDisp::GetCameraCap(const TNcCamAddr& cam) { return Request(kOpGetCameraCap, &cam, sizeof(cam)); }

int CCameraDisp::CamCtrl(const TNcCamAddr& cam, const TNcPtzCmd& cmd) {
    // Copied by hand to 8 + 7 = 15 bytes, so no structure padding can slip in between address and
    // command.
    uint8_t body[15];
    std::memcpy(body, &cam, 8);
    std::memcpy(body + 8, &cmd, 7);
    return Request(kOpCamCtrl, body, sizeof(body));
}

int CCameraDisp::GetCamParam(const TNcCamAddr& cam) { return Request(kOpGetCamParamAck, &cam, sizeof(cam)); }

int CCameraDisp::LockCamera(const TNcCamAddr& cam) { return Request(kOpLockCamera, &cam, sizeof(cam)); }

int CCameraDisp::UnlockCamera(const TNcCamAddr& cam) { return Request(kOpUnlockCamera, &cam, sizeof(cam)); }

int CCameraDisp::SavePtzDefCmd(const uint8_t set[400]) {
    // No reply buffer is passed, so SynReply takes an ACK of any length as success.
    int rc = Sync("CCameraDisp::SavePtzDefCmd", kOpSavePtzDefCmd, set, kPtzSetLen);
    if (rc == NCLIB_OK) NcLogDebug("CCameraDisp::SavePtzDefCmd: 正确返回\n");
    return rc;
}

int CCameraDisp::LoadPtzDefCmd(uint8_t set[400]) {
    // The buffer's content is the request body; the reply replaces it. The body is
    // copied first so that a reply never overwrites what is still being sent.
    uint8_t body[kPtzSetLen];
    std::memcpy(body, set, kPtzSetLen);
    return Sync("CCameraDisp::LoadPtzDefCmd", kOpLoadPtzDefCmd, body, kPtzSetLen, set, kPtzSetLen);
}

int CCameraDisp::DvsSendSerialData(uint32_t head1, uint32_t head2, uint16_t len, const uint8_t* data, uint8_t flag,
                                   uint8_t form) {
    // Null data counts as length zero: the header still goes out and the copy below is skipped.
    if (!data) len = 0;
    const bool variable = form == 2;
    // Form 2 sends the data at its full length; any other form cuts it to kSerialMax and pads the
    // body with zeros to a fixed size. With len 200, form 2 sends 211 bytes and a length field of
    // 200, the others 139 bytes and 128.
    uint16_t n = variable ? len : (uint16_t)(len < kSerialMax ? len : kSerialMax);
    std::vector<uint8_t> body(variable ? 11u + n : 11u + kSerialMax, 0);
    for (int i = 0; i < 4; i++) {
        body[i] = (uint8_t)(head1 >> (8 * i));
        body[4 + i] = (uint8_t)(head2 >> (8 * i));
    }
    body[8] = flag;
    body[9] = (uint8_t)n;
    body[10] = (uint8_t)(n >> 8);
    if (n) std::memcpy(body.data() + 11, data, n);
    // The value tells the two layouts apart: 2 for the variable body, 0 for the fixed one,
    // whatever other form was given.
    return Request(kOpDvsSendSerialData, body.data(), (uint32_t)body.size(), variable ? 2 : 0);
}

void CCameraDisp::OnSavePtzDefCmd(const Row& row, const TDispMsg& msg) {
    // Every NACK of a synchronous camera operation is 51 to the caller.
    m_cCore.SynReply(msg, row.eKind, NCLIB_ERROR);
}

void CCameraDisp::OnLoadPtzDefCmd(const Row& row, const TDispMsg& msg) {
    // This only logs. The refusal comes from SynReply, which compares the length with the 400
    // bytes LoadPtzDefCmd asked for.
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && msg.dwLen != kPtzSetLen)
        NcLogInfo("OnLoadPtzDefCmd message body lenght error!\n");
    m_cCore.SynReply(msg, row.eKind, NCLIB_ERROR);
}
