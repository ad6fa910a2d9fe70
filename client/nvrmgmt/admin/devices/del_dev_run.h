// The deletion run of the device deletion page: the checked devices go one after another,
// one delete request, the wait for its reply, then a pause before the next request. The
// page gives the run its rows and carries out what the run asks of the NVR and the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Window timers of the run and the reply wait.
constexpr int ID_TIMER_DEL_DEVICE = 1;
constexpr int ID_TIMER_DEL_TIMEOUT = 2;
constexpr int kDelReplyWaitMs = 40000;

// Results of WM_NCLIB_DEL_DEV_RES and the refusal code of a device the NVR's
// record-restore policy still uses.
constexpr uint16_t kDelResDeleted = 0;
constexpr uint16_t kDelResTimeout = 1;
constexpr uint16_t kDelResRefused = 51;
constexpr uint32_t kDelCodeRestorePolicy = 55004;

// Language texts of the run.
enum EDelDevRunText : int {
    kDelTxtDecoderInUse = 10080,
    kDelTxtRestorePolicy = 10081,
    kDelTxtRefused = 10082,
    kDelTxtConfirm = 10083,
    kDelTxtNoReply = 10085,
};

enum EDelSend : int {
    kDelSent,     // the request is out
    kDelGone,     // the NVR no longer holds the device
    kDelNotSent,  // not connected, or another waited request is outstanding
};

class IDelDevRunHost {
public:
    virtual ~IDelDevRunHost() = default;
    virtual EDelSend SendDelete(uint8_t devId) = 0;
    virtual bool DecoderInUse(uint8_t devId) = 0;
    // Turns the NVR's record-restore switch off; false when the NVR is too old or the
    // write failed.
    virtual bool ClearRestoreSwitch() = 0;
    virtual bool Ask(int text) = 0;
    virtual void Tell(int text, uint32_t code) = 0;
    virtual void SetTimer(int id, int ms) = 0;
    virtual void KillTimer(int id) = 0;
    // The list and its buttons locked during a run; unlocked with the rows left.
    virtual void Lock(bool locked) = 0;
};

struct TDelRunRow {
    uint8_t byDevId = 0;
    bool bChecked = false;
};

class CDelDevRun {
public:
    CDelDevRun(IDelDevRunHost& host, int interval) : m_host(host), m_nDelInterval(interval) {}

    // The pause between two deletions, which depends on the NVR's type.
    void SetInterval(int ms) { m_nDelInterval = ms; }
    void Start();
    void OnNvrDelDvsRes(uint16_t result, uint32_t code);
    void OnTimer(int id);

    std::vector<TDelRunRow> m_vecRows;
    bool m_bIsRemoving = false;
    bool m_bBusy = false;

private:
    void DeleteNext();
    void EndRemoving();
    int FindFirstCheckDev() const;
    void RemoveFirstChecked();
    size_t CheckedCount() const;

    IDelDevRunHost& m_host;
    int m_nDelInterval;
};
