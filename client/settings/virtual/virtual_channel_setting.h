// CVirtualChannelSetting: the NVR's virtual channel. It reads the configuration, lets the
// operator switch the channel on or off, choose a mosaic of front-end channels in one of the
// screen styles or zero encoding, edit the encoding, write the configuration back and open
// the pixel mosaic editor. Everything it asks of the NVR and the client goes through its
// owner interface. It deletes itself when its native window is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/settings/virtual/virtual_chn_records.h"
#include "client/settings/virtual/video_drag_model.h"
#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

class CScreenStyleUI;
class CComboUI;
class CNcLocalDataCenter;
class CVideoPixelMosaic;
struct TKindWriter;

// A front-end channel that a picture-in-picture source can be.
struct TPipSource {
    uint8_t dev = 0;       // front-end device number
    uint8_t chnIndex = 0;  // channel index on the device
    uint8_t chnNo = 0;     // the NVR's channel number
    std::string name;
    bool online = false;
    uint8_t flag = 0;  // byte 80 of the device's base record, carried into a little picture
};

// What the virtual channel windows ask of their NVR and of the client.
struct TVirtualChnEnv {
    uint8_t byNvrIndex = 0;
    std::function<bool()> nvrKnown;  // the client core knows the NVR
    std::function<bool()> connected;
    std::function<bool()> isPipModel;
    std::function<bool()> regFlag16;
    std::function<uint16_t()> nvrVersion;
    std::function<bool(uint8_t devId, TDevInfo* out)> devInfo;
    std::function<bool(uint8_t devId, uint32_t* state)> devState;
    // The NVR's requests; 0 on success, else a result code.
    std::function<int(TPuResItem* items, uint16_t* count)> getPuResList;
    std::function<int(uint8_t* kind, void* data, uint32_t size, uint16_t* len)> getCfg;
    std::function<int(uint8_t kind, const void* data, uint16_t len, uint32_t* restart, uint8_t* preview)> setCfg;
    std::function<int(uint8_t word[4])> getOnvifWms;
    std::function<int(const uint8_t word[4])> setOnvifWms;
    std::function<int()> reboot;
    std::function<int(void* data, uint32_t size)> getCapability;
    // The NVR's channels a picture in picture can show, without its virtual channels.
    std::function<std::vector<TPipSource>()> pipSources;
    std::function<int(const void* records, uint32_t size)> setVideoArea;
    // The window's handle joins (true) or leaves the NVR's dispatchers.
    std::function<void(HWND wnd, bool on)> registerWnd;
    // The client's message box over `owner` (6 first button, 7 second).
    std::function<int(HWND owner, const char* text, const char* caption, UINT flags)> messageBox;
    std::function<std::string(int code)> errorText;
    // Runs the editor modally; the default creates it over the window.
    // no owner: empty, the page runs the mosaic editor modally
    std::function<void(CVideoPixelMosaic& editor, HWND owner)> runEditor;
    // The NVR's virtual device for the editor's preview (0 without one) and the data centre
    // the editor's source containers name their devices from.
    std::function<uint8_t()> virtualDevice;
    CNcLocalDataCenter* center = nullptr;
    std::function<void()> closed;
};

// The encoding frame rates the NVR takes: 1 to kFrameRates a second, the highest chosen.
constexpr int kFrameRates = 30;
void FillFrameRates(CComboUI* combo);

// What the NVR's virtual channel windows share: the environment they are given, their
// place among the NVR's dispatcher windows while they live, and the closed hook that runs
// when the native window is gone, before the object deletes itself.
class CVirtualChnWnd : public CDialogBase {
public:
    void SetClosed(std::function<void()> fn) { m_env.closed = std::move(fn); }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

protected:
    explicit CVirtualChnWnd(TVirtualChnEnv env) : m_env(std::move(env)) {}
    // The window joins the NVR's dispatchers; it leaves them as it is destroyed.
    void JoinDispatchers();
    // The message box of the environment over the window, the dialog's own without one.
    int Box(const char* text, const char* caption, UINT flags);
    // A text of the language tables in that box, under the virtual channel caption.
    int Message(CTextNo text, UINT flags);
    // The digits typed in an edit; 0 when anything else is typed.
    static int TypedNumber(const std::string& text);
    // The number typed in `edit` held from 1 to `max`: written back, all of it selected, when
    // the edit shows anything else.
    static int HoldEditNumber(CEditUI* edit, int max);

    TVirtualChnEnv m_env;
    HWND m_hRegistered = nullptr;
};

class CVirtualChannelSetting : public CVirtualChnWnd {
public:
    explicit CVirtualChannelSetting(TVirtualChnEnv env);
    ~CVirtualChannelSetting() override;

    const char* GetWindowClassName() const override { return "virtualChannelSetting"; }
    LPCSTR GetSkinFile() override { return "virtualChannel.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    CControlUI* CreateControl(const char* pstrClass) override;

    // 1 done, 0 stopped. `preview`: the preview flag of the write (0 when nothing was written).
    int SaveConfig(bool prompts, uint8_t* preview);

    // What the window holds, for its tests.
    const TVirtualChnMosaicCfg& Mosaic() const { return m_tMosaic; }
    int Kind() const { return m_nKind; }
    int LastKind() const { return m_nLastKind; }
    bool WasOn() const { return m_bWasOn; }
    CVideoPixelMosaic* Editor() const { return m_pEditor.get(); }

private:
    struct TStyleButton {
        const char* name;
        int code;
    };
    static const TStyleButton kStyleButtons[];

    void FillCombos();
    void ReadConfig();
    void ShowConfig();
    void ShowStreamGroups();
    void FillDeviceList();
    void LayoutGrid(int rows, int cols);
    void LayoutStoredStyle();
    void SelectStyle(int code);
    void AssignSource();
    void ClearFocusedSource();
    void FocusPane(CControlUI* pane);
    void OnSwitch();
    void ShowZeroEncodeView();
    void ShowMosaicView();
    bool ShowView(bool mosaic);
    void OnComboSelect(TNotifyUI& msg);
    void OnEditChanged(TNotifyUI& msg);
    void ApplyPreset(int resolution, int frameRate, const char* const texts[4]);
    void OpenEditor();
    // The mosaic source list of the visible panes with the save checks: false (its message
    // shown) when a pane has no source or the panes' resolutions differ.
    bool BuildSources(std::vector<TMosaicSource>* out);
    TKindWriter Writer();
    CTextNo EndQuestion() const;
    void ShowError(int code);
    void SetPaneSource(CScreenStyleUI* pane, int resIndex);
    std::string DeviceName(uint32_t key);
    CScreenStyleUI* FocusedPane();
    uint32_t SourceValue(const TPuResItem& item) const;

    TVirtualChnMosaicCfg m_tMosaic{};
    TVirtualChnMosaicCfg m_tLastMosaic{};
    TVirtualChnZeroEncCfg m_tLastZero{};
    int m_nKind = kVirtualOff;
    int m_nLastKind = kVirtualOff;
    bool m_bWasOn = false;
    bool m_bFilled = false;
    std::vector<std::pair<uint16_t, uint16_t>> m_vResolutions;
    TPuResItem m_atRes[kPuResMax]{};
    uint16_t m_wResCount = 0;
    std::vector<CScreenStyleUI*> m_vPanes;
    std::unique_ptr<CVideoPixelMosaic> m_pEditor;
};
