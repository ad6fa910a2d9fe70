// The NVR dispatcher's operations that are no request to the NVR (the reserved entry and
// the NVR timer), its own notifications, and the disk, partition, record-configuration
// and cut-line queries whose answers go to the windows.
#include "nvrlink/core/data/nc_dec_output.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

int CNVRDisp::ReservedRequest() { return NCLIB_ERROR; }

int CNVRDisp::StartNvrTimer(uint16_t tag, uint16_t delayMs, uint16_t value) {
    if (m_cCore.Closing()) return NCLIB_NOT_CONNECTED;
    // The own instance starts the timer from a message whose event is the tag, whose
    // caller value is the caller's and whose body is the delay.
    CNvrMsg msg;
    msg.SetEvent(tag);
    msg.SetValue(value);
    uint8_t body[2];
    StoreLe16(body, delayMs);
    msg.SetMsgBody(body, sizeof(body));
    m_cCore.Cfg()->PostToOwn(EV_NCLIB_SET_DELAY_TIMER, msg.GetBuffer(), (uint16_t)msg.GetWireLen());
    return NCLIB_OK;
}

void CNVRDisp::OnNvrTimer(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_OK, msg.U32(0), msg); }

void CNVRDisp::OnIgnore(const Row&, const TDispMsg&) {}

void CNVRDisp::OnGbSpaceFull(const Row& row, const TDispMsg& msg) {
    if (msg.wEvent == row.wEvent) m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

int CNVRDisp::GetHdStatus() { return Request(kOpGetHdStatus, nullptr, 0); }

int CNVRDisp::GetPartitionTb() { return Request(kOpGetPartitionTb, nullptr, 0); }

int CNVRDisp::GetAllRecordConfig() { return Request(kOpGetAllRecordConfig, nullptr, 0); }

int CNVRDisp::GetCutLine30() {
    m_bSynMode = 0;
    return Request(kOpGetCutLine30, nullptr, 0);
}

void CNVRDisp::OnPartitionTb(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK) {
        if (m_cCore.Data()) m_cCore.Data()->SetPartitionTable(msg.pBody, msg.dwLen);
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    } else {
        Common(row, msg);
    }
}

void CNVRDisp::OnHdStatus(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.Post(row.wWm, NCLIB_ERROR, 0, msg);
    } else {
        if (m_cCore.Data()) m_cCore.Data()->SetDiskTable(msg.pBody, msg.dwLen);
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    }
}

void CNVRDisp::OnAllRecordConfig(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && m_cCore.Data())
        m_cCore.Data()->UpdateRecParamList(msg.pBody, msg.dwLen);
    Common(row, msg);
}

void CNVRDisp::OnGetCutLine(const Row& row, const TDispMsg& msg) {
    if (m_cCore.SynOwns(row.wEvent)) {
        OnExact(row, msg);
        return;
    }
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
        return;
    }
    if (row.eKind == DISP_EV_ACK) StoreCutLine(msg);
    m_cCore.Post(row.wWm, row.eKind == DISP_EV_ACK ? NCLIB_OK : NCLIB_ERROR, msg.wValue, msg);
}

// The four u32 of a cut-line reply go to the cache; a shorter body is not kept.
void CNVRDisp::StoreCutLine(const TDispMsg& msg) {
    if (msg.dwLen >= NCLIB_CUTLINE_LEN && m_cCore.Data())
        m_cCore.Data()->SetCutLine(msg.pBody);
    else if (msg.dwLen < NCLIB_CUTLINE_LEN)
        NcLogError("[CNVRDisp]cut line of %u bytes, not kept\n", msg.dwLen);
}

// ---- reply forms several domains share ----

void CNVRDisp::OnPosted3(const Row& row, const TDispMsg& msg) {
    const uint32_t result = msg.IsTimeout() ? NCLIB_TIMEOUT : row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_OK;
    m_cCore.Post(row.wWm, result, 0, msg);
}

void CNVRDisp::OnSent3(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else
        m_cCore.Send(row.wWm, row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

void CNVRDisp::OnSent51(const Row& row, const TDispMsg& msg) {
    m_cCore.Send(row.wWm, NCLIB_ERROR, msg.pBody, msg.dwLen, msg);
}

void CNVRDisp::OnSentWithWord(const Row& row, const TDispMsg& msg) {
    m_cCore.Send(row.wWm, msg.wResult, msg.pBody, msg.dwLen, msg);
}

void CNVRDisp::OnAckValue(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK)
        m_cCore.Post(row.wWm, NCLIB_OK, msg.wValue, msg);
    else
        Common(row, msg);
}

void CNVRDisp::OnPostedWord(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_OK, msg.wResult, msg); }

int CNVRDisp::DecoderFamily() const {
    const uint32_t outputs = m_cCore.Data() ? NcDecOutputEntries(m_cCore.Data()->GetTypeCode()) : 0;
    return outputs == 16 ? 0 : outputs == 64 ? 1 : -1;
}

bool CNVRDisp::SyncBusy(const char* who) const {
    if (!m_cCore.SynRunning()) return false;
    NcLogError("%s failed: m_pStructBuf NOT NULL!\n", who);
    return true;
}

int CNVRDisp::WaitOnly(const char* who, uint8_t out[2]) {
    if (!out) return NCLIB_FAIL;
    return m_cCore.WaitOnly(who, out, 2);
}

int CNVRDisp::HandleAlarmLinkageNty(CNvrMsg* msg) {
    if (!msg) return NCLIB_FAIL;
    return HandleEvent(NVR_NC_ALARMLINKNC_NTY, msg) ? NCLIB_OK : NCLIB_FAIL;
}
