// CMonitorWndEncChnRollVisit: the channel-roll window of one pane. The left list holds the
// channel-roll schemes of the data centre, the right list the streams of the selected scheme;
// streams come in by dropping devices or cameras from a device tree, go out one by one or all
// at once, and "Start" and "Stop" run the pane's roll of the selected scheme.
// CMonitorWndECRNewScheme is its name dialog for a new scheme.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/nc_local_data_center.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/dialog_base.h"

class CMonitorBodyPaneUI;
class CMultiItemTypeListUI;
class CMonitorWndEncChnRollVisit;
class CMonitorWndECRNewScheme;

// A device of an NVR as a drop of the whole NVR lists it.
struct TRollDevice {
    uint8_t dev = 0;
    bool hasEncChn = false;  // the cache has an encoder channel record for it
    uint8_t firstChn = 0;    // that record's channel index
    bool online = false;
    bool minor = false;  // the device offers a minor stream
};

// What the window asks of the monitor window that opened it: the NVRs and their caches, the
// panes of every monitor window, and the message box.
class IChnRollHost {
public:
    virtual ~IChnRollHost() = default;
    // The NVR of a local id: its name and connection state; false when it is not known.
    virtual bool NvrByLocalId(uint8_t localId, std::string* name, int* state, uint16_t* ins) = 0;
    // The NVR of an instance (a dragged camera): its local id; false when it is not known.
    virtual bool LocalIdOfIns(uint16_t ins, uint8_t* localId) = 0;
    // The channel's name from the NVR's cache; false when the cache has no record of it.
    virtual bool ChannelName(uint16_t ins, uint8_t dev, uint8_t chn, std::string* name) = 0;
    virtual bool DeviceOnline(uint16_t ins, uint8_t dev) = 0;
    // The device's first encoder channel; false when the cache has none. `minor`: the device
    // offers a minor stream.
    virtual bool FirstEncChn(uint16_t ins, uint8_t dev, uint8_t* chn, bool* minor) = 0;
    // The devices of a dragged NVR in cache order, with its local id; false for no NVR.
    virtual bool NvrDevices(uintptr_t nvr, uint8_t* localId, std::vector<TRollDevice>* out) = 0;
    // The id of the scheme that global pane 0..63 rolls (0: none), and that pane in the
    // monitor window that shows it.
    virtual uint8_t PaneCycle(int pane) = 0;
    virtual CMonitorBodyPaneUI* PaneOfGlobalIndex(int pane) = 0;
    // The client's message box over `over`, all NVRs, caption 168; the button pressed.
    virtual int MessageBox(HWND over, const std::string& text, UINT style) = 0;
    virtual void OnChnRollWndGone(CMonitorWndEncChnRollVisit* wnd) = 0;
};

// A camera dropped on a roll or group list (value: instance << 16 | device << 8 | channel),
// checked as both windows check it: its NVR known to the host, room left in the list (else
// language text 199 is told), a first encoder channel of the device (else text 200). False
// when it is not to be added; `minor`: the device offers a minor stream.
struct TDroppedCamera {
    uint8_t localId = 0, dev = 0, chn = 0;
    bool minor = false;
};
bool TakeDroppedCamera(IChnRollHost* host, uintptr_t value, bool listFull, const std::function<void(const char*)>& info,
                       TDroppedCamera* out);

// The scheme was changed and not yet saved (kept per scheme id for the process).
bool IsCycleModified(uint8_t id);
void SetCycleModified(uint8_t id, bool modified);

class CMonitorWndEncChnRollVisit : public CDialogBase, public IMDLDropWnd {
public:
    CMonitorWndEncChnRollVisit(IChnRollHost* host, CNcLocalDataCenter* center) : m_pHost(host), m_pCenter(center) {}
    const char* GetWindowClassName() const override { return "MonitorWndEncChnRollVisit"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinChnRollVisit>(); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    void Notify(TNotifyUI& msg) override;

    void SetPane(CMonitorBodyPaneUI* pane) { m_pPane = pane; }
    CMonitorBodyPaneUI* Pane() const { return m_pPane; }

    void OnWindowInit();
    void SelectScheme(int index);
    void OnIntervalChanged();
    void OnStart();
    void OnStop();
    void OnClearStreams();
    void OnStreamRowCommand(CControlUI* sender, const std::string& command);
    void OnSchemeRowCommand(CControlUI* sender, const std::string& command);
    void ShowNewDialog();
    void AddScheme(const std::string& name);
    // A drag that ended over this window; true when it was taken.
    bool OnDrop(const char* tag, uint32_t type, uintptr_t value);
    bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT) override {
        return OnDrop(text, type, payload);
    }
    // The stream list asks for its texts again (language change).
    void ReloadStreamTexts();
    void OnNewDialogGone() { m_pNewDlg = nullptr; }

    CMultiItemTypeListUI* SchemeList() const { return m_pSchemeList; }
    CMultiItemTypeListUI* StreamList() const { return m_pStreamList; }
    CMonitorWndECRNewScheme* NewDialog() const { return m_pNewDlg; }
    int DwellTime() const { return m_nDwell; }
    CNcLocalDataCenter* Center() const { return m_pCenter; }
    int Box(const std::string& text, UINT style);
    int Info(const char* text);

private:
    TCycleInfo* SelectedScheme(CControlUI** row = nullptr);
    TCycleInfo* SchemeOfRow(CControlUI* row);
    std::string EntryText(uint32_t entry);
    bool AddStream(uint32_t entry);
    void MarkModified(CControlUI* row, TCycleInfo* c);
    bool SaveScheme(CControlUI* row, TCycleInfo* c);
    void ShowStart(bool start);
    void ListSchemes(bool reload);
    bool IsListedId(uint8_t id) const;
    uint8_t RolledBy(CMonitorBodyPaneUI* pane);

    IChnRollHost* m_pHost;
    CMDLDropRegistration m_drop;
    CNcLocalDataCenter* m_pCenter;
    TCycleInfo* m_apSchemes[64] = {};
    int m_nSchemes = 0;
    int m_nDwell = 30;
    CMonitorBodyPaneUI* m_pPane = nullptr;
    CMultiItemTypeListUI* m_pSchemeList = nullptr;
    CMultiItemTypeListUI* m_pStreamList = nullptr;
    CControlUI* m_pNew = nullptr;
    CControlUI* m_pClear = nullptr;
    CControlUI* m_pStart = nullptr;
    CControlUI* m_pStop = nullptr;
    CControlUI* m_pClose = nullptr;
    CControlUI* m_pInterval = nullptr;
    CMonitorWndECRNewScheme* m_pNewDlg = nullptr;
};

class CMonitorWndECRNewScheme : public CDialogBase {
public:
    explicit CMonitorWndECRNewScheme(CMonitorWndEncChnRollVisit* owner) : m_pOwner(owner) {}
    const char* GetWindowClassName() const override { return "MonitorWndECRNewScheme"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinChnRollNewScheme>(); }
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    void OnOk();
    void ForgetOwner() { m_pOwner = nullptr; }

private:
    CMonitorWndEncChnRollVisit* m_pOwner;
    CNcLocalDataCenter* Center();
};

// The name entered in the last new-scheme dialog.
std::string& ChnRollSchemeName();
