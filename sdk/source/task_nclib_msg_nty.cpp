/*
 * Turns the client library's notifications into the message codes and result words that the SDK's
 * callback receives. OnMessage works in two steps: a table row supplies code and words for the
 * simple notifications, then a chain of branches updates shared NVR state or calls a Convert
 * method where the record carries data. Converted data lives in members of the task and the result
 * words point to it, so it is good only until DoLast runs or the next record replaces it. The same
 * task object handles one record after another, which is why DoLast makes it ready again.
 */
#include "sdk/source/task_nclib_msg_nty.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"
#include "base/byte_order.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/source/gps_report.h"
#include "sdk/source/track_index.h"
#include "sdk/source/user_record.h"
#include "nvrlink/core/nclib_wm.h"

namespace recsdk {
namespace {

// How one notification becomes the caller's message code and result words.
enum class EWords {
    None,       // both words 0
    NvrValue,   // word 1 NvrID, word 2 the record's value
    ResultNvr,  // word 1 (NvrID << 16) | result, word 2 the value
    FirstByte,  // word 1 the first byte the value points to, word 2 the row's number
};

struct TNtyRow {
    uint16_t wCode;
    int nMsgCode;
    EWords eWords;
    intptr_t nWord2;  // for FirstByte
};

// Each library code appears once, though several may map to one message code, as the four rows for
// 1019 do. Notifications whose data needs converting are left out and handled by the branches in
// OnMessage.
constexpr TNtyRow kRows[] = {
    {WM_NCLIB_DISC_OSP_NTY, 1014, EWords::NvrValue, 0},  // SDK_NET_MSG_DISCONNECT_NVR
    {WM_NCLIB_MANUAL_DISCONNECTED_NTY, 1021, EWords::NvrValue, 0},
    {WM_NCLIB_DEV_PAR_ENC_NTY, 1019, EWords::None, 0},  // SDK_NET_MSG_DEV_STATUS_NTY
    {WM_NCLIB_REF_ALL_DEV_STA_NTY, 1019, EWords::None, 0},
    {WM_NCLIB_GET_WOR_ENC_LIS_NTY, 1019, EWords::None, 0},
    {WM_NCLIB_ENC_CHA_PAR_CHA_NTY, 1019, EWords::None, 0},
    {WM_NCLIB_REF_ENC_STA_NTY, 1017, EWords::ResultNvr, 0},
    {WM_NCLIB_NVR_REC_PAR_CHA_NTY, 1016, EWords::ResultNvr, 0},
    {WM_NCLIB_FOR_DISK_SUC_NTY, 5177, EWords::FirstByte, 1},
    {WM_NCLIB_FOR_DISK_FAIL_NTY, 5178, EWords::FirstByte, 2},
    {WM_NCLIB_FOR_DISK_PRO_NTY, 5179, EWords::FirstByte, 3},
    {WM_NCLIB_CRE_DISK_PAR_SUC_NTY, 5181, EWords::FirstByte, 1},
    {WM_NCLIB_CRE_DISK_PAR_FAIL_NTY, 5182, EWords::FirstByte, 2},
};

// Null means the code has no row, and OnMessage then keeps the library's code unless a branch
// replaces it.
const TNtyRow* FindRow(uint16_t code) {
    for (const TNtyRow& r : kRows)
        if (r.wCode == code) return &r;
    return nullptr;
}

constexpr uint16_t kPing = WM_NCLIB_NVRTONC_PING_NTY;
constexpr uint16_t kPlayProgress = WM_NCLIB30_PLAY_PROGGRESS_NTY;
constexpr uint16_t kBackupProgress = WM_NCLIB30_REC_BAK_PROGRESS_NTY;
constexpr uint16_t kGps = WM_NCLIB_DVS_GPS_NTY;
constexpr uint16_t kAlarm = WM_NCLIB_ALL_ALARM_NTY;
constexpr uint16_t kStatistics = WM_NCLIB_STATISTICS_NTY;
constexpr uint16_t kUserList = WM_NCLIB_GET_ALL_USER_BASEINFO_NTY;

// The client library's alarm body: 121 bytes (16 entries) before version 5,120, else 797.
constexpr size_t kAlarmShort = 121, kAlarmLong = 797;
constexpr size_t kUserEntry = 845;
constexpr size_t kMaxUsers = 65;

}  // namespace

int CTaskNclibMsgNty::SetParam(const char*, int, uintptr_t param, uintptr_t) {
    // The raw parameter is the callback itself, not a pointer to a structure.
    SetCallBack(reinterpret_cast<NET_NVR_MsgCallBack>(param));
    return 1;
}

int CTaskNclibMsgNty::OnMessage(const TNclibResult& rec) {
    m_nMsgCode = rec.wMsgCode;
    m_nNvrId = rec.wNvrId;
    m_wErrorCode = rec.wErrorCode;
    // The object is reused, so both words are cleared first. A notification without a row or
    // branch is then reported with its own code and two zero words.
    m_nResultWord1 = 0;
    m_nResultWord2 = 0;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (const TNtyRow* row = FindRow(rec.wMsgCode)) {
        m_nMsgCode = row->nMsgCode;
        switch (row->eWords) {
            case EWords::None: OspPrintf(1, 0, "CTaskNclibMsgNty: SDK_NET_MSG_DEV_STATUS_NTY\n"); break;
            case EWords::NvrValue:
                m_nResultWord1 = m_nNvrId;
                m_nResultWord2 = static_cast<intptr_t>(rec.dwValue);
                break;
            case EWords::ResultNvr:
                // NVR 3 with result 2 gives 3 * 65,536 + 2 = 196610. The unsigned cast keeps ids
                // from 32,768 upwards from overflowing a signed shift.
                m_nResultWord1 = static_cast<intptr_t>((static_cast<uint32_t>(m_nNvrId) << 16) | rec.wResult);
                m_nResultWord2 = static_cast<intptr_t>(rec.dwValue);
                break;
            case EWords::FirstByte:
                // A record without data gives 0 instead of reading through a null pointer.
                m_nResultWord1 = rec.dwValue ? *reinterpret_cast<const uint8_t*>(rec.dwValue) : 0;
                m_nResultWord2 = row->nWord2;
                break;
        }
    }
    if (rec.wMsgCode == WM_NCLIB_DISC_OSP_NTY) {
        // This second step replaces the error code copied from the record, while the words set by
        // the table row remain.
        m_wErrorCode = SDK_ERR_DISCONNECTED;
        if (nvr) {
            // Clearing the count ends every login on this NVR at once. A logout that comes later
            // finds 0 and does not disconnect again.
            nvr->m_nLoginCount = 0;
            nvr->m_byCallTarget = 255;  // the call's sender is left alone; the next start replaces it
        }
        LogWarning("SDK_NET_MSG_DISCONNECT_NVR nvrid:%d\n", m_nNvrId);
    } else if (rec.wMsgCode == WM_NCLIB_MANUAL_DISCONNECTED_NTY) {
        LogWarning("WM_NCLIB_MANUAL_DISCONNECTED_NTY nvrid:%d\n", m_nNvrId);
    } else if (rec.wMsgCode == kPlayProgress) {
        // The record names the play by the NVR's id, so it can be reported only if that id belongs
        // to a known stream.
        if (!ConvertPlayProgress(rec)) {
            // No playback of ours: nobody is told.
            SetCallBack(nullptr);
            SetState(TASK_FAILED);
            return 1;
        }
    } else if (rec.wMsgCode == kBackupProgress) {
        ConvertBackupProgress(rec);
    } else if (rec.wMsgCode == kGps) {
        m_nMsgCode = 1020;
        m_nResultWord1 = m_nNvrId;
        if (!GpsParamsFromNvr(reinterpret_cast<const uint8_t*>(rec.dwValue), rec.wLength, &m_tGps)) {
            // A report too short to read: nobody is told.
            SetCallBack(nullptr);
            SetState(TASK_FAILED);
            return 1;
        }
        m_nResultWord2 = reinterpret_cast<intptr_t>(&m_tGps);
    } else if (rec.wMsgCode == kAlarm) {
        m_nMsgCode = 1015;
        m_nResultWord1 = m_nNvrId;
        if (!ConvertAlarm(rec)) {
            // The record's own error code is kept if it has one. A body that is too short or an
            // unknown NVR otherwise gives 65535.
            m_wErrorCode = rec.wErrorCode ? rec.wErrorCode : 65535;
            SetCallBack(nullptr);
        }
    } else if (rec.wMsgCode == kStatistics) {
        ConvertStatistics(rec);
    } else if (rec.wMsgCode == kUserList) {
        // A list that cannot be read is still reported, but with both words 0, so the callback has
        // to check word 1 before using it as a pointer.
        if (!ConvertUserList(rec)) m_nResultWord1 = m_nResultWord2 = 0;
    } else if (rec.wMsgCode == kPing && nvr) {
        IManagerDisp* m = nvr->GetManagerDisp();
        INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
        if (d) d->Ping();  // the answer to the NVR's ping (NC_NVR_PING_NTY)
    }
    SetState(TASK_DONE);
    return 1;
}

// The record holds the play id at 0 and two four-byte values at 4 and 8. The values move to the
// start of the buffer, and the id is exchanged for the stream index that callers know.
bool CTaskNclibMsgNty::ConvertPlayProgress(const TNclibResult& rec) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (!d || rec.wLength < 12) return false;
    const int index = CRecSdkGlobal::Get()->FindStreamByTaskId(LoadLe32(d));
    // Play id 0 is refused even if a stream record with that id is found.
    if (index < 0 || LoadLe32(d) == 0) return false;
    std::memset(m_abyBuffer, 0, sizeof(m_abyBuffer));
    std::memcpy(m_abyBuffer, d + 4, 4);
    std::memcpy(m_abyBuffer + 4, d + 8, 4);
    m_nMsgCode = 1005;
    m_nResultWord1 = index;
    m_nResultWord2 = reinterpret_cast<intptr_t>(m_abyBuffer);
    return true;
}

void CTaskNclibMsgNty::ConvertBackupProgress(const TNclibResult& rec) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    std::memset(m_abyBuffer, 0, sizeof(m_abyBuffer));
    // The last byte read is at offset 54, hence the minimum of 55. A shorter record is still
    // reported, with the buffer all zero.
    if (d && rec.wLength >= 55) {
        std::memcpy(m_abyBuffer, d + 42, 4);
        std::memcpy(m_abyBuffer + 4, d + 46, 4);
        m_abyBuffer[8] = d[54];
    }
    m_nMsgCode = 1004;
    m_nResultWord2 = reinterpret_cast<intptr_t>(m_abyBuffer);
}

// The library data is required because the NVR's version decides which of the two body layouts
// applies.
bool CTaskNclibMsgNty::ConvertAlarm(const TNclibResult& rec) {
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (rec.wErrorCode != 0 || !lib || !d) return false;
    const bool longForm = lib->GetNvrVersion() >= 5120;
    // A body shorter than its form is not read.
    if (rec.wLength < (longForm ? kAlarmLong : kAlarmShort)) return false;
    // Starting from a fresh record keeps values of an earlier alarm out of dwAttr25, which the
    // short form does not fill.
    m_tAlarm = NORV_RECSDK::TSDK_NVRAlarmData();
    m_tAlarm.byAlarmEnd = d[0];
    m_tAlarm.byAttr1 = d[1];
    m_tAlarm.dwAlarmType = LoadLe32(d + 2);
    m_tAlarm.dwAttr6 = LoadLe32(d + 6);
    m_tAlarm.byAlarmOrigin = d[10];
    m_tAlarm.byOriginDetail = d[11];
    m_tAlarm.byAttr12 = d[12];
    m_tAlarm.dwStartTime = LoadLe32(d + 13);
    m_tAlarm.dwEndTime = LoadLe32(d + 17);
    // This word follows the entries, so its place depends on the form. The short body ends with it
    // at 117 + 4 = 121, while the long one has another word at 793 and ends at 797.
    m_tAlarm.dwAttr21 = LoadLe32(d + (longForm ? 789 : 117));
    if (longForm) m_tAlarm.dwAttr25 = LoadLe32(d + 793);
    m_nResultWord2 = reinterpret_cast<intptr_t>(&m_tAlarm);
    return true;
}

// The record is a four-byte number followed by the path text. It is reported even when the path is
// missing or rejected, and achPath is then not filled in.
void CTaskNclibMsgNty::ConvertStatistics(const TNclibResult& rec) {
    m_nMsgCode = 1018;
    m_nResultWord1 = m_nNvrId;
    m_pStatistics = std::make_unique<NORV_RECSDK::TSDK_TrackeNtyInfo>();
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (d && rec.wLength >= 4) m_pStatistics->dwNumber = LoadLe32(d);
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    // The number comes from the record, so it is checked against the 128 counters before it is
    // used as an index.
    if (nvr && m_pStatistics->dwNumber < 128) nvr->m_adwStatistics[m_pStatistics->dwNumber]++;
    if (nvr && nvr->GetLibData() && d && rec.wLength > 4) {
        const char* text = reinterpret_cast<const char*>(d + 4);
        // The text may lack a terminating zero, so the search stops at the end of the record. A
        // record of 20 bytes yields at most 16 characters.
        std::string path(text, strnlen(text, rec.wLength - 4u));
        // Separators are unified before StaysBelow looks at the path, so the text checked is the
        // same text that is copied.
        for (char& c : path)
            if (c == '/') c = '\\';
        // The picture lies on the NVR's share; a path that climbs out of it is not passed on.
        if (StaysBelow(path)) {
            const std::string full = "\\\\" + nvr->AddressText() + path;
            // At most 259 characters are copied, and a longer path is cut there.
            std::memcpy(m_pStatistics->achPath, full.data(), std::min<size_t>(full.size(), 259));
        }
    }
    m_nResultWord2 = reinterpret_cast<intptr_t>(m_pStatistics.get());
}

// Every list is reported as it comes, a full one of 16, 32, 48 or 64 users too: nothing joins a
// later notification to it, so holding it back would only report it 30 seconds late with the
// time-out's error.
bool CTaskNclibMsgNty::ConvertUserList(const TNclibResult& rec) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (rec.wResult != 0 || !d || rec.wLength < 1) return false;
    // The count byte, bounded by the entries the record holds and the list's 65 places.
    size_t count = std::min<size_t>({d[0], (rec.wLength - 1u) / kUserEntry, kMaxUsers});
    // The list has 65 places whatever the count, with blank entries after the last user. A record
    // of 1,691 bytes has room for 1,690 / 845 = 2 entries, so a count byte of 5 still gives 2.
    m_vecUsers.assign(kMaxUsers, NORV_RECSDK::TSDK_NvrUserInfo());
    for (size_t i = 0; i < count; i++) {
        UserFromEntry(d + 1 + i * kUserEntry, &m_vecUsers[i]);
    }
    m_nResultWord1 = reinterpret_cast<intptr_t>(m_vecUsers.data());
    // An empty list is reported as one user, and word 1 then points to a blank entry.
    m_nResultWord2 = static_cast<intptr_t>(count ? count : 1);
    return true;
}

// Frees the statistics and user data that the result words point to, so the callback must have
// finished with them before this runs.
void CTaskNclibMsgNty::DoLast() {
    m_pStatistics.reset();
    m_vecUsers.clear();
    // Kept on the notification list for the next record.
    m_wErrorCode = 0;
    // Cleared together with the data, so that no word keeps pointing at freed memory.
    m_nResultWord1 = m_nResultWord2 = 0;
    m_nMsgCode = 0;
    m_qwStartTick = 0;
    SetState(TASK_READY);
}

}  // namespace recsdk
