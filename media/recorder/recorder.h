// One recorder of the library's table: up to three stream receivers and one writer; it turns
// the RP* calls into receiver set-up and writer commands and the writer's notifications into
// the caller's state and file callbacks.
#pragma once

#include <memory>
#include <mutex>

#include "media/recorder/rec_asf.h"
#include "media/recorder/rp_types.h"
#include "media/transport/media_rcv.h"

class CRecorder {
public:
    explicit CRecorder(u32 id) : m_dwRecorderID(id) {}
    ~CRecorder();

    u16 Create();
    u16 SetNetRcvParam(const TRecNetRcvParam* param);
    u16 SetRSParam(const TRecRSParam* param);
    // The only sender stream `index` accepts: RTP from the address and port, RTCP from the
    // port above it (port 0: any port of the address; address 0: any sender).
    u16 SetNetSender(u8 index, TNetAddr sender);
    u16 SetRecStateCallback(PFRECSTATECB callback, u32 context);
    u16 SetRecFileLength(u32 mib, u32 keyFrame);
    u16 StartRec(const TRecStartParam* param);
    u16 StopRec(bool lock = true);
    u16 StopPreRec(bool lock = true);
    u16 Release();
    u16 StopNetRcvOnError();
    bool InUse() const { return !m_bFree; }
    CRecAsf* Writer() const { return m_pcAsf.get(); }
    const TRecNetRcvParam& NetParam() const { return m_tNetParam; }
    CVxvMediaRcv* Receiver(u8 i) { return i < 3 ? m_apcRcv[i].get() : nullptr; }
    // The frame path of receiver i (also the entry of callers that receive the streams themselves).
    static void NetFrameRcvProc(TFrameHdr* frame, uintptr_t context);
    u16 InputFrame(u8 streamIdx, const TFrameHdr* frame);

private:
    static void RecCallbackProcess(u32 code, void* data, u32 length, void* context);
    u16 StopReceivers(bool checkResults);
    u16 ReleaseLocked();
    void ApplySender(u8 index);

    std::recursive_mutex m_lock;
    PFRECSTATECB m_pfStateCB = nullptr;
    u32 m_dwStateContext = 0;
    std::unique_ptr<CRecAsf> m_pcAsf;
    std::unique_ptr<CVxvMediaRcv> m_apcRcv[3];
    TRecStartParam m_tStartParam{};
    TRecNetRcvParam m_tNetParam{};
    bool m_bNetParamKept = false;
    const u32 m_dwRecorderID;
    bool m_bFree = true;
    bool m_bReleased = false;
    struct TRcvContext {
        u8 index;
        CRecorder* recorder;
    } m_atContext[3] = {};
    TRecRSParam m_tRSParam{};
    bool m_bRSSet = false;
    TNetAddr m_atSender[3] = {};
};
