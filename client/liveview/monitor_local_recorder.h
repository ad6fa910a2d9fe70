// CMonitorLoaclRecoder: one recorder of the recorder library that receives a pane's
// forwarded stream on loopback and writes it to an ASF file. Every pane play window owns
// one; at most 16 record at once over the whole client.
#pragma once

#include <cstdint>
#include <string>

enum : int {
    RET_LOCALREC_SUCCESS = 0,
    RET_LOCALREC_ERR_RECORDER = 3,
    RET_LOCALREC_ERR_PATH = 4,
    RET_LOCALREC_ERR_ADDR = 6,
};

class CMonitorLoaclRecoder {
public:
    CMonitorLoaclRecoder() = default;
    ~CMonitorLoaclRecoder();
    CMonitorLoaclRecoder(const CMonitorLoaclRecoder&) = delete;
    CMonitorLoaclRecoder& operator=(const CMonitorLoaclRecoder&) = delete;

    // Starts a recorder on ip:port (video at port + 4, audio at port + 6). The state callback
    // reaches `pane` (a global pane number, -1 none) through the handler set below.
    int StartRec(const std::string& folder, const std::string& name, uint32_t ip, uint16_t port, int pane, bool large,
                 uint32_t startTime);
    void StopRec();
    int SetParam(uint32_t ip, uint16_t port, const std::string& folder);
    bool IsRecording() const { return m_bRecording != 0; }
    int RecorderId() const { return m_nRecorderId; }
    const std::string& Folder() const { return m_strFolder; }

    // Recording recorders in the process.
    static int RunningCount();
    // A running recorder writes this file, or the file exists.
    static bool IsNameInUse(const std::string& folder, const std::string& name);
    // Where the recorder thread's states go: (pane, state, reason, recorder id).
    using TStateHandler = void (*)(int pane, uint32_t state, uint16_t reason, uint32_t recorderId);
    static void SetStateHandler(TStateHandler handler);
    // What the recorder's thread hands on for a pane: the states that matter (2 stopped,
    // 8 time error, 9 file switch) as a record naming the pane by its global number, for the
    // main window's queue (message 6064); the UI thread then looks the pane up.
    static void PostPaneStatesTo(void (*post)(const struct TPaneRecorderState& state));
    static void DeliverState(int pane, uint32_t state, uint16_t reason, uint32_t recorderId);
    static bool IsPostedState(uint32_t state);

private:
    static void StateCallBack(uint32_t recorderId, uint32_t state, void* data, uint32_t length, uint32_t context);

    int m_nRecorderId = -1;
    int m_bRecording = 0;
    std::string m_strFolder = "C:/NVR Record";
    uint32_t m_dwIp = 0;
    uint16_t m_wPort = 0;
    std::string m_strFile;  // folder/name while recording
};
