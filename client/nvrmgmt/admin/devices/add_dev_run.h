// The adding run of the add-device window: the ticked devices of the search result go to
// the NVR one after another, each after the reply to the one before and a pause. The page
// carries out what the run asks of the NVR, its login dialogs and the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"

// Window timers of the run: the pause before the next device and the wait for a reply.
constexpr int ID_TIMER_ADD_NEXT = 200;
constexpr int ID_TIMER_ADD_TIMEOUT = 300;
constexpr int kAddPauseMs = 1500;
constexpr int kAddReplyWaitMs = 40000;

// Results of WM_NCLIB_ADD_WOK_DVS_RES and the refusal code that has its own text.
constexpr uint16_t kAddResAdded = 0;
constexpr uint16_t kAddResTimeout = 1;
constexpr uint16_t kAddResRefused = 51;
constexpr uint32_t kAddCodeOwnText = 43011;

enum EAddDevRunText : int {
    kAddTxtCodeOnly = 0,  // the code's own text alone
    kAddTxtNoReply = 10071,
    kAddTxtRefusedAs = 10086,
};

struct TOnvifLogin {
    std::string strUser;
    std::string strPwd;
    bool bSamePwd = false;  // the login serves the rest of the run
};

// The type names of the devices that go by their own requests.
constexpr char kTypeNameVtcp[] = "Zized ED-200 ezovov";
constexpr char kTypeNameRtsp[] = "RTSP";

class IAddDevRunHost {
public:
    virtual ~IAddDevRunHost() = default;
    // The ONVIF login of a device; false when the operator cancelled.
    virtual bool AskOnvifLogin(const TDevInfo& dev, TOnvifLogin* login) = 0;
    // Whether a device of unknown kind is a decoder; false when the operator cancelled.
    virtual bool AskKind(const TDevInfo& dev, bool* decoder) = 0;
    // The address of a found RTSP source; false when the operator cancelled.
    virtual bool AskRtspUrl(const TDevInfo& dev, std::string* url) = 0;
    // The request for one device, with the login for an ONVIF device; true when it went out.
    virtual bool SendAdd(const TDevInfo& dev, const TOnvifLogin* login) = 0;
    // The requests of a VTCP device and of an RTSP source, answered as the second kind of
    // reply; true when they went out.
    virtual bool SendVtcp(const TDevInfo& dev) = 0;
    virtual bool SendRtsp(const TDevInfo& dev, const std::string& url) = 0;
    virtual void Tell(int text, uint32_t code) = 0;
    virtual void SetTimer(int id, int ms) = 0;
    virtual void KillTimer(int id) = 0;
    virtual void Lock(bool locked) = 0;
};

struct TAddRunRow {
    TDevInfo tDev;
    bool bChecked = false;
};

class CAddDevRun {
public:
    explicit CAddDevRun(IAddDevRunHost& host) : m_host(host) {}

    // The add button: starts a run, or ends the one under way.
    void OnBtnAddDvs();
    void OnNvrAddDvsRes(uint16_t result, uint32_t code);
    // The reply to a VTCP or RTSP add; the run acts on it only while it waits for one.
    void OnNvrAddDvsRes30(uint16_t result, uint32_t code);
    // The first ticked row leaves the list: its device is now on the NVR.
    void DelAddedDev();
    void OnTimer(int id);

    std::vector<TAddRunRow> m_vecRows;
    bool m_bAdding = false;
    bool m_bWaitReply = false;
    bool m_bTimeoutArmed = false;
    bool m_bKeepOnvifAuth = false;
    TOnvifLogin m_tOnvifLogin;

private:
    bool AddNext();
    bool AddNextOf(TDevInfo dev);
    // A dialog of the run asked while the reply wait, when armed, is held.
    template <class Ask>
    bool AskHoldingWait(Ask ask);
    void StopQuietly();

    int FindFirstCheckDev() const;

    IAddDevRunHost& m_host;
};
