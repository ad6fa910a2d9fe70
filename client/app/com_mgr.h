// A serial control keyboard on one COM port: its serial task reads 8-byte frames, turns
// them into key events in the NVR's key codes and queues them for the keyboard thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/osp/osp.h"

// A key event: the start of the 256-byte keyboard request body.
struct TKeyEvent {
    int32_t nType;     // always 2
    int32_t nAction;   // 1 down, 2 up
    uint32_t dwValue;  // bits 0-15 NVR key code, 16-23 monitor, 24-31 extra byte
};
static_assert(sizeof(TKeyEvent) == 12, "key event layout");

constexpr int MKB_FRAME_LEN = 8;
constexpr uint32_t MKB_REQUEST_LEN = 256;
constexpr int KEY_ACTION_DOWN = 1;
constexpr int KEY_ACTION_UP = 2;

// The serial settings the keyboard page hands over, kept for information.
struct TMkbSerialSettings {
    uint32_t dwBaudRate = 0;
    uint8_t byDataBits = 0, byParity = 0, byStopBits = 0;
};

class CComMgr {
public:
    CComMgr(SERIALHANDLE hCom, uint8_t nvrId, uint16_t insId, const TMkbSerialSettings& settings);
    ~CComMgr();
    CComMgr(const CComMgr&) = delete;
    CComMgr& operator=(const CComMgr&) = delete;

    // Closes the port and opens "COM<port>" again; without a port the keyboard stays idle.
    void Reopen(uint8_t port);
    // Reads and handles one frame (the body of the serial task).
    void RecvMBKData();
    // Decodes one frame into queued events.
    void ProcComMKBMsgs(const uint8_t frame[MKB_FRAME_LEN]);
    // Takes the oldest event as a request body of *size (256) bytes; false when none.
    bool GetKeyEvent(uint8_t body[MKB_REQUEST_LEN], uint32_t* size);

    uint16_t InsId() const { return m_wInsId; }
    const TMkbSerialSettings& Settings() const { return m_tSettings; }
    uint8_t LastNvrId() const { return m_byLastNvrId; }
    bool HasPort() const { return m_hCom != INVALID_SERIALHANDLE; }

    // The decoder state shared by all keyboards (tests start from a clean one).
    static void ResetDecoder();

private:
    static void* SerialPortMTTask(void* param);
    void StartTask();
    void StopTask();
    void ClearQueue();
    void Queue(int action, uint32_t value);

    SERIALHANDLE m_hCom;
    TMkbSerialSettings m_tSettings;
    TASKHANDLE m_hTask = nullptr;
    std::atomic<bool> m_bStop{false};
    std::mutex m_queueLock;
    std::deque<TKeyEvent> m_queue;
    uint8_t m_byNvrId;
    uint16_t m_wInsId;
    uint8_t m_byLastNvrId = 0;
};
