// Data synchronisation after login: a state machine that sends one request per state
// and moves on when the reply or notification that ends the state arrives.
#include <cstring>

#include "base/byte_order.h"

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/data/nclib_settings.h"

namespace {

// LoadLe32 takes the word from bytes 0 to 3 and the byte is body[4], so UpdateCache needs at least
// five bytes before it reads either.
constexpr uint32_t kVolumeRecLen = 5;  // the volume word and its byte

// The kind decides what DoSyncData does on entering a state. SYNC_SEND posts the request and stops
// there, SYNC_WAIT only stops until a notification comes, and SYNC_PASS returns 0 so that Advance
// steps straight to the next state.
enum ESyncKind : uint8_t { SYNC_SEND, SYNC_WAIT, SYNC_PASS };

// One row per state, found by index, so a row added or removed shifts every state number used in
// NextStateOn, kSyncDone and kSyncAfterEncChns. Row 0 is a placeholder, since DoSyncData turns
// state 0 away before it reads the table.
struct TSyncStep {
    ESyncKind eKind;
    uint16_t wRequest;
    // The replies that end the wait for an answer, which need not be what ends the state: state 1
    // awaits the GET_DEVINFO reply here, but NextStateOn leaves it only on
    // NVR_NC_LIST_DEVINFO_NTY.
    uint16_t awAwait[2];
    // Also kept as the plan kind asked for: 1 in state 7, 2 in state 8.
    uint8_t byBody;  // 1-byte body when nonzero
};

// Index = state 1..22.
const TSyncStep kSteps[23] = {
    {SYNC_WAIT, 0, {0, 0}, 0},
    {SYNC_SEND, NC_NVR_GET_DEVINFO_REQ, {NVR_NC_GET_DEVINFO_ACK, NVR_NC_GET_DEVINFO_NACK}, 0},
    {SYNC_WAIT, 0, {0, 0}, 0},
    {SYNC_WAIT, 0, {0, 0}, 0},
    {SYNC_WAIT, 0, {0, 0}, 0},
    {SYNC_SEND,
     NC_NVR_ALLDVS_REFRESH_STATUS_CMD,
     {NVR_NC_ALLDVS_REFRESH_STATUS_ACK, NVR_NC_ALLDVS_REFRESH_STATUS_NACK},
     0},
    {SYNC_SEND, NC_NVR_GET_MPUSCHEME_REQ, {NVR30_NC_GET_MPUSCHEME4_ACK, NVR_NC_GET_MPUSCHEME_NACK}, 0},
    {SYNC_SEND, NC_NVR_GET_MPUCYCLEPLAN_REQ, {NVR30_NC_GET_MPUCYCLEPLAN4_ACK, NVR_NC_GET_MPUCYCLEPLAN_NACK}, 1},
    {SYNC_SEND, NC_NVR_GET_MPUCYCLEPLAN_REQ, {NVR30_NC_GET_MPUCYCLEPLAN4_ACK, NVR_NC_GET_MPUCYCLEPLAN_NACK}, 2},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_SEND, NC_NVR_GET_MPUSTATUS_REQ, {NVR_NC_GET_MPUSTATUS_ACK, NVR_NC_GET_MPUSTATUS_NACK}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_SEND, NC_NVR_GET_HDSTATUS_REQ, {NVR_NC_GET_HDSTATUS_ACK, NVR_NC_GET_HDSTATUS_NACK}, 0},
    {SYNC_SEND, NC_NVR_GET_PARTITIONTB_REQ, {NVR_NC_GET_PARTITIONTB_ACK, NVR_NC_GET_PARTITIONTB_NACK}, 0},
    {SYNC_SEND,
     NC_NVR_GETALL_RECORD_CONFIG_REQ,
     {NVR_NC_GETALL_RECORD_CONFIG_ACK, NVR_NC_GETALL_RECORD_CONFIG_NACK},
     0},
    {SYNC_SEND, NC_NVR20_GET_CHHGROUPLIST_REQ, {NVR20_NC_GET_CHHGROUPLIST_ACK, NVR20_NC_GET_CHHGROUPLIST_NACK}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
    {SYNC_SEND, NC_NVR30_GET_CUTLINE_REQ, {NVR30_NC_GET_CUTLINE_ACK, NVR30_NC_GET_CUTLINE_NACK}, 0},
    {SYNC_PASS, 0, {0, 0}, 0},
};
// Both 0 (stopped) and this value mean that no synchronisation runs; OnSync then only stores what
// arrives.
constexpr uint32_t kSyncDone = 22;
// The state after the encoder channel list, which comes after the device list.
constexpr int kSyncAfterEncChns = 4;
// What NextStateOn gives for an answer of the state's request that does not fit it.
constexpr int kSyncAnswerUnfit = -1;

// The test does not look at the current state. The refusals of the channel group list and of the
// crop values are left out on purpose: NextStateOn takes them as a normal end of states 17 and 21,
// and listing them here would turn them into retries.
bool IsSyncFailure(uint16_t e) {
    switch (e) {
        case NVR_NC_ALLDVS_REFRESH_STATUS_NACK:
        case NVR_NC_GET_DEVINFO_NACK:
        case NVR_NC_GETALL_RECORD_CONFIG_NACK:
        case NVR_NC_GET_MPUSCHEME_NACK:
        case NVR_NC_GET_MPUCYCLEPLAN_NACK:
        case NVR_NC_GET_MPUSTATUS_NACK:
        case NVR_NC_GET_HDSTATUS_NACK:
        case NVR_NC_GET_PARTITIONTB_NACK:
        case EV_NCLIB_RSPMSG_TIMER_TIMEOUT: return true;
        default: return false;
    }
}

// The debug line of a message the synchronisation did not ask for, by event.
struct TUnsolicitedText {
    uint16_t wEvent;
    const char* szText;
};
const TUnsolicitedText kUnsolicited[] = {
    {NVR_NC_LIST_DEVINFO_NTY, "数据同步状态下，接收到非主动同步的信息NVR_NC_LIST_DEVINFO_NTY。\n"},
    {NVR_NC_LIST_DECODERINFO_NTY, "数据同步状态下，接收到非主动同步的信息 NVR_NC_LIST_DECODERINFO_NTY 。\n"},
    {NVR_NC_DEV_ENCCHNINF_NTY, "数据同步状态下，接收到非主动同步的信息 NVR_NC_DEV_ENCCHNINF_NTY 。\n"},
    {NVR_NC_DECODER_CHNINFO_NTY, "数据同步状态下，接收到非主动同步的信息 NVR_NC_DECODER_CHNINFO_NTY 。\n"},
    {NVR_NC_ALLDVS_STATUS_NTY, "数据同步状态下，接收到非主动同步的信息 NVR_NC_ALLDVS_STATUS_NTY 。\n"},
    {NVR_NC_GET_MPUSCHEME_ACK, "数据同步状态下，接收到非主动同步的信息 NVR_NC_GET_MPUSCHEME_ACK 。\n"},
    {NVR30_NC_GET_MPUSCHEME4_ACK, "数据同步状态下，接收到非主动同步的信息 NVR30_NC_GET_MPUSCHEME4_ACK 。\n"},
    {NVR_NC_REFRESH_MPUSTATUS_NTY, "数据同步状态下，接收到非主动同步的信息 NVR_NC_REFRESH_MPUSTATUS_NTY 。\n"},
    {NVR30_NC_DVS_EXTCAP_NTY, "数据同步状态下，接收到非主动同步的信息 NVR30_NC_DVS_EXTCAP_NTY 。\n"},
    {NVR_NC_CHANGE_RECORD_CONFIG_NTY, "数据同步状态下，接收到非主动同步的信息 NVR_NC_CHANGE_RECORD_CONFIG_NTY 。\n"},
};

// Gives null for an event without a line of its own, and OnSync then prints nothing.
const char* UnsolicitedText(uint16_t event) {
    for (const TUnsolicitedText& t : kUnsolicited)
        if (t.wEvent == event) return t.szText;
    return nullptr;
}

}  // namespace

// Stores the state before posting it. State 0 ends the synchronisation after too many failures; an
// idle connection gets the new state but no GUI message.
void CManagerDisp::SetSyncState(uint32_t state) {
    m_pInsCfg->m_nSyncDataState = state;
    if (m_pInsCfg->GetState() != NCSTATE_IDLE) PostToGui(WM_NCLIB_SYNCDATA_STATE_NTY, 0, state);
}

// The result steers Advance: 0 means go on to the next state, 1 means stop here because a message
// must come first or the synchronisation has ended. Outside the login it also returns 0; Advance
// then runs to FinishSync, which changes nothing without the login state.
int CManagerDisp::DoSyncData(uint32_t state) {
    CNCInsCfg* cfg = m_pInsCfg;
    if (cfg->GetState() != NCSTATE_LOGIN) return 0;
    NcLogInfo("(CManagerDisp::DoSyncData)同步数据 nSyncDataState: %d\n", (int)state);
    NcLibConsole("DoSyncData, nSyncDataState: %d\n", (int)state);
    if (state < 1 || state > kSyncDone) return 1;
    const TSyncStep& step = kSteps[state];
    // The failure count tells a fresh start from a repeat. When OnSync asks for the device list
    // again it raises the count first, so this line leaves the flag set and the repeat cannot
    // trigger another one.
    if (state == 1 && cfg->m_dwSyncFailCount == 0) m_bDevListAskedAgain = false;  // a new synchronisation
    if (step.eKind == SYNC_WAIT) return 1;
    if (step.eKind == SYNC_PASS) return 0;
    // Must be remembered before the request goes out: PollPlanKind falls back on it when a short
    // answer does not carry its own kind.
    if (step.byBody) m_byReqPlanKind = step.byBody;
    const uint16_t awaited[3] = {step.awAwait[0], step.awAwait[1], 0};
    // An answer that does not come is a failure of the state, which sends its request again,
    // rather than a stall that holds the panes until the connection check drops the link.
    int rc = cfg->PostRequest(2, awaited, step.wRequest, step.byBody ? 1 : 0, &step.byBody, 0,
                              NcLibGetTimings().dwSyncAnswerMs);
    if (rc == 0) return 1;
    if (state == 8 && cfg->GetState() == NCSTATE_LOGIN) return 1;
    // The count is shared with SyncFailed and runs across states. Starting from 0, failed sends 1
    // and 2 are tried again and the third stops the synchronisation; if a refusal was already
    // counted, only one more try is left.
    cfg->m_dwSyncFailCount++;
    if (cfg->m_dwSyncFailCount > 2) {
        NcLogInfo("SyncLibData出错, 失败次数: %d, 状态: %d \n", (int)cfg->m_dwSyncFailCount,
                  (int)cfg->m_nSyncDataState.load());
        SetSyncState(0);
    } else {
        NcLogError("同步数据时发送获取数据请求失败，重新获取，DoSyncData(nSyncDataState=%d)\n", (int)state);
        NcLogInfo("1 OspDelay(1000) called\n");
        // Blocks the calling task, and when a received message led here, it does so under the lock
        // that InstanceEntry holds. The length comes from the settings, whatever figure the log
        // line prints.
        OspTaskDelay(NcLibGetTimings().dwSyncRetryDelayMs);
        // The depth is bounded by the failure count. The repeated call checks the login state
        // again, so a connection that left the login during the delay sends nothing.
        DoSyncData(state);
    }
    return 1;
}

// Also receives the answer timeout, which ProcSyncStateMessage passes on as a message with an
// event and a serial but no body.
int CManagerDisp::OnHandleSyncLibData(CNvrMsg* msg) {
    return OnSync(msg->GetEvent(), msg->GetResult(), msg->GetMsgBody(), msg->GetMsgLen(), false);
}

int CManagerDisp::OnHandleSyncLibDataExt(CNvrMsgExt* msg) {
    return OnSync(msg->GetEvent(), msg->GetResult(), msg->GetMsgBody(), msg->GetMsgLen(), true);
}

// Stores by event alone, whatever the state, so notifications that come early or after the
// synchronisation are kept too. Scheme and poll-plan answers have no case here; NextStateOn only
// follows their progress.
void CManagerDisp::UpdateCache(uint16_t event, const uint8_t* body, uint32_t len, bool ext) {
    CNCLibData* d = m_pLibData;
    if (!d) return;
    switch (event) {
        case NVR_NC_ALLDVS_STATUS_NTY:
            NcLogInfo(
                ext ? " CManagerDisp::OnHandleSyncLibDataExt ---> 收到刷新全部前端设备状态通知 "
                      "NVR_NC_ALLDVS_STATUS_NTY\n"
                    : " CManagerDisp::OnHandleSyncLibData ---> 收到刷新所有状态的通知 NVR_NC_ALLDVS_STATUS_NTY\n");
            if (ext)
                d->UpdateAllStatusExt(body, len);
            else
                d->UpdateAllStatus(body, len);
            break;
        case NVR30_NC_DVS_EXTCAP_NTY: d->UpdateDvsExtCap(body, len); break;
        case NVR_NC_NVRINFO_NTY: d->UpdateNvrInfo(body, len); break;
        case NVR_NC_LIST_DEVINFO_NTY: d->GetEncBaseInfo(body, len); break;
        case NVR_NC_LIST_DECODERINFO_NTY: d->UpdateDecoderList(body, len); break;
        case NVR_NC_DEV_ENCCHNINF_NTY: d->UpdateEncChnList(body, len); break;
        case NVR_NC_DECODER_CHNINFO_NTY: d->UpdateDecChnList(body, len); break;
        case NVR_NC_GETALL_RECORD_CONFIG_ACK: d->UpdateRecParamList(body, len); break;
        case NVR_NC_CHANGE_RECORD_CONFIG_NTY: d->UpdateRecParam(body, len); break;
        case NVR_NC_GET_MPUSTATUS_ACK:
        case NVR_NC_REFRESH_MPUSTATUS_NTY: d->SetMpuStatus(body, len); break;
        case NVR_NC_GET_HDSTATUS_ACK: d->SetDiskTable(body, len); break;
        case NVR_NC_GET_PARTITIONTB_ACK: d->SetPartitionTable(body, len); break;
        case NVR20_NC_GET_CHHGROUPLIST_ACK:
        case NVR20_NC_CHHGROUPLIST_UPDATE_NTY: d->UpdateGroupTable(body, len); break;
        case NVR20_NC_DECVOLUME_CTRL_ACK:
        case NVR20_NC_ENCVOLUME_CTRL_ACK:
            // The length is tested before body[0] is read. That byte is also the lowest one of the
            // word: the bytes 00 01 00 00 07 give word 256 and byte 7.
            if (len >= kVolumeRecLen && body[0] == 0) {
                const uint32_t word = LoadLe32(body);
                if (event == NVR20_NC_DECVOLUME_CTRL_ACK)
                    d->SetDecVolume(word, body[4]);
                else
                    d->SetEncVolume(word, body[4]);
            }
            break;
        case NVR20_NC_GET_AUDIOCONFIG_ACK: d->StoreAudioConfig(body, len); break;
        case NVR30_NC_GET_CUTLINE_ACK:
            NcLogDebug("数据同步时收到裁剪应答消息!\n");
            // A crop answer outside state 21 is logged but still stored.
            if (m_pInsCfg->m_nSyncDataState != 21)
                NcLogError("数据同步时收到裁剪应答消息，但当前状态%d错误。\n", (int)m_pInsCfg->m_nSyncDataState.load());
            d->SetCropParam(body, len);
            break;
        default: break;
    }
}

// Kind of a poll-plan answer: 1 channel plan, 2 scheme plan, 0 not complete yet.
int CManagerDisp::PollPlanKind(uint16_t event, const uint8_t* body, uint32_t len) {
    // The single-message form. A body of 1110 bytes or more names its kind in byte 1, where
    // anything but 1 counts as a scheme plan; a shorter one is taken to be the kind last
    // requested.
    if (event == NVR_NC_GET_MPUCYCLEPLAN_ACK) {
        if (len >= 1110) return body[1] == 1 ? 1 : 2;
        return m_byReqPlanKind == 1 ? 1 : 2;
    }
    // The first of four parts restarts the count, so leftovers of a broken answer do not carry
    // over. Only this part carries the kind; with fewer than 2 bytes it becomes 0.
    if (event == NVR30_NC_GET_MPUCYCLEPLAN1_ACK) {
        m_dwPlanParts = 1;
        m_byPlanKind = len >= 2 ? body[1] : 0;
        return 0;
    }
    if (event == NVR30_NC_GET_MPUCYCLEPLAN2_ACK || event == NVR30_NC_GET_MPUCYCLEPLAN3_ACK) {
        m_dwPlanParts++;
        return 0;
    }
    // The fourth and last part.
    if (m_dwPlanParts != 3)
        NcLogError(m_pLibData && m_pLibData->IsOldProtocol() ? "[CManagerDisp]启动:获取MPU轮询计划出错!\n"
                                                             : "OnHandleSyncLibDataExt 获取MPU轮询计划出错!\n");
    NcLogDebug("[CManagerDisp]AckNum=%d.\n", (int)m_dwPlanParts);
    // By now the count should be 3, from parts one to three. A wrong count is only logged, and the
    // answer is still judged by its kind.
    m_dwPlanParts = 0;
    if (m_byPlanKind == 1) {
        NcLogDebug("[CNCLibData]已更新通道轮巡方案\n.");
        return 1;
    }
    if (m_byPlanKind == 2) NcLogDebug("[CNCLibData]已更新预案轮巡方案\n.");
    // A kind of 0 also ends here. In state 7 that makes the answer unfit and the request is
    // repeated, while in state 8 it passes as the scheme plan.
    return 2;
}

// The next state when `event` ends `state`, or 0 when it does not.
int CManagerDisp::NextStateOn(uint16_t event, const uint8_t* body, uint32_t len, bool ext, uint32_t state) {
    switch (state) {
        case 1: return event == NVR_NC_LIST_DEVINFO_NTY ? 2 : 0;
        case 2: return event == NVR_NC_LIST_DECODERINFO_NTY ? 3 : 0;
        case 3: return event == NVR_NC_DEV_ENCCHNINF_NTY ? 4 : 0;
        case 4: return event == NVR_NC_DECODER_CHNINFO_NTY ? 5 : 0;
        case 5:
            if (event != NVR_NC_ALLDVS_STATUS_NTY) return 0;
            // For type code 33 with a short message, states 6 to 12 are skipped, so no schemes,
            // poll plans or MPU status are requested. State 13 passes, and the next request is the
            // disk status of state 14.
            return (!ext && m_pLibData && m_pLibData->GetTypeCode() == 33) ? 13 : 6;
        case 6:
            // The range test relies on the event numbers of scheme parts 1 to 3 lying in order
            // just below that of part 4.
            if (event >= NVR30_NC_GET_MPUSCHEME1_ACK && event < NVR30_NC_GET_MPUSCHEME4_ACK) {
                m_dwSchemeParts = event == NVR30_NC_GET_MPUSCHEME1_ACK ? 1 : m_dwSchemeParts + 1;
                return 0;
            }
            if (event == NVR30_NC_GET_MPUSCHEME4_ACK) {
                if (m_dwSchemeParts != 3) NcLogError("[CManagerDisp]启动:获取画面预案出错!\n");
                m_dwSchemeParts = 0;
                return 7;
            }
            return event == NVR_NC_GET_MPUSCHEME_ACK ? 7 : 0;
        case 7:
        case 8: {
            bool plan = event == NVR_NC_GET_MPUCYCLEPLAN_ACK || event == NVR30_NC_GET_MPUCYCLEPLAN1_ACK ||
                        event == NVR30_NC_GET_MPUCYCLEPLAN2_ACK || event == NVR30_NC_GET_MPUCYCLEPLAN3_ACK ||
                        event == NVR30_NC_GET_MPUCYCLEPLAN4_ACK;
            if (!plan) return 0;
            int kind = PollPlanKind(event, body, len);
            if (kind == 1 && state == 7) return 8;
            if (kind == 2 && state == 8) return 9;
            // A whole plan of the kind not asked for (a damaged answer): the state fails now
            // and asks again, rather than wait for the answer time.
            return kind != 0 ? kSyncAnswerUnfit : 0;
        }
        case 12: return (event == NVR_NC_GET_MPUSTATUS_ACK || event == NVR_NC_REFRESH_MPUSTATUS_NTY) ? 13 : 0;
        case 14: return event == NVR_NC_GET_HDSTATUS_ACK ? 15 : 0;
        case 15: return event == NVR_NC_GET_PARTITIONTB_ACK ? 16 : 0;
        case 16: return event == NVR_NC_GETALL_RECORD_CONFIG_ACK ? 17 : 0;
        // An NVR that refuses its channel groups or its crop values has none to give: the
        // sync goes on without them rather than wait for the connection check to drop the link.
        case 17:
            return (event == NVR20_NC_GET_CHHGROUPLIST_ACK || event == NVR20_NC_CHHGROUPLIST_UPDATE_NTY ||
                    event == NVR20_NC_GET_CHHGROUPLIST_NACK)
                       ? 18
                       : 0;
        case 21: return (event == NVR30_NC_GET_CUTLINE_ACK || event == NVR30_NC_GET_CUTLINE_NACK) ? (int)kSyncDone : 0;
        default: return 0;
    }
}

// Does nothing unless the login is still on, so a connection lost meanwhile is not marked normal.
// The connection state is set before the final state is posted, and clearing the check failures
// gives the next connect the shorter check interval again.
void CManagerDisp::FinishSync() {
    if (m_pInsCfg->GetState() == NCSTATE_LOGIN) {
        m_pInsCfg->SetState(NCSTATE_NORMAL);
        m_pInsCfg->m_dwCheckFailCount = 0;
        SetSyncState(kSyncDone);
    }
}

void CManagerDisp::Advance(uint32_t next) {
    for (uint32_t s = next; s < kSyncDone; s++) {
        // Written before DoSyncData, because the reply is judged against this value. Example: when
        // state 8 ends, 9, 10 and 11 pass at once and the loop stops at 12, which sends its
        // request.
        m_pInsCfg->m_nSyncDataState = s;
        if (m_pInsCfg->GetState() != NCSTATE_IDLE) PostToGui(WM_NCLIB_SYNCDATA_STATE_NTY, 0, s);
        if (DoSyncData(s) != 0) return;
    }
    FinishSync();
}

void CManagerDisp::SyncFailed() {
    CNCInsCfg* cfg = m_pInsCfg;
    cfg->m_dwSyncFailCount++;
    uint32_t state = cfg->m_nSyncDataState;
    // With a limit of 3, failures 1 to 3 are retried and the fourth stops the synchronisation.
    if (cfg->m_dwSyncFailCount > cfg->m_dwSyncFailLimit) {
        NcLogInfo("SyncLibData出错, 失败次数: %d, 状态: %d \n", (int)cfg->m_dwSyncFailCount, (int)state);
        SetSyncState(0);
        return;
    }
    NcLogInfo("SyncLibData出错, 即将重试, 失败次数: %d, 状态: %d \n", (int)cfg->m_dwSyncFailCount, (int)state);
    // Count in the upper 16 bits, state in the lower: failure 2 in state 6 gives 0x00020006.
    PostToGui(WM_NCLIB_SYNCDATA_STATE_NTY, NCLIB_ERROR, (cfg->m_dwSyncFailCount << 16) | state);
    // In states 2 to 4 this sends nothing; the failure is counted and the wait goes on.
    DoSyncData(state);
}

int CManagerDisp::OnSync(uint16_t event, uint16_t result, const uint8_t* body, uint32_t len, bool ext) {
    (void)result;
    uint32_t state = m_pInsCfg->m_nSyncDataState;
    if (state == 0 || state >= kSyncDone) {
        UpdateCache(event, body, len, ext);
        return 1;
    }
    if (IsSyncFailure(event)) {
        SyncFailed();
        return 1;
    }
    // Must come before the checks below: the test for unlisted devices reads the channel list that
    // this call has just stored. Refusals and timeouts have already returned and store nothing.
    UpdateCache(event, body, len, ext);
    int next = NextStateOn(event, body, len, ext, state);
    if (next == kSyncAnswerUnfit) {
        NcLogError("The synchronisation got %s unfit for its request: asked again.\n", NcLibEventName(event));
        SyncFailed();
        return 1;
    }
    if (next == kSyncAfterEncChns && !m_bDevListAskedAgain && m_pLibData &&
        m_pLibData->EncChnListNamesUnlistedDevice()) {
        // The channel list names devices the device list lacks: that list came cut short (its
        // cameras would stay unknown and their panes dark until the next login). It is asked
        // for again at once, once per synchronisation, counted as a failure of the sync.
        NcLogError("The channel list names devices the device list lacks: the device list is asked for again.\n");
        m_bDevListAskedAgain = true;
        // Raised before Advance(1), or DoSyncData would see a count of 0 and clear the flag just
        // set.
        m_pInsCfg->m_dwSyncFailCount++;
        Advance(1);
        return 1;
    }
    if (next == (int)kSyncDone) {
        FinishSync();
    } else if (next > 0) {
        Advance((uint32_t)next);
    } else if (g_bNcLibDebug) {
        if (const char* text = UnsolicitedText(event)) NcLogDebug("%s", text);
    }
    return 1;
}
