// Local display outputs of the NVR dispatcher: full screen, the second output, the output
// modes of the three screens and of the decoder models, and the display parameters.
#include <cstring>
#include <vector>

#include "nvrlink/core/data/nc_dec_output.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kSecShowBody = 17;
// The display parameter block: the screens' map (70 bytes) and three connectors of 328.
constexpr uint32_t kDisplayParamLen = 1054;
// Main screen: the mode, 32 mode entries, a byte, 32 capability entries of 10 bytes.
constexpr uint32_t kMainModes = 26, kMainCaps = 859, kMainLen = kMainCaps + NCLIB_SCREEN_MODES * 10;
// Second and third screens: the mode, 32 entries of 6 bytes, 32 capability entries.
constexpr uint32_t kAuxModes = 6, kAuxCaps = 198, kAuxLen = kAuxCaps + NCLIB_SCREEN_MODES * 10;
// Decoder outputs: the 26-byte output record, then the output block (at 1 for the 64-output
// family, whose record starts one byte in).
constexpr uint32_t kQ7xBlock = NCLIB_DECOUT_REC_LEN, kQ8xRec = 1, kQ8xBlock = kQ8xRec + NCLIB_DECOUT_REC_LEN;

}  // namespace

int CNVRDisp::SetFullScreen30(uint8_t state) { return Request(kOpSetFullScreen30, &state, 1); }

void CNVRDisp::OnFullScreen(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        NcLogError("[CNVRDisp]当前的全屏状态为:byFullScreen=%d.\n", msg.Byte(0));
        m_cCore.Post(row.wWm, NCLIB_ERROR, (uintptr_t)msg.wResult << 16 | msg.Byte(0), msg);
    } else {
        m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
    }
}

int CNVRDisp::SetSecshow30(uint8_t mode, const uint32_t values[4]) {
    if (!values) return NCLIB_FAIL;
    uint8_t body[kSecShowBody];
    body[0] = mode;
    for (uint32_t i = 0; i < 4; i++) StoreLe32(body + 1 + 4 * i, values[i]);
    return Request(kOpSetSecshow30, body, kSecShowBody);
}

// The second output's channel goes to the cache (zeros when the body says none is shown);
// the windows get the body.
void CNVRDisp::OnSecShow(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.Post(row.wWm, NCLIB_ERROR, msg.wValue, msg);
    } else {
        uint8_t rec[NCLIB_SECSHOW_LEN] = {};
        if (msg.Byte(0) == 1)
            for (uint32_t i = 0; i < 4; i++) StoreLe32(rec + 4 * i, msg.U32(1 + 4 * i));
        if (m_cCore.Data()) m_cCore.Data()->SetSecShow(rec);
        m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    }
}

int CNVRDisp::GetOutputModeInfo30() {
    // The main screen, then the second and the third; the first post's result counts.
    const int rc = Request(kOpGetOutputModeInfo30, nullptr, 0);
    if (rc != NCLIB_OK) return rc;
    Posted(NC_NVR30_GET_SECOUTPUTMODE_INFO_REQ, nullptr, 0);
    Posted(NC_NVR30_GET_THIRDOUTPUTMODE_INFO_REQ, nullptr, 0);
    return rc;
}

int CNVRDisp::GetDisplayParamter() { return Request(kOpGetDisplayParamter, nullptr, 0); }

// The windows get the whole display parameter block, zeros for what a short body lacks.
void CNVRDisp::OnDisplayParam(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.Post(row.wWm, NCLIB_ERROR, msg.wValue, msg);
    } else {
        std::vector<uint8_t> rec(kDisplayParamLen, 0);
        if (msg.pBody) std::memcpy(rec.data(), msg.pBody, msg.dwLen < kDisplayParamLen ? msg.dwLen : kDisplayParamLen);
        m_cCore.Send(row.wWm, NCLIB_OK, rec.data(), kDisplayParamLen, msg);
    }
}

int CNVRDisp::SetDisplayParamter(void* rec, uint32_t size) {
    if (!rec || !size) return NCLIB_FAIL;
    std::vector<uint8_t> body(static_cast<const uint8_t*>(rec), static_cast<const uint8_t*>(rec) + size);
    return SyncVal(kOpSetDisplayParamter, body.data(), size, rec, size);
}

int CNVRDisp::Q7XfGetOutputModeInfo() { return Request(kOpQ7XfGetOutputModeInfo, nullptr, 0); }

int CNVRDisp::Q8XfGetOutputModeInfo(uint8_t output) { return Request(kOpQ8XfGetOutputModeInfo, &output, 1, output); }

// ---- output-mode notifications; a body too short for its layout is not kept ----

void CNVRDisp::OnMainScrMode(const Row& row, const TDispMsg& msg) {
    if (msg.dwLen >= kMainLen && m_cCore.Data()) {
        TNcScreenInfo mode;
        TNcScreenInfo modes[NCLIB_SCREEN_MODES];
        std::memcpy(&mode, msg.pBody, sizeof(mode));
        std::memcpy(modes, msg.pBody + kMainModes, sizeof(modes));
        m_cCore.Data()->SetMainScreenInfo(mode, modes, msg.pBody + kMainCaps);
    } else if (msg.dwLen < kMainLen) {
        NcLogError("[CNVRDisp]main screen modes of %u bytes, not kept\n", msg.dwLen);
    }
    m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

void CNVRDisp::OnAuxScrMode(const Row& row, const TDispMsg& msg) {
    if (msg.dwLen >= kAuxLen && m_cCore.Data()) {
        TNcAuxScreenInfo mode;
        std::memcpy(&mode, msg.pBody, sizeof(mode));
        const bool second = row.wEvent == NVR30_NC_SECOUTPUTMODE_INFO_NTY;
        if (second)
            for (uint32_t i = 0; i < NCLIB_SCREEN_MODES; i++)
                NcLogDebug("atMinorScrModes x:%d y:%d\n", LoadLe16(msg.pBody + kAuxModes + 6 * i),
                           LoadLe16(msg.pBody + kAuxModes + 6 * i + 2));
        if (second)
            m_cCore.Data()->SetAuxScreenInfo(mode, msg.pBody + kAuxModes, msg.pBody + kAuxCaps);
        else
            m_cCore.Data()->SetAuxScreen2Info(mode, msg.pBody + kAuxModes, msg.pBody + kAuxCaps);
    } else if (msg.dwLen < kAuxLen) {
        NcLogError("[CNVRDisp]screen modes of %u bytes, not kept\n", msg.dwLen);
    }
    m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

void CNVRDisp::OnQ7xOutputMode(const Row& row, const TDispMsg& msg) {
    CNCLibData* data = m_cCore.Data();
    if (data && msg.dwLen >= kQ7xBlock + NcDecOutputBlockRecs(data->GetTypeCode()) * NCLIB_DECOUT_BLOCK_REC_LEN)
        data->SetDecOutputCfg(msg.pBody, msg.pBody + kQ7xBlock);
    m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

void CNVRDisp::OnQ8xOutputMode(const Row& row, const TDispMsg& msg) {
    CNCLibData* data = m_cCore.Data();
    if (data && msg.dwLen >= kQ8xBlock + NcDecOutputBlockRecs(data->GetTypeCode()) * NCLIB_DECOUT_BLOCK_REC_LEN)
        data->SetDecOutputCfg(msg.pBody + kQ8xRec, msg.pBody + kQ8xBlock);
    m_cCore.Post(row.wWm, NCLIB_OK, msg.wValue, msg);
}
