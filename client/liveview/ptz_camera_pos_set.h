// CPtzCameraPosSetUI: the preset window of the PTZ panel. It moves the focus camera to a
// preset, saves the current position as a preset (presets 1..12 with a snapshot of the pane
// shown on one of twelve preset buttons, kept per camera in a preset file), deletes presets
// and starts and stops the camera's cruises.
#pragma once

#include <memory>
#include <string>

#include "client/liveview/ptz_ctrl.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/label.h"

struct TImageInfo;

// A preset button: shows the picture of its preset fitted into it, and reports a click as
// "ptz_bn_click" with its index.
class CPtzButtonUI : public CLabelUI {
public:
    CPtzButtonUI();
    ~CPtzButtonUI() override;
    const char* GetClass() const override { return "PtzButtonUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(CUiCanvas* dc) override;

    // A picture file (PNG, JPEG, BMP, GIF); false (and no picture) when it does not load.
    bool LoadPicture(const std::string& file);
    void ClearPicture();
    bool HasPicture() const { return m_pPicture != nullptr; }
    void SetIndex(int i) { m_nIndex = i; }
    int Index() const { return m_nIndex; }
    void SetSelected(bool on);
    bool IsSelected() const { return m_bSelected; }

private:
    std::unique_ptr<TImageInfo> m_pPicture;
    int m_nIndex = 0;
    bool m_bSelected = false;
};

// What the preset window needs of the monitor window that owns the PTZ panel.
class IPtzPosOwner {
public:
    virtual ~IPtzPosOwner() = default;
    virtual CPTZCtrl* PtzCtrl() = 0;
    // Focus camera, NVR version and rights, as the PTZ sender sees them.
    virtual IPtzEnv* PtzEnv() = 0;
    // The camera of the focus pane of the window's own pane container (the preset pictures
    // are of that pane); false when it shows none.
    virtual bool PaneFocusCamera(TPtzFocus* focus) = 0;
    // The caption of the focus camera ("[NVR] channel"), empty without its channel record.
    virtual std::string CameraCaption(const TPtzFocus& focus) = 0;
    // The preset folder (profile "PtzInfo"/"ConfigPath", else a folder of the user's
    // documents), made ready.
    virtual std::string PresetFolder() = 0;
    // A snapshot of the focus pane into `folder`; on success `folder` becomes the picture's path.
    virtual bool SnapshotFocus(std::string* folder) = 0;
};

class CPtzCameraPosSetUI : public CWndBase {
public:
    explicit CPtzCameraPosSetUI(IPtzPosOwner* owner) : m_pOwner(owner) {}
    const char* GetWindowClassName() const override { return "PtzCameraPosSet"; }
    LPCSTR GetSkinFile() override { return "PtzCameraPosSet.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* cls) override;

    void UpdateForCamera(bool hasCamera);
    bool IsBound() const { return m_bBound; }
    CPtzButtonUI* PresetButton(int i) const { return i >= 1 && i <= 12 ? m_apButtons[i - 1] : nullptr; }
    int CurrentPreset() const { return m_nCurrentPreset; }

private:
    bool BindControls();
    void LoadPresetFile(const std::string& path);
    void SavePreset();
    void DeletePreset();
    void GotoPreset();
    void OnPresetButton(int index);
    void OnPresetEditChanged();
    void StepPreset(int d);
    // The focus camera with its NVR and the right to steer it (the check shows its message):
    // the camera of the window's own focus pane, or the one the window steers (its e-map's
    // selected video in the main window).
    enum ECameraOf { CAMERA_OF_PANE, CAMERA_OF_WINDOW };
    bool FocusCamera(TPtzFocus* focus, bool checkRight, ECameraOf of);
    int EditNumber() const;
    void SetEditNumber(int n);
    void SendCmd(uint8_t code, int32_t param = 0);

    IPtzPosOwner* m_pOwner;
    int m_nCurrentPreset = 0;
    struct {
        int n = 0;
        int32_t key = 0;
        std::string file, picture;
    } m_tSaved;
    CControlUI* m_pEdit = nullptr;
    CControlUI* m_pCaption = nullptr;
    CControlUI* m_apControls[9] = {};
    std::string m_strFolder;
    CPtzButtonUI* m_apButtons[12] = {};
    bool m_bBound = false;
};
