// The playback tab's view of the client's data centre: the NVRs' record dispatchers, their
// versions, clocks, rights and names, the client's receive addresses of play channels from
// the connection's port table, the NVR's record sender, the connection's account, and the
// record and snapshot folders of the client settings. What only the main window can do
// (tips, message boxes, the low-space question) goes to the hooks it gives.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/playback/playback_tab.h"

class CNcLocalDataCenter;
class CNcNvrData;
class CNCLibData;

struct TPlaybackEnvHooks {
    std::function<void(const std::string&)> fnShowMessage;
    // True when the operator goes on with a download although the record folder is low.
    std::function<bool()> fnAskLowSpace;
    // A yes/no question (text, caption); true for yes.
    std::function<bool(const std::string&, const std::string&)> fnAskQuestion;
    // The text of a result code in the user's language.
    std::function<std::string(uint32_t)> fnResultText;
    // A message box with its own caption (text, caption).
    std::function<void(const std::string&, const std::string&)> fnShowMessageBox;
    // An error box over the main window (caption text 10732, error icon).
    std::function<void(const std::string&)> fnShowErrorBox;
};

class CPlaybackDataCenterEnv : public IPlaybackTabEnv {
public:
    explicit CPlaybackDataCenterEnv(CNcLocalDataCenter* dc, TPlaybackEnvHooks hooks = {})
        : m_pDc(dc), m_tHooks(std::move(hooks)) {}
    ~CPlaybackDataCenterEnv() override;

    INVRRecord* Record(uint8_t nvr) override;
    uint16_t NvrVersion(uint8_t nvr) override;
    int TimeZoneBias(uint8_t nvr) override;
    bool CheckChnRight(uint8_t nvr, uint8_t chnType, uint8_t chn) override;
    bool HasChnRight(uint8_t nvr, uint8_t chnType, uint8_t chn) override;
    bool PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) override;
    void ShowMessage(const std::string& text) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    bool DownloadNvr(uint8_t nvr, uint8_t chnType, uint8_t chn, TDownloadNvr* out) override;
    // The record sender's port is learnt once per connection of the NVR, on a thread of its own.
    bool DownloadNvrKnown(uint8_t nvr, std::function<void()> whenKnown) override;
    bool NvrAccount(uint8_t nvr, std::string* user, std::string* password) override;
    std::string RecPath() override;
    bool AskLowSpace() override;
    bool AutoDownloadOn() override;
    void AddRecAutoDownload(uint8_t nvr, uint8_t dev, uint32_t start, uint32_t end, uint32_t finished) override;
    std::string ResultText(uint32_t code) override;
    bool AskQuestion(const std::string& text, const std::string& caption) override;
    std::string PicPath() override;
    std::string CameraName(uint8_t nvr, uint8_t chnType, uint8_t chn) override;
    std::string NvrName(uint8_t nvr) override;
    // The login user's NVR right, refused with the right's own box.
    bool CheckNvrRight(uint8_t nvr, uint16_t right) override;
    void ShowErrorBox(const std::string& text) override;
    bool CropMargins(uint8_t nvr, int out[4]) override;

private:
    CNcNvrData* Nvr(uint8_t nvr) const;
    CNCLibData* Lib(uint8_t nvr) const;
    // The NVR's answer (two awaited requests); the learnt one while the connection lasts.
    uint16_t AskSenderPort(uint8_t nvr, uint16_t connPort, bool* answered) const;
    uint16_t SenderPort(uint8_t nvr, uint16_t connPort);
    // Which connection of the NVR the learnt port belongs to (0: none).
    uint64_t ConnectionKey(uint8_t nvr, uint16_t* connPort) const;

    CNcLocalDataCenter* m_pDc;
    TPlaybackEnvHooks m_tHooks;
    struct TSenderPort {
        uint64_t qwConn = 0;
        uint16_t wPort = 0;
    };
    std::mutex m_portLock;
    std::map<uint8_t, TSenderPort> m_mapSenderPort;
    // The lookup of each NVR: under way (with whom to tell) or ended and not yet joined.
    struct TAsking {
        std::thread cThread;
        bool bDone = false;
        std::vector<std::function<void()>> vecWhenKnown;
    };
    std::map<uint8_t, TAsking> m_mapAsking;
};

// The environment the main window gives its playback tab.
std::unique_ptr<IPlaybackTabEnv> CreatePlaybackTabEnv(CNcLocalDataCenter* dc, TPlaybackEnvHooks hooks = {});
