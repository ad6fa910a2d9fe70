#include "client/app/com_mgr.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "client/app/main_frame.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Keyboard key codes 0..50 -> NVR key codes.
constexpr uint8_t kKeyTable[51] = {
    255, 1,   141, 142, 143, 121, 61,  63,  62,  59,  122, 123, 124, 120, 126, 125, 52,
    57,  2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  14,  28,  129, 130, 131, 132,
    133, 134, 135, 136, 137, 138, 139, 140, 103, 108, 105, 106, 105, 105, 106, 106, 145,
};

enum : uint32_t {
    NVRKEY_UP = 103,
    NVRKEY_DOWN = 108,
    NVRKEY_LEFT = 105,
    NVRKEY_RIGHT = 106,
    NVRKEY_KNOB_A = 134,
    NVRKEY_KNOB_B = 135,
    NVRKEY_ID_MISMATCH = 144,
    NVRKEY_DIR_RELEASE = 145,
    NVRKEY_NONE = 255,
};
enum : uint8_t { MKB_START = 0xA0, MKB_KNOB_A = 51, MKB_KNOB_B = 52, MKB_KNOB_RELEASE = 53 };

// Shared by every keyboard: frames of different keyboards are decoded one at a time.
std::mutex g_decoderLock;
uint32_t g_dwLastDirKey = 0;
uint8_t g_byLastKnob = 0;

uint32_t KeyValue(uint32_t extra, uint32_t monitor, uint32_t code) { return (extra << 24) | (monitor << 16) | code; }

uint32_t MonitorOf(uint8_t b) {
    if (b == 255) return 0;
    if (b == 0xEE) return 255;
    return static_cast<uint32_t>(b) + 1;
}

}  // namespace

void* CComMgr::SerialPortMTTask(void* param) {
    auto* mgr = static_cast<CComMgr*>(param);
    while (!mgr->m_bStop) mgr->RecvMBKData();
    return nullptr;
}

void CComMgr::ResetDecoder() {
    std::lock_guard<std::mutex> lk(g_decoderLock);
    g_dwLastDirKey = 0;
    g_byLastKnob = 0;
}

CComMgr::CComMgr(SERIALHANDLE hCom, uint8_t nvrId, uint16_t insId, const TMkbSerialSettings& settings)
    : m_hCom(hCom), m_tSettings(settings), m_byNvrId(nvrId), m_wInsId(insId) {
    ClearQueue();
    StartTask();
}

CComMgr::~CComMgr() {
    ClearQueue();
    StopTask();
    if (m_hCom != INVALID_SERIALHANDLE) OspSerialClose(m_hCom);
}

void CComMgr::StartTask() {
    m_bStop = false;
    m_hTask = OspTaskCreate(SerialPortMTTask, "SerialPortMTTask", 70, 524288, reinterpret_cast<uintptr_t>(this), 0);
}

// Ends the serial task and waits until it is gone, so that it never runs on a closed port
// or a deleted keyboard. The task looks at the stop flag between its waits for bytes.
void CComMgr::StopTask() {
    if (!m_hTask) return;
    m_bStop = true;
    if (!OspSemTakeByTime(m_hTask, 5000)) {
        OspTaskTerminate(m_hTask);
        OspSemTakeByTime(m_hTask, 5000);
    }
    OspTaskHandleClose(m_hTask);
    m_hTask = nullptr;
}

void CComMgr::ClearQueue() {
    std::lock_guard<std::mutex> lk(m_queueLock);
    m_queue.clear();
}

void CComMgr::Reopen(uint8_t port) {
    ClearQueue();
    StopTask();
    if (m_hCom != INVALID_SERIALHANDLE) OspSerialClose(m_hCom);
    m_hCom = OspSerialOpen(port);
    if (m_hCom != INVALID_SERIALHANDLE) StartTask();
}

void CComMgr::RecvMBKData() {
    if (m_hCom == INVALID_SERIALHANDLE) {
        if (g_bNcLibDebug) NcLogInfo("MBK:RecvMBKData hComDev is NULL.\n");
        OspTaskDelay(100);  // nothing to wait on: do not spin
        return;
    }
    // Waits for bytes in short steps, so that a stop is seen without ending the task by force.
    pollfd pfd{m_hCom, POLLIN, 0};
    const int ready = poll(&pfd, 1, 100);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return;
    uint8_t frame[MKB_FRAME_LEN];
    u32 got = 0;
    if (!OspSerialRead(m_hCom, frame, sizeof frame, &got)) {
        CMainFrame* frameWnd = NcMainFrame();
        if (frameWnd) ::PostMessage(frameWnd->GetHWND(), WM_NC_MKB_READ_ERROR, m_wInsId, 0);
        OspTaskDelay(100);  // the window stops this keyboard; until then read again slowly
        return;
    }
    if (got == MKB_FRAME_LEN) ProcComMKBMsgs(frame);
}

void CComMgr::Queue(int action, uint32_t value) {
    std::lock_guard<std::mutex> lk(m_queueLock);
    m_queue.push_back(TKeyEvent{2, action, value});
}

bool CComMgr::GetKeyEvent(uint8_t body[MKB_REQUEST_LEN], uint32_t* size) {
    TKeyEvent ev;
    {
        std::lock_guard<std::mutex> lk(m_queueLock);
        if (m_queue.empty()) return false;
        ev = m_queue.front();
        m_queue.pop_front();
    }
    std::memset(body, 0, MKB_REQUEST_LEN);
    std::memcpy(body, &ev, sizeof ev);
    if (size) *size = MKB_REQUEST_LEN;
    return true;
}

void CComMgr::ProcComMKBMsgs(const uint8_t b[MKB_FRAME_LEN]) {
    std::lock_guard<std::mutex> lk(g_decoderLock);
    if (b[0] != MKB_START) return;
    uint8_t check = 0;
    for (int i = 0; i < 7; ++i) check ^= b[i];
    if (check != b[7]) {
        NcLogInfo("IAL: 接受到检验失败的码.\n");
        return;
    }
    NcLogInfo(
        "MKB Reviive key info: Buf[0] = %02x, Buf[1] = %02x, Buf[2] = %02x, Buf[3] = %02x, Buf[4] = %02x, "
        "Buf[5] = %02x, Buf[6] = %02x, Buf[7] = %02x\n",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    m_byLastNvrId = b[1];
    if (b[1] != m_byNvrId) {
        const uint32_t value = (static_cast<uint32_t>(b[1]) << 24) | NVRKEY_ID_MISMATCH;
        Queue(KEY_ACTION_DOWN, value);
        Queue(KEY_ACTION_UP, value);
        NcLogInfo("IAL: 接受到监控键盘键码，NVR ID不匹配, nvr id: %d, kb nvr id: %d, kb id:%d.\n", m_byNvrId, b[1],
                  b[2]);
        return;
    }
    const uint32_t m = MonitorOf(b[6]);
    const uint8_t key = b[3];
    if (key == MKB_KNOB_A || key == MKB_KNOB_B) {
        Queue(KEY_ACTION_DOWN, KeyValue(0, m, key == MKB_KNOB_A ? NVRKEY_KNOB_A : NVRKEY_KNOB_B));
        g_byLastKnob = key;
        return;
    }
    if (key == MKB_KNOB_RELEASE) {
        if (g_byLastKnob == MKB_KNOB_A || g_byLastKnob == MKB_KNOB_B)
            Queue(KEY_ACTION_UP, KeyValue(0, m, g_byLastKnob == MKB_KNOB_A ? NVRKEY_KNOB_A : NVRKEY_KNOB_B));
        else
            NcLogError("旋转按钮收到不匹配的回旋消息！\n");
        g_byLastKnob = 0;
        return;
    }
    if (key > MKB_KNOB_RELEASE) return;

    const uint32_t c = kKeyTable[key];
    switch (c) {
        case NVRKEY_UP:
        case NVRKEY_DOWN:
        case NVRKEY_LEFT:
        case NVRKEY_RIGHT: {
            const uint8_t speed = (c == NVRKEY_UP || c == NVRKEY_DOWN) ? b[4] : b[5];
            if (c != g_dwLastDirKey && speed != 0) {
                g_dwLastDirKey = c;
                Queue(KEY_ACTION_DOWN, KeyValue(0x40, m, c));
            }
            if (g_bNcLibDebug) std::printf("key down***** %d \n", static_cast<int>(c));
            g_dwLastDirKey = c;
            Queue(KEY_ACTION_DOWN, KeyValue(speed, m, c));
            return;
        }
        case 141:
        case 142:
        case 143:
            NcLogInfo("ProcComMKBMsgs Sel Enc keyCode = %d, MonitorID = %d, Param = %d\n", static_cast<int>(c),
                      static_cast<int>(m) - 1, b[4]);
            [[fallthrough]];
        case 129:
        case 130:
        case 131:
            Queue(KEY_ACTION_DOWN, KeyValue(b[4], m, c));
            Queue(KEY_ACTION_UP, KeyValue(b[4], m, c));
            return;
        case NVRKEY_DIR_RELEASE:
            Queue(KEY_ACTION_UP, KeyValue(0, m, g_dwLastDirKey));
            if (g_bNcLibDebug)
                std::printf("key up ***** %d key code %d param %d param %d\n", static_cast<int>(g_dwLastDirKey),
                            static_cast<int>(c), b[4], static_cast<int>(m));
            g_dwLastDirKey = 0;
            return;
        case NVRKEY_NONE: return;
        default:
            // A plain key: 0 is a release, any other value a press.
            Queue(b[4] == 0 ? KEY_ACTION_UP : KEY_ACTION_DOWN, KeyValue(0, m, c));
            return;
    }
}
