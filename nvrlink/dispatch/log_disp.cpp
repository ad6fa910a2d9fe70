#include "nvrlink/dispatch/log_disp.h"

#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CLogDisp::Ops() { return NcDispTableOps(kIfLogDisp); }

int CLogDisp::QueryLog(const uint8_t query[53]) {
    if (!query) return NCLIB_FAIL;
    return Request(kOpQueryLog, query, kQueryLen);
}

int CLogDisp::DelLog(const uint32_t* values, uint32_t count) {
    // More values than one message carries would be cut off on the wire: refused whole.
    if ((!values && count) || count > kDelMax) {
        NcLogError("CLogDisp::DelLog: %u values, at most %u in one request\n", count, kDelMax);
        return NCLIB_FAIL;
    }
    std::vector<uint8_t> body(count * 4u);
    for (uint32_t i = 0; i < count; i++) StoreLe32(&body[i * 4], values[i]);
    return Request(kOpDelLog, body.data(), (uint32_t)body.size());
}

void CLogDisp::OnQueryLogRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        Common(row, msg);
    } else if (row.eKind == DISP_EV_ACK) {
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    } else {
        // The user field of every entry is restored once, in a copy, before the entries
        // are relayed; a count the body cannot hold is refused rather than relayed.
        std::vector<uint8_t> list(msg.pBody, msg.pBody + msg.dwLen);
        if (list.size() < 8 || !ScramblePwdList(list.data(), (uint32_t)list.size())) {
            NcLogError("CLogDisp: log result of %u bytes does not hold its entries\n", msg.dwLen);
            return;
        }
        m_cCore.Send(row.wWm, NCLIB_OK, list.data(), (uint32_t)list.size(), msg);
    }
}

void CLogDisp::OnDelLogRsp(const Row& row, const TDispMsg& msg) { Common(row, msg); }
