#include "sdk/source/task_nvr_config.h"

#include <cstring>

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

using NORV_RECSDK::TSDK_EMailServer;
using NORV_RECSDK::TSDK_NVRGbCfg;
using NORV_RECSDK::TSDK_NVRGbEncCfg;
using NORV_RECSDK::TSDK_NVRPlatformSetting;

constexpr uint16_t kResultRefused = 10;
constexpr size_t kGbItemLen = 1105, kGbEncLen = 256 * sizeof(TSDK_NVRGbEncCfg);
constexpr size_t kMailItem35 = 398, kMailItem36 = 3184;

// Numbers of item 1 by their place in the record: record offset, item offset, bytes.
struct TField {
    uint16_t wRec, wItem, wLen;
};
constexpr TField kPlatformFields[] = {
    {0, 349, 1}, {1, 351, 1}, {2, 341, 1}, {3, 1, 1},    {4, 19, 1},
    {5, 348, 1}, {6, 2, 2},   {8, 346, 2}, {10, 342, 4}, {14, 4, 4},
};
// Texts: record offset and room, item offset and room (the item's zones are what the
// NVR reserves for them).
struct TText {
    uint16_t wRec, wRecLen, wItem, wItemLen;
};
constexpr TText kPlatformTexts[] = {{18, 256, 20, 255}, {274, 32, 275, 32}, {306, 32, 308, 32}};

// A text up to its zero, bounded by both places; the rest of the target is zeroed.
void CopyText(char* dst, size_t dstLen, const char* src, size_t srcLen) {
    size_t n = strnlen(src, srcLen);
    if (n >= dstLen) n = dstLen - 1;
    std::memset(dst, 0, dstLen);
    std::memcpy(dst, src, n);
}

// Numbers and texts of the GB item, at the same offsets in the record.
constexpr TText kGbTexts[] = {{0, 16, 0, 16},     {18, 16, 18, 16},     {36, 257, 36, 257},
                              {297, 65, 297, 65}, {362, 129, 362, 129}, {495, 21, 495, 21},
                              {535, 21, 535, 21}, {575, 257, 575, 257}, {832, 257, 832, 257}};
constexpr TField kGbNumbers[] = {{16, 16, 2},   {34, 34, 2},    {293, 293, 2},  {295, 295, 2},
                                 {517, 517, 2}, {557, 557, 2},  {516, 516, 1},  {556, 556, 1},
                                 {491, 491, 4}, {519, 519, 16}, {559, 559, 16}, {1089, 1089, 16}};

INVRDisp* NvrDisp(int nvrId) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

}  // namespace

void PlatformFromItem(const uint8_t* item, TSDK_NVRPlatformSetting* out) {
    uint8_t* rec = reinterpret_cast<uint8_t*>(out);
    for (const TField& f : kPlatformFields) std::memcpy(rec + f.wRec, item + f.wItem, f.wLen);
    for (const TText& t : kPlatformTexts)
        CopyText(reinterpret_cast<char*>(rec + t.wRec), t.wRecLen, reinterpret_cast<const char*>(item + t.wItem),
                 t.wItemLen);
}

void PlatformToItem(const TSDK_NVRPlatformSetting& in, uint8_t* item) {
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&in);
    for (const TField& f : kPlatformFields) std::memcpy(item + f.wItem, rec + f.wRec, f.wLen);
    for (const TText& t : kPlatformTexts)
        CopyText(reinterpret_cast<char*>(item + t.wItem), t.wItemLen, reinterpret_cast<const char*>(rec + t.wRec),
                 t.wRecLen);
}

void GbCfgFromItem(const uint8_t* item, TSDK_NVRGbCfg* out) {
    *out = TSDK_NVRGbCfg();
    uint8_t* rec = reinterpret_cast<uint8_t*>(out);
    for (const TField& f : kGbNumbers) std::memcpy(rec + f.wRec, item + f.wItem, f.wLen);
    for (const TText& t : kGbTexts)
        CopyText(reinterpret_cast<char*>(rec + t.wRec), t.wRecLen, reinterpret_cast<const char*>(item + t.wItem),
                 t.wItemLen);
}

void GbEncFromItem(const uint8_t* entry, TSDK_NVRGbEncCfg* out) {
    *out = TSDK_NVRGbEncCfg();
    CopyText(out->achGbId, sizeof(out->achGbId), reinterpret_cast<const char*>(entry), sizeof(out->achGbId));
    std::memcpy(reinterpret_cast<uint8_t*>(out) + 21, entry + 21, sizeof(*out) - 21);
}

// ---- reads and writes of the items

int CTaskNvrConfigItem::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    size_t size = 0;
    if (m_nTaskType == 39) size = sizeof(TSDK_NVRPlatformSetting);
    if (m_nTaskType == 96) size = sizeof(TSDK_EMailServer);
    if (size == 0) return 1;
    m_vecIn.resize(size);
    if (CheckSerialFrame(frame, size, m_vecIn.data()) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskNvrConfigItem::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = NvrDisp(m_nNvrId);
    if (!disp) return Fail(m_nTaskType == 100 || m_nTaskType == 101 ? SDK_ERR_INVALID_PARAM : SDK_ERR_TASK_CREATE);
    int rc = 0;
    switch (m_nTaskType) {
        case 38:
        case 39: {
            std::vector<uint8_t> item(kPlatformItemLen, 0);
            if ((rc = disp->GetSystemParam(1, item.data(), kPlatformItemLen)) != 0) return Fail(rc);
            if (m_nTaskType == 38) {
                m_vecOut.resize(sizeof(TSDK_NVRPlatformSetting));
                TSDK_NVRPlatformSetting rec;
                PlatformFromItem(item.data(), &rec);
                std::memcpy(m_vecOut.data(), &rec, sizeof(rec));
                break;
            }
            TSDK_NVRPlatformSetting rec;
            std::memcpy(&rec, m_vecIn.data(), sizeof(rec));
            PlatformToItem(rec, item.data());
            if ((rc = disp->SetSystemParam(1, item.data(), kPlatformItemLen)) != 0) return Fail(rc);
            break;
        }
        case 100: {
            std::vector<uint8_t> item(kGbItemLen, 0);
            if ((rc = disp->GetSystemParam(37, item.data(), kGbItemLen)) != 0) return Fail(rc);
            TSDK_NVRGbCfg rec;
            GbCfgFromItem(item.data(), &rec);
            m_vecOut.assign(reinterpret_cast<uint8_t*>(&rec), reinterpret_cast<uint8_t*>(&rec) + sizeof(rec));
            break;
        }
        case 101: {
            std::vector<uint8_t> item(kGbEncLen, 0);
            if ((rc = disp->GetSystemParam(38, item.data(), kGbEncLen)) != 0) return Fail(rc);
            m_vecOut.resize(kGbEncLen);
            for (size_t i = 0; i < 256; i++) {
                TSDK_NVRGbEncCfg e;
                GbEncFromItem(item.data() + i * sizeof(e), &e);
                std::memcpy(m_vecOut.data() + i * sizeof(e), &e, sizeof(e));
            }
            break;
        }
        case 95: {
            m_vecOut.assign(sizeof(TSDK_EMailServer), 0);
            if ((rc = disp->GetSystemParam(35, m_vecOut.data(), kMailItem35)) != 0) return Fail(rc);
            // The other eight servers: a failed read leaves them zero.
            disp->GetSystemParam(36, m_vecOut.data() + kMailItem35, kMailItem36);
            break;
        }
        case 96:
            if ((rc = disp->SetSystemParam(35, m_vecIn.data(), kMailItem35)) != 0) return Fail(rc);
            disp->SetSystemParam(36, m_vecIn.data() + kMailItem35, kMailItem36);
            break;
        default: return Fail(SDK_ERR_INVALID_PARAM);
    }
    SetState(TASK_DONE);
}

void CTaskNvrConfigItem::DoReadySend() {
    if (m_nState == TASK_DONE && m_pParam && !m_vecOut.empty())
        std::memcpy(reinterpret_cast<void*>(m_pParam), m_vecOut.data(), m_vecOut.size());
}

// ---- the mail-server test

int CTaskCheckEmailServer::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tServer), &m_tServer) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskCheckEmailServer::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = NvrDisp(m_nNvrId);
    if (!disp) {
        SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);
        return;
    }
    int rc = disp->SmtpVerify(&m_tServer, sizeof(m_tServer));
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskCheckEmailServer::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_MAIL_VERIFY_RES || m_nState == TASK_DONE || m_nState == TASK_FAILED)
        return CTaskInfo::OnMessage(rec);
    if (rec.wResult == 0)
        SetState(TASK_DONE);
    else if (rec.wResult == kResultRefused || rec.wResult == NCLIB_ERROR)  // this library posts a NACK as 51
        SetError(static_cast<uint16_t>(rec.dwValue), TASK_FAILED);
    else if (rec.wResult == NCLIB_TIMEOUT)
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    return 1;
}

}  // namespace recsdk
