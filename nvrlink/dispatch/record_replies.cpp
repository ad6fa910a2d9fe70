// Reply handlers of the record dispatcher.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_record.h"

namespace {

constexpr uint32_t kRecFileLen = sizeof(TNvrRecFile);
constexpr uint32_t kItemLen = sizeof(TNvrRecItem);
constexpr uint32_t kEventHead = 19;
// Largest records of the search pages: 20 record files, 512 event items.
constexpr uint32_t kRecPageMax = 14172;
constexpr uint32_t kDetailMax = 14164;
constexpr uint32_t kEventRecMax = 21529;
constexpr uint32_t kAlarmMax = 9241;
constexpr uint32_t kTagMax = 19993;
constexpr uint32_t kExtraMax = 480;
constexpr uint32_t kMotionMax = 31892;
constexpr uint32_t kMotionObjRecord = 531;

// A record whose NVR-given item count is cut to the items its body holds: the windows read
// the items by that count and get only a pointer to the record.
std::vector<uint8_t> CountCut(const uint8_t* body, uint32_t len, uint32_t countOff, uint32_t itemsOff,
                              uint32_t itemLen) {
    std::vector<uint8_t> rec(body, body + len);
    if (len < countOff + 4) return rec;
    const uint32_t have = len > itemsOff ? (len - itemsOff) / itemLen : 0;
    uint32_t n = 0;
    for (int i = 3; i >= 0; i--) n = (n << 8) | rec[countOff + i];
    if (n > have) {
        NcLogError("[CNVRRecord]%u items announced, %u in the body\n", n, have);
        StoreLe32(&rec[countOff], have);
    }
    return rec;
}

}  // namespace

int CNVRRecord::SendTagged(uint16_t wm, uint32_t result, const void* data, uint32_t len, uint32_t size,
                           const TDispMsg& msg) {
    std::vector<uint8_t> rec(size, 0);
    uint32_t n = std::min(len, size - 2);
    if (n && data) std::memcpy(rec.data(), data, n);
    StoreLe16(rec.data() + size - 2, msg.wValue);
    return m_cCore.Send(wm, result, rec.data(), size, msg);
}

// NACK record of the operations whose results carry the caller value: error code, caller value.
int CNVRRecord::SendErrTagged(uint16_t wm, const TDispMsg& msg) {
    uint8_t rec[4];
    StoreLe16(rec, msg.wResult);
    StoreLe16(rec + 2, msg.wValue);
    return m_cCore.Send(wm, NCLIB_ERROR, rec, sizeof(rec), msg);
}

// An ACK or notification posted without a record; NACK and time-out as the common handler.
void CNVRRecord::OnPostedAck(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK)
        Common(row, msg);
    else
        m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
}

// ---- search

void CNVRRecord::OnQueryRecord(const Row& row, const TDispMsg& msg) {
    // A page: a 4-byte head and up to 20 record files.
    m_cCore.SendList(row.wWm, NCLIB_SUC, msg, 4, kRecFileLen, kRecPageMax);
}

void CNVRRecord::OnQueryDetailRecord(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        Common(row, msg);
        return;
    }
    m_cCore.SendList(row.wWm, NCLIB_SUC, msg, 0, kRecFileLen, kDetailMax);
}

void CNVRRecord::OnStopQueryRecord(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else
        m_cCore.Post(row.wWm, row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_SUC, 0, msg);
}

void CNVRRecord::OnGetRecMonthList30(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        SendErrTagged(row.wWm, msg);
    } else {
        uint32_t map = msg.U32(0);
        NcLogInfo("******[Nclib] MonthMap:0x%x; %u******\n", map, map);
        m_pLibData->SetMonthMap(map);
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, std::min<uint32_t>(msg.dwLen, 12), 14, msg);
    }
}

void CNVRRecord::OnQueryDvsEvent30(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
        return;
    }
    if (row.eKind == DISP_EV_NACK) {
        SendErrTagged(row.wWm, msg);
        return;
    }
    if (row.eKind == DISP_EV_ACK) {
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, std::min<uint32_t>(msg.dwLen, 15), 17, msg);
        return;
    }
    const uint32_t len = msg.dwLen;
    if (row.wEvent == NVR30_NC_QUERY_DVSREC_NTY) {
        NcLogDebug("OnQueryDvsEvent30Ext::NVR30_NC_QUERY_DVSREC_NTY\n");
        // Record items: the full form from newer NVRs, widened from the compact one.
        const uint32_t src = Version() > kItemResultVer ? kItemLen : NVR_RECITEM_COMPACT_LEN;
        const uint32_t maxItems = (kEventRecMax - 25) / kItemLen;
        uint32_t count = len >= kEventHead ? (len - kEventHead) / src : 0;
        count = std::min(count, maxItems);
        std::vector<uint8_t> rec(count * kItemLen + 25, 0);
        StoreLe32(rec.data(), count);
        std::memcpy(rec.data() + 4, msg.pBody, std::min(len, kEventHead));
        for (uint32_t i = 0; i < count; i++) {
            const uint8_t* item = msg.pBody + kEventHead + i * src;
            uint8_t* dst = rec.data() + 4 + kEventHead + i * kItemLen;
            if (src == kItemLen)
                std::memcpy(dst, item, kItemLen);
            else
                NvrRecItemWiden(item, dst);
        }
        StoreLe16(rec.data() + rec.size() - 2, msg.wValue);
        m_cCore.Send(row.wWm, NCLIB_SUC, rec.data(), (uint32_t)rec.size(), msg);
        return;
    }
    // Alarms (18-byte entries) and tags (39-byte entries), passed on as received.
    const bool alarm = row.wEvent == NVR30_NC_QUERY_ALARM_NTY;
    NcLogDebug(alarm ? "OnQueryDvsEvent30Ext::NVR30_NC_QUERY_ALARM_NTY\n"
                     : "OnQueryDvsEvent30Ext::NVR30_NC_QUERY_TAG_NTY\n");
    const uint32_t entry = alarm ? 18 : (uint32_t)sizeof(TRecTagInfo);
    const uint32_t max = alarm ? kAlarmMax : kTagMax;
    uint32_t n = std::min(len, max - 6);
    uint32_t count = n >= kEventHead ? (n - kEventHead) / entry : 0;
    std::vector<uint8_t> rec(n + 6, 0);
    StoreLe32(rec.data(), count);
    if (n) std::memcpy(rec.data() + 4, msg.pBody, n);
    StoreLe16(rec.data() + 4 + n, msg.wValue);
    m_cCore.Send(row.wWm, NCLIB_SUC, rec.data(), (uint32_t)rec.size(), msg);
}

void CNVRRecord::OnQueryDvsEventExt(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        SendErrTagged(row.wWm, msg);
    } else if (row.eKind == DISP_EV_ACK) {
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, std::min<uint32_t>(msg.dwLen, 30), 32, msg);
    } else {
        const bool extra = row.wEvent == NVR_NC_QUERY_EXTRA_NTY;
        const uint32_t max = extra ? kExtraMax : kMotionMax;
        uint32_t n = std::min(msg.dwLen, max - 2);
        const std::vector<uint8_t> rec = CountCut(msg.pBody, n, 22, 30, extra ? 14 : 31);
        SendTagged(row.wWm, NCLIB_SUC, rec.data(), n, n + 2, msg);
    }
}

// The details of one motion object: always one whole 531-byte object record to the window,
// a shorter body zero-filled, a longer one cut.
void CNVRRecord::OnMotionObjDetailNty(const Row& row, const TDispMsg& msg) {
    std::vector<uint8_t> rec(kMotionObjRecord, 0);
    if (msg.pBody) std::memcpy(rec.data(), msg.pBody, std::min<uint32_t>(msg.dwLen, kMotionObjRecord));
    m_cCore.Send(row.wWm, NCLIB_SUC, rec.data(), kMotionObjRecord, msg);
}

void CNVRRecord::OnSetRecTagContent30(const Row& row, const TDispMsg& msg) {
    const uint32_t tag = sizeof(TRecTagInfo);
    if (msg.IsTimeout()) {
        uint8_t rec[4] = {0, 0, 0, 0};
        StoreLe16(rec + 2, msg.wValue);
        m_cCore.Send(row.wWm, NCLIB_TIMEOUT, rec, sizeof(rec), msg);
    } else if (row.eKind == DISP_EV_NACK) {
        uint8_t rec[2 + sizeof(TRecTagInfo) + 2] = {};
        StoreLe16(rec, msg.wResult);
        std::memcpy(rec + 2, msg.pBody, std::min(msg.dwLen, tag));
        StoreLe16(rec + 2 + tag, msg.wValue);
        m_cCore.Send(row.wWm, NCLIB_ERROR, rec, sizeof(rec), msg);
    } else {
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, std::min(msg.dwLen, tag), tag + 2, msg);
    }
}

// ---- playback

void CNVRRecord::OnStartStopPlay(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NACK && !msg.IsTimeout()) {
        uint32_t tag = msg.Byte(34) | (uint32_t)msg.Byte(35) << 8;
        m_cCore.Post(row.wWm, NCLIB_ERROR, (uint32_t)msg.wResult << 16 | tag, msg);
        return;
    }
    Common(row, msg);
}

void CNVRRecord::OnVcrCtrl(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout()) NcLogDebug("Lib: Receive rate is %d\n", msg.Byte(1));
    Common(row, msg);
}

void CNVRRecord::OnBeginSyncMultiPlay(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout()) {
        const uint32_t entry = sizeof(TNvrRecPlayReq);
        for (uint32_t i = 0; i < 4 && (i + 1) * entry <= msg.dwLen; i++)
            NcLogDebug("----starttime = %d, endtime = %d, TaskId = %d\n", (int)msg.U32(i * entry + 8),
                       (int)msg.U32(i * entry + 12), (int)msg.U32(i * entry));
    }
    Common(row, msg);
}

void CNVRRecord::OnStartPlayRec30(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
        return;
    }
    const bool single = msg.Byte(0) == 1;
    if (row.eKind == DISP_EV_NACK) {
        // Form, then the refused start's task and port packed with the error code.
        uint8_t rec[14] = {};
        uint32_t a, b;
        if (single) {
            a = (uint32_t)msg.Byte(1 + 25) << 16 | (msg.U32(1) & 0xFFFF);
            b = (uint32_t)(msg.Byte(1 + 33) | msg.Byte(1 + 34) << 8) << 16 | msg.wResult;
        } else {
            a = msg.U32(1);
            b = msg.wResult;
        }
        StoreLe32(rec, msg.Byte(0));
        StoreLe32(rec + 4, a);
        StoreLe32(rec + 8, b);
        StoreLe16(rec + 12, msg.wValue);
        m_cCore.Send(row.wWm, NCLIB_ERROR, rec, sizeof(rec), msg);
        return;
    }
    if (row.eKind == DISP_EV_ACK) {
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, single ? 62 : 164, msg);
        return;
    }
    // The start notification: single form with its refused flag at 60, or the group form.
    if (single && msg.Byte(60) == 0) {
        uint32_t n = std::min<uint32_t>(msg.dwLen, 61);
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, n, n + 2, msg);
        return;
    }
    const uint32_t body = single ? 61 : 163;
    std::vector<uint8_t> rec(body + 4, 0);
    std::memcpy(rec.data(), msg.pBody, std::min(msg.dwLen, body));
    StoreLe16(rec.data() + body, msg.wResult);
    StoreLe16(rec.data() + body + 2, msg.wValue);
    m_cCore.Send(row.wWm, NCLIB_SUC, rec.data(), (uint32_t)rec.size(), msg);
}

void CNVRRecord::OnStartInstantPlay(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        uint8_t rec[12] = {};
        const bool single = msg.Byte(0) == 1;
        StoreLe32(rec, msg.Byte(0));
        StoreLe32(rec + 4, single ? (uint32_t)msg.Byte(26) << 16 | (msg.U32(1) & 0xFFFF) : msg.U32(1));
        StoreLe32(rec + 8, single ? (uint32_t)(msg.Byte(34) | msg.Byte(35) << 8) << 16 | msg.wResult : msg.wResult);
        m_cCore.Send(row.wWm, NCLIB_ERROR, rec, sizeof(rec), msg);
    } else {
        m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
    }
}

void CNVRRecord::OnStopPlayRec30(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        uint8_t rec[10] = {};
        StoreLe32(rec, msg.U32(0));
        StoreLe32(rec + 4, msg.wResult);
        StoreLe16(rec + 8, msg.wValue);
        m_cCore.Send(row.wWm, NCLIB_ERROR, rec, sizeof(rec), msg);
    } else if (row.eKind == DISP_EV_ACK) {
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, std::min<uint32_t>(msg.dwLen, 4), 6, msg);
    } else {
        SendTagged(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg.dwLen + 2, msg);
    }
}

void CNVRRecord::OnPlayProgressNty30(const Row& row, const TDispMsg& msg) {
    if (row.wEvent == NVR30_NC_PLAY_PROGGRESS_NTY) {
        NcLogDebug("Sync-Play[Nclib]TaskId(%u), Progress(%u), IsEnd:%d\n", msg.U32(0), msg.U32(8), msg.Byte(7));
        m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
        return;
    }
    // Growing-record progress: byte 7 cleared in a copy.
    std::vector<uint8_t> rec(msg.pBody, msg.pBody + msg.dwLen);
    if (rec.size() > 7) rec[7] = 0;
    NcLogDebug("Real-Play[Nclib]DvsId:%d,ChnId:%d,StartTime:%u,EndTime:%u\n", msg.Byte(5), msg.Byte(6), msg.U32(8),
               msg.U32(12));
    m_cCore.Send(row.wWm, NCLIB_SUC, rec.data(), (uint32_t)rec.size(), msg);
}

// ---- downloads, parameters

void CNVRRecord::OnStartDownload30(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        // Sent as records with the caller value, so the download manager finds its task.
        uint8_t rec[4];
        StoreLe16(rec, msg.IsTimeout() ? 0 : msg.wResult);
        StoreLe16(rec + 2, msg.wValue);
        m_cCore.Send(row.wWm, msg.IsTimeout() ? NCLIB_TIMEOUT : NCLIB_ERROR, rec, sizeof(rec), msg);
        return;
    }
    // Always 118 bytes in the full layout: head, full item, caller value.
    uint8_t rec[sizeof(TNvrDownloadHead) + kItemLen + 2] = {};
    const uint32_t head = sizeof(TNvrDownloadHead);
    std::memcpy(rec, msg.pBody, std::min(msg.dwLen, head));
    if (Version() > kItemResultVer) {
        if (msg.dwLen > head) std::memcpy(rec + head, msg.pBody + head, std::min(msg.dwLen - head, kItemLen));
    } else if (msg.dwLen >= head + NVR_RECITEM_COMPACT_LEN) {
        NvrRecItemWiden(msg.pBody + head, rec + head);
    }
    StoreLe16(rec + head + kItemLen, msg.wValue);
    m_cCore.Send(row.wWm, NCLIB_SUC, rec, sizeof(rec), msg);
}

void CNVRRecord::OnGetRecordConfig(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        // A channel's record configuration changed: the cache first, then the windows.
        m_pLibData->UpdateRecParam(msg.pBody, msg.dwLen);
        m_cCore.Post(row.wWm, NCLIB_SUC, msg.Byte(8) | (uint32_t)msg.Byte(9) << 16, msg);
        return;
    }
    if (msg.IsTimeout())
        NcLogDebug("CNVRRecord::GetRecordParam 超时\n");
    else if (row.eKind == DISP_EV_NACK)
        NcLogDebug("CNVRRecord::GetRecordParam 非正常\n");
    m_cCore.SynReply(msg, row.eKind);
}

// ---- backups and record locks

void CNVRRecord::OnSynRsp(const Row& row, const TDispMsg& msg) { m_cCore.SynReply(msg, row.eKind); }

void CNVRRecord::OnNothing(const Row& row, const TDispMsg& msg) {
    (void)row;
    (void)msg;
}

void CNVRRecord::OnBackupNty(const Row& row, const TDispMsg& msg) {
    // Every client gets the progress of every backup: only this connection's own counts.
    if (msg.Byte(1) != (uint8_t)m_pLibData->GetConnByte()) return;
    if (msg.Byte(531) == 1 && msg.dwLen > 6) {
        std::string name(reinterpret_cast<const char*>(msg.pBody) + 6,
                         strnlen(reinterpret_cast<const char*>(msg.pBody) + 6, msg.dwLen - 6));
        NcLogDebug("BackupFile Completed, file name: %s\n", name.c_str());
    }
    m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
}

void CNVRRecord::OnDvdBurnFailedNty(const Row& row, const TDispMsg& msg) {
    uint8_t rec[kItemLen + 2] = {};
    if (Version() > kItemResultVer)
        std::memcpy(rec, msg.pBody, std::min(msg.dwLen, kItemLen));
    else if (msg.dwLen >= NVR_RECITEM_COMPACT_LEN)
        NvrRecItemWiden(msg.pBody, rec);
    StoreLe16(rec + kItemLen, msg.wResult);
    m_cCore.Send(row.wWm, NCLIB_SUC, rec, sizeof(rec), msg);
}

void CNVRRecord::OnRestoreNty(const Row& row, const TDispMsg& msg) {
    if (msg.Byte(0) != 0)
        m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
    else
        m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
}

// ---- recording control and record parameters

void CNVRRecord::OnRecordNty(const Row& row, const TDispMsg& msg) {
    // Recording notices reach every client: only those of a device this NVR's cache holds.
    int notFound = 0;
    m_pLibData->IsDvsExist(msg.Byte(0), 0, &notFound);
    if (notFound) return;
    m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
}

void CNVRRecord::OnGetGlobalRecParam30(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
        return;
    }
    m_cCore.SynReply(msg, row.eKind);
}

void CNVRRecord::OnSetRecordParam(const Row& row, const TDispMsg& msg) {
    OspPrintf(1, 0, "接受到NC_NVR_SET_RECORD_CONFIG_REQ消息的回复.\n");
    m_cCore.Outcome(row.eKind, row.wWm, msg);
    // A caller waits only when it asked to (SynReply wakes nobody otherwise).
    m_cCore.SynReply(msg, row.eKind);
}

void CNVRRecord::OnSetChnRecMode(const Row& row, const TDispMsg& msg) {
    NcLogInfo("收到%s消息\n", msg.IsTimeout() ? "EV_NCLIB_RSPMSG_TIMER_TIMEOUT" : NcLibEventName(msg.wEvent));
    m_cCore.SynReply(msg, row.eKind);
}

// ---- video-synopsis tasks

namespace {

// What each task reply reports: its ACK, NACK and time-out lines (null: none).
struct TTaskReplyLines {
    uint16_t wAck;
    uint16_t wNack;
    const char* pszAck;
    const char* pszNack;
    const char* pszTimeout;
};
constexpr TTaskReplyLines kTaskReplyLines[] = {
    {NVR_NC_CREATE_EXTRACT_TASK_ACK, NVR_NC_CREATE_EXTRACT_TASK_NACK, "OnCreateSummaryTask ACK",
     "OnCreateSummaryTask NACK", "OnCreateSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    {NVR_NC_RESTART_EXTRACT_TASK_ACK, NVR_NC_RESTART_EXTRACT_TASK_NACK, nullptr,
     "OnRestartSummaryTask NVR_NC_RESTART_EXTRACT_TASK_NACK", "OnRestartSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    {NVR_NC_QUERY_EXTRACT_TASK_ACK, NVR_NC_QUERY_EXTRACT_TASK_NACK, nullptr,
     "OnQuerySummaryTask NVR_NC_QUERY_EXTRACT_TASK_NACK", "OnQuerySummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    {NVR_NC_STOP_EXTRACT_TASK_ACK, NVR_NC_STOP_EXTRACT_TASK_NACK, nullptr,
     "OnStopSummaryTask NVR_NC_STOP_EXTRACT_TASK_NACK", nullptr},
    {NVR_NC_DELETE_EXTRACT_TASK_ACK, NVR_NC_DELETE_EXTRACT_TASK_NACK, nullptr,
     "OnDeleteSummaryTask NVR_NC_DELETE_EXTRACT_TASK_NACK", "OnDeleteSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    {NVR_NC_CHG_EXTRACT_TASK_SEQUENCE_ACK, NVR_NC_CHG_EXTRACT_TASK_SEQUENCE_NACK, nullptr,
     "OnChangeSummaryTaskSeq NVR_NC_CHG_EXTRACT_TASK_SEQUENCE_NACK",
     "OnChangeSummaryTaskSeq EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    {NVR_NC_MODIFY_EXTRACT_NAME_TASK_ACK, NVR_NC_MODIFY_EXTRACT_NAME_TASK_NACK, nullptr,
     "OnChangeSummaryTaskAliasName NVR_NC_MODIFY_EXTRACT_NAME_TASK_NACK",
     "OnChangeSummaryTaskAliasName EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    {NVR_NC_GET_EXTRACT_TASK_ACK, NVR_NC_GET_EXTRACT_TASK_NACK, nullptr,
     "OnGetSingleSummaryTask NVR_NC_GET_EXTRACT_TASK_NACK", "OnGetSingleSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
    // The stop of all tasks names the single stop's refusal in its line.
    {NVR_NC_EXTRACT_STOP_ALL_ACK, NVR_NC_EXTRACT_STOP_ALL_NACK, nullptr,
     "OnStopAllSummaryTask NVR_NC_STOP_EXTRACT_TASK_NACK", "OnStopAllSummaryTask EV_NCLIB_RSPMSG_TIMER_TIMEOUT"},
};

const TTaskReplyLines* TaskReplyLines(uint16_t event) {
    for (const TTaskReplyLines& r : kTaskReplyLines)
        if (r.wAck == event || r.wNack == event) return &r;
    return nullptr;
}

}  // namespace

void CNVRRecord::OnSummaryTaskRsp(const Row& row, const TDispMsg& msg) {
    // A time-out comes with the first awaited event, the ACK: the row tells the operation.
    if (const TTaskReplyLines* lines = TaskReplyLines(row.wEvent)) {
        const char* line = msg.IsTimeout()             ? lines->pszTimeout
                           : row.eKind == DISP_EV_NACK ? lines->pszNack
                                                       : lines->pszAck;
        if (line) NcLogInfo("%s\n", line);
    }
    // The single task also goes to the windows.
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && row.wWm)
        m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
    m_cCore.SynReply(msg, row.eKind);
}

void CNVRRecord::OnIntelligentQueryNty(const Row& row, const TDispMsg& msg) {
    const std::vector<uint8_t> rec = CountCut(msg.pBody, msg.dwLen, 1, 17, 12);
    TDispMsg cut = msg;
    cut.pBody = rec.data();
    Common(row, cut);
}

void CNVRRecord::OnSummaryNty(const Row& row, const TDispMsg& msg) {
    const uint16_t ev = row.wEvent;
    if (ev == NVR_NC_QUERY_EXTRACT_TASK_NTY && !(msg.Byte(18) & 4))
        NcLogInfo("收到未完成摘要查询消息，m_dwQueryIndex=%d,m_dwQueryCount=%d,m_dwCurrentCount=%d,m_dwDbIndex=%d\n",
                  (int)msg.U32(22), (int)msg.U32(26), (int)msg.U32(30), (int)msg.U32(34));
    if (!row.wWm) {  // deletion and order changes are only reported
        NcLogInfo("%s\n", NcLibEventName(ev));
    } else if (ev == NVR_NC_EXTRACT_TASK_FINISHED_NTY) {
        m_cCore.Post(row.wWm, NCLIB_SUC, msg.U32(0), msg);
    } else if (ev == NVR_NC_UMOUNT_EXT4_DISK_NTY) {
        m_cCore.Post(row.wWm, NCLIB_SUC, 1, msg);
    } else if (ev == NVR_NC_EXTRA_ERR_INFO_NTY) {
        m_cCore.Post(row.wWm, NCLIB_SUC, msg.wResult, msg);
    } else if (ev == NVR_NC_QUERY_EXTRACT_TASK_NTY || ev == NVR_NC_UNFINISHED_EXTRACTTASK_NTY) {
        const std::vector<uint8_t> rec = CountCut(msg.pBody, msg.dwLen, 30, 38, 721);
        m_cCore.Send(row.wWm, NCLIB_SUC, rec.data(), (uint32_t)rec.size(), msg);
    } else {
        m_cCore.Send(row.wWm, NCLIB_SUC, msg.pBody, msg.dwLen, msg);
    }
}
