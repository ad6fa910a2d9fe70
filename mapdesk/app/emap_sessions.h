// The viewer's NVR sessions through the browser control: log an NVR of the tree in or out,
// read its GPS capability table and device list, poll one logged-in NVR per second, and place
// a device on the map page.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compat/com/dispatch.h"
#include "mapdesk/app/emap_texts.h"

namespace mapdesk {

constexpr int kLoginNone = 0, kLoginDone = 4;
// Language strings of the sessions' messages.
constexpr int kStrNoGpsInfo = 42001;

struct TEmapDevice {
    int nId = 0;
    int nOnline = 0;
    std::string strName, strIp;
    uint8_t byGps = 0;  // its entry of the GPS capability table
};

// The fields of a tree NVR the sessions use. The password is not among them: it is read
// from the local database for the login call only.
struct TEmapNvr {
    std::string strAddress;
    int nPort = 0;
    std::string strUser;
    int nId = 0;  // the control's NVR id once logged in
    int nLoginState = kLoginNone;
    std::vector<TEmapDevice> devices;
    std::set<int> placed;  // devices whose icon was created
};

// The control's methods by number, with a text or a number; the reply text, "" when the
// call failed.
struct TEmapControl {
    std::function<std::string(DISPID method, const std::string& text)> callText;
    std::function<std::string(DISPID method, int number)> callNumber;
};

// One poll of an NVR: its device list with the GPS capability table applied, when both
// could be read.
struct TEmapPollResult {
    int nNvrId = 0;
    bool bRead = false;
    std::vector<TEmapDevice> devices;
};

struct TEmapSessionEnv {
    TEmapControl control;
    // Hands the poll's reading of an NVR to another thread, whose result comes back through
    // `OnPollResult`; false when it cannot start. Without it the poll reads on this thread.
    std::function<bool(int nvrId)> startPoll;
    std::function<std::string(const TEmapNvr&)> password;  // the stored password, decrypted
    std::function<TEmapNvr*(int nvrId)> findNvr;           // a logged-in NVR by its id
    std::function<void(TEmapNvr&, const std::vector<TEmapDevice>&)> fillDevices, refreshDevices;
    std::function<void(TEmapNvr&)> resetNvr;  // the tree's reset of the NVR
    std::function<bool(const char* function, const std::string& text)> callPage;
    std::function<void(int number)> message;  // a box with the text of a string number
};

class CEmapSessions {
public:
    explicit CEmapSessions(TEmapSessionEnv env) : m_env(std::move(env)) {}

    void ToggleNvrConnection(TEmapNvr& nvr);
    // Polls the next NVR of the list whose last poll is not still out.
    void PollNextNvr();
    // A poll's reading has come back: the NVR's devices are refreshed if it is still polled.
    void OnPollResult(const TEmapPollResult& result);
    bool IsPollOut(int nvrId) const { return m_setPollOut.count(nvrId) != 0; }
    void PlaceDeviceOnMap(int nvrId, int devId);
    // The NVR left the viewer (logout, lost link): it is polled no more.
    void ForgetNvr(int nvrId);
    const std::vector<int>& PollList() const { return m_vecPoll; }

private:
    void Login(TEmapNvr& nvr);
    void Logout(TEmapNvr& nvr);

    TEmapSessionEnv m_env;
    std::vector<int> m_vecPoll;
    size_t m_nCursor = 0;
    std::set<int> m_setPollOut;
};

// The reply's "retCode" in *retCode when the reply could be read (false otherwise); the
// table is cleared and, for 0, filled from "allDevGps".
bool EmapReadGpsCapability(const TEmapControl& control, int nvrId, uint8_t (&table)[kGpsCapabilityEntries],
                           int* retCode);
bool EmapReadDeviceList(const TEmapControl& control, int nvrId, const uint8_t (&table)[kGpsCapabilityEntries],
                        std::vector<TEmapDevice>* out);
// The poll's reading of one NVR; it may run on any thread whose control calls are safe there.
TEmapPollResult EmapReadPoll(const TEmapControl& control, int nvrId);

// The text a message box shows for a string number: its text, or the number itself when the
// tables have no text for it.
std::string EmapMessageText(int number, const std::string& text);

}  // namespace mapdesk
