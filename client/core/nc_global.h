// The client's one application object: the shared port manager and this process's media
// receive range, the profile, and the user switches of "dovivo.ini" that every window reads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/core/nc_data_profile.h"
#include "client/core/port_manager.h"
#include "compat/win32/win32_types.h"

class CWndBase;

class CComboUI;
class INCLibData;

class CNcGlobal {
public:
    // The profile at the given path (default: "dovivo.ini" in the Windows directory) and the
    // named shared port table.
    explicit CNcGlobal(const std::string& profilePath = {}, std::string portTable = "norvale_portmanager");
    ~CNcGlobal();
    CNcGlobal(const CNcGlobal&) = delete;
    CNcGlobal& operator=(const CNcGlobal&) = delete;

    CNcPortManager& PortManager() { return *m_pPorts; }
    CNcDataProfile* Profile() const { return m_pProfile.get(); }
    // Sets the four receive range fields from the first port of the range.
    void SetRcvPortRange(uint16_t base);

    bool GetDirectDraw();
    void SetDirectDraw(bool on);
    bool GetSoundMix() const { return Int("Set", "SoundMix", 0) == 1; }
    void SetSoundMix(bool on) const { Switch("Set", "SoundMix", on); }
    bool GetSingleProcess() const { return Int("Set", "SingleProcess", 0) == 1; }
    void SetSingleProcess(bool on) const { Switch("Set", "SingleProcess", on); }
    bool GetBrowsePage() const { return Int("Set", "BrowsePage", 0) != 0; }
    void SetBrowsePage(bool on) const { Switch("Set", "BrowsePage", on); }
    bool GetAutoDbClickSwitch() const { return Int("Set", "AutoDbClickSwitch", 0) != 0; }
    void SetAutoDbClickSwitch(bool on) const { Switch("Set", "AutoDbClickSwitch", on); }
    int GetStreamSelect() const { return Int("Set", "StreamSelect", 0); }
    void SetStreamSelect(int v) const { m_pProfile->SetInt("StreamSelect", "Set", v); }
    bool GetAudioClose() const { return Int("AUDIO", "IsClose", 0) != 0; }
    void SetAudioClose(bool on) const { Switch("AUDIO", "IsClose", on); }
    bool GetAlarmLinkage() const { return Int("Set", "IsAlarmLinkage", 1) == 1; }
    void SetAlarmLinkage(bool on) const { Switch("set", "IsAlarmLinkage", on); }
    bool GetAlarmLinkageAudio() const { return Int("Set", "IsAlarmLinkageAudio", 1) == 1 && GetAlarmLinkage(); }
    void SetAlarmLinkageAudio(bool on) const { Switch("set", "IsAlarmLinkageAudio", on); }
    int GetDevSortType() const { return Int("Sort", "DevSortType", 0); }
    bool SetDevSortType(int v) const;
    std::string GetAlarmAudioFile() const;
    // The domain of the dynamic-DNS service whose NVRs the device tree connects after a short
    // delay ("DdnsDomain" in section "Set", default kDefaultDdnsDomain).
    std::string GetDdnsDomain() const;
    // The host of the dynamic-DNS service's web look-up ("DynPointHost" in section "Set",
    // default kDefaultDynPointHost).
    std::string GetDynPointHost() const;

    // Edition switches of "cfg.ini" in the program's folder, section "stream".
    static bool IsSpecialEdition();
    static bool IsWhiteBrand();
    static bool IsCustomerEdition();
    // The text of an NVR result code in the user's language.
    std::string GetTxtResource(uint32_t code) const;

    // The program's modal message box: bound to an NVR instance (255 for none), optionally
    // closing when the watched NVR disconnects, text in red when emphasised. Returns the id of
    // the button that closed it. The rectangle form is never bound and is centred in the
    // rectangle; with `single` set it returns 2 at once while another such box is up.
    int NvrMessageBox(HWND parent, uint8_t ins, const std::string& text, const std::string& caption, uint32_t style,
                      bool closeOnDisc, int watchIns, bool emphasis);
    int NvrMessageBox(bool closeOnDisc, HWND parent, const std::string& text, const std::string& caption,
                      uint32_t style, int watchIns, bool emphasis, bool single, int left, int top, int right,
                      int bottom);

    // Closes with 7 the box up at the moment that was opened to close when its watched NVR
    // disconnects, when that NVR is this one.
    static void CloseAutoCloseMsgBox(uint16_t ins);

    // Writes "\n" + message (and the system's text of the last error) to the share log;
    // false for a message longer than 4094 characters.
    static bool FormatSysError(const char* message, bool withSystemText);
    // Logs the memory state; false when less than 100 MB of address space or 50 MB of memory
    // is available, or the memory load is above 95 percent (panes then open no view).
    static bool LogMemoryStatus();
    struct TMemoryStatus {
        double availVirtual;  // bytes
        double availPhys;     // bytes
        int memoryLoad;       // percent
    };
    static bool MemoryStatusOk(const TMemoryStatus& s);
    // "%.2d %s" of the channel number (byte 62) and name (from byte 26) of a channel record.
    static std::string GetChnDisplayName(const uint8_t* channelRecord);
    // The channel's own name (from byte 26, at most 33 bytes) of a channel record.
    static std::string GetChnName(const uint8_t* channelRecord);
    // Address checks of the settings pages: kind 1 host, 2 unicast, 3 multicast, 5 mask. On
    // failure the language text is copied into `text` (255 bytes) and `firstField`, when
    // given, gets its corrected first octet.
    static bool CheckIpAddress(int kind, char* text, uint32_t hostOrderAddr, int* firstField);

    // Drops one trailing separator; true when the folder exists or was made (one level only).
    static bool CreateDir(const char* path);
    // Creates every folder of the path that does not exist yet; true when the whole path is a
    // folder afterwards.
    static bool CreateDirs(const char* path);

    // Stores the enable state of every top-level window of the process, from the top of the
    // Z order; the message box restores them from the map when it closes.
    void SaveProcessWindowStates(DWORD processId);
    // Fills a channel list with the NVR's encoder channels ("%.2d %s", "(offline text)" for
    // a device that is not online), tag (11 << 24) | (instance << 16) | (device << 8) |
    // channel, and selects the first channel 0 (else the first item). Returns the number of
    // items added; the second form takes the NVR's cache directly.
    int FillChnCombo(CComboUI* list, uint8_t ins, bool clear);
    static int FillChnCombo(CComboUI* list, uint8_t ins, INCLibData* lib, bool clear);
    // Page browsing of the live view: with `on`, the extra monitor windows close first.
    void ApplyBrowsePage(bool on);
    // The model name of an NVR device type code; "UNKNOWN" for codes of no model.
    static std::string GetNvrModelName(int typeCode);

    uint16_t m_wRcvPortBase = 0;
    uint16_t m_wRcvPortEnd = 0;
    uint16_t m_wRcvPortMid = 0;
    uint16_t m_wRcvPortLast = 0;
    void* m_pMainFrame = nullptr;
    uint32_t m_dwLastBrowseTick = 0;
    uint8_t m_bDirectDraw = 0;
    std::map<HWND, BOOL> m_mapWndEnabled;
    // What ApplyBrowsePage asks of the windows above the core: close the monitor windows
    // besides the main window, and switch the live page's browsing; the main window, which
    // keeps the list of monitor windows, sets them.
    std::function<void()> m_fnCloseExtraMonitorWnds;
    std::function<void(bool)> m_fnSetBrowsePageMode;
    // Where message boxes are centred: the main window, its web mode (started for one NVR by
    // its web address) and whether a window is one of the monitor windows.
    HWND m_hMainWnd = nullptr;
    bool m_bWebMode = false;
    std::function<bool(HWND)> m_fnIsMonitorWnd;
    // The live-view play window whose voice call the call-volume window showed last (set by
    // the panes, cleared when that window goes; not owned): the call's result boxes show
    // over it.
    CWndBase* m_pCallPanePlay = nullptr;

private:
    int Int(const char* section, const char* key, int dflt) const;
    void Switch(const char* section, const char* key, bool on) const;

    std::unique_ptr<CNcDataProfile> m_pProfile;
    std::unique_ptr<CNcPortManager> m_pPorts;
};

extern CNcGlobal* g_pNcGlobal;

extern const char kDefaultDdnsDomain[];
extern const char kDefaultDynPointHost[];
