// CMonitorPtz: the PTZ panel of a monitor window. It steers the camera of the window's focus
// pane with the direction pad, holds focus, zoom and the camera-function buttons, keeps the
// client's PTZ speed and the ONVIF valid time, switches between its four pages and opens the
// preset window. Every command goes through the monitor window's PTZ sender.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/liveview/ptz_camera_pos_set.h"
#include "client/liveview/ptz_pad.h"
#include "client/core/nvr_asker.h"
#include "compat/uitk/container.h"

class CMonitorBodyUI;

// What the panel needs of its monitor window beyond what the preset window needs.
class IMonitorPtzOwner : public IPtzPosOwner {
public:
    // The window's pane container (the focus pane's camera), null without one.
    virtual CMonitorBodyUI* MonitorBody() = 0;
    // The client profile's section "Set".
    virtual int ProfileInt(const char* key, int def) = 0;
    virtual void SetProfileInt(const char* key, int value) = 0;
    // The client's PTZ speed (1..15) kept by the data centre; false without a data centre.
    virtual bool GetPtzSpeed(uint8_t* speed) = 0;
    virtual void SetPtzSpeed(uint8_t speed) = 0;
    // Whether the camera can be steered: -1 when the NVR's records cannot be read, 0 when its
    // device is an RTSP source or absent or offline, 1 otherwise.
    virtual int CameraUsable(uint16_t ins, uint8_t dev) = 0;
    // The device: present and online with a PU dispatcher; it has cruise paths (device
    // information byte 143, bit 5).
    virtual bool DeviceReachable(uint16_t ins, uint8_t dev) = 0;
    virtual bool DeviceHasCruise(uint16_t ins, uint8_t dev) = 0;
    // IPUDisp::GetDvsConfiguration / SetDvsConfiguration of the NVR (0 sent).
    virtual int GetDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint8_t* buf, uint16_t len) = 0;
    virtual int SetDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, const uint8_t* data,
                                    uint16_t len) = 0;
    // The device parameter page of the focus camera: a parameter block of a type read or
    // written (true on success; the read shows its own failure message when `report`).
    virtual bool GetDvsParam(const TPtzFocus& cam, uint8_t type, uint8_t* buf, uint16_t len, bool report) = 0;
    virtual bool SetDvsParam(const TPtzFocus& cam, uint8_t type, const uint8_t* buf, uint16_t len) = 0;
    // The device information record of the cache (888 bytes); false when it cannot be read.
    virtual bool GetDvsInfo(uint16_t ins, uint8_t dev, uint8_t* rec888) = 0;
    // The NVR's type code as its cache tests it.
    virtual int NvrTypeCode(uint16_t ins) = 0;

    // The reads of GetDvsConfiguration / GetDvsParam for the panel's questions away from the
    // window thread. They find the NVR by its instance in the library and hold nothing of the
    // window, which may close while a question waits for the NVR's answer.
    struct TNvrReads {
        std::function<int(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint8_t* buf, uint16_t len)> config;
        std::function<bool(const TPtzFocus& cam, uint8_t type, uint8_t* buf, uint16_t len, bool report)> param;
    };
    virtual TNvrReads NvrReads() = 0;
};

// The camera models of the image adjustment (device-type texts from the client profile, see
// ptz_camera_models.h; none by default): without image adjustment, older models with
// level-scaled values, and the model with its own factory values.
struct TPtzImageModels {
    std::vector<std::string> noAdjust, older, ownDefaults;
};

// A device-configuration record (message 5125): byte 8 the type, bytes 9..10 the length
// of the data from byte 11, as far as the record holds it.
struct TDevConfig {
    uint8_t type = 0;
    const uint8_t* data = nullptr;
    size_t len = 0;
};
bool ParseDevConfig(const uint8_t* rec, size_t len, TDevConfig* out);
// Cruise paths (type 58): the numbers of the paths that exist, in record order; false when
// the path count does not match the length.
bool ParseCruisePaths(const uint8_t* data, size_t len, std::vector<uint16_t>* paths);
// Function states (NVR version 12821 on): (function, state) pairs of 32-bit values.
std::vector<int32_t> ParseFunctionStates(const uint8_t* data, size_t len);

// The hold state of a focus direction, shared by every panel of the client.
enum EPtzHold : int { HOLD_RELEASED = -1, HOLD_IDLE = 0, HOLD_PRESSED = 1, HOLD_SENT = 2 };

constexpr UINT PTZ_TIMER_REFRESH = 100;
// The write of a slider change that came too soon after the last write.
constexpr UINT PTZ_TIMER_IMAGE_SAVE = 20;

class CMonitorPtz : public CContainerUI, private IPtzTimers {
public:
    CMonitorPtz(IMonitorPtzOwner* owner, CPaintManagerUI* manager);
    ~CMonitorPtz() override;
    const char* GetClass() const override { return "MonitorPtzUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetInternVisible(bool visible = true) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    // The tab's background picture over the pages, keeping the pad and the sliders' filled
    // parts as they were painted.
    void PaintBkImage(CUiCanvas* dc) override;

    // Every notification of the window; true when the panel handled it.
    bool HandleNotify(TNotifyUI& msg);
    bool IsBound() const { return m_bBound; }
    // Enables what the camera of the focus pane allows (false: no usable camera).
    void EnableForCamera(bool hasCamera);
    // Timer 100: the panel follows the new focus pane.
    void RefreshForFocusPane();
    // A device-configuration notification (5125): cruise paths and function states.
    void OnDeviceConfig(const uint8_t* rec, size_t len, uint32_t wParam);
    void ApplyDayModeState(int32_t state);
    void ApplyFunctionStates(const int32_t* pairs, int count);
    void RequestFunctionStates();

    // The cruise-path button: starts the selected path, or stops for the "none" item.
    void SetCruisePath();
    // Device-type texts of the encoder models whose channel index is carried in the high
    // four bits (from the client profile; none by default).
    static void SetHighNibbleModels(std::vector<std::string> models);

    // Image adjustment of the focus camera: the parameter block read and shown, one value
    // set (from a slider position or as a camera level), written at most every 200 ms.
    bool LoadImageParams();
    // The same read away from the window thread (each block waits for the NVR's answer, which
    // would hold the window and the panes' starts), shown when it comes for the camera still
    // in focus.
    void AskImageParams();
    void SetBrightness(int v, bool fromSlider);
    void SetContrast(int v, bool fromSlider);
    void SetSaturation(int v, bool fromSlider);
    void SetSharpness(int v, bool fromSlider);
    void SaveImageParams();
    // The waiting write of a slider change: dropped, or done when its timer fires.
    void DropPendingSave();
    void OnPendingSave();
    bool WriteImageParams();
    // Parameters another window changed for the focus camera: shown, not written.
    void ApplyImageParams(const uint8_t* block70);
    const uint8_t* ImageBlock() const { return m_abyImage; }
    bool RestorePending() const { return m_bRestorePending; }
    static void SetImageModels(TPtzImageModels models);

    int ValidTime() const { return m_nValidTime; }
    CPtzCameraPosSetUI& PresetWindow() { return m_preset; }
    static EPtzHold HoldState(bool near);
    static void ResetHoldStates();

private:
    bool BindControls();
    CControlUI* Ctl(const char* name) const;
    void SetTimer(int id, int ms) override;
    void KillTimer(int id) override;
    void OnTimer(UINT id);
    void OnPadCentre();
    void OnFocusPress();
    void OnFocusRelease();
    void OnSetButton(const std::string& name);
    void FillCruiseList(const std::vector<uint16_t>& paths, bool any);
    bool HandleImageNotify(TNotifyUI& msg);
    void RestoreImageDefaults();
    bool HasRestoreFirmware(const uint8_t* info119);
    void ReloadAfterRestore();
    void EnableImageSliders(bool on);
    void ClearImageValues();
    static bool IsOlderImageModel(const std::string& type);
    // One image value: its block byte, slider, label and ratio.
    struct TImageValue {
        int byte;
        const char* slider;
        const char* label;
        float* ratio;  // null: 1:1
    };
    void SetImageValue(const TImageValue& v, int value, bool fromSlider);
    TImageValue ImageValue(int which);
    void OnStepChanged();
    void OnValidTimeChanged();
    void SwitchPage(int page);
    void TogglePresetWindow();
    // The tag of the selected item of a choice list; false without a selection.
    bool SelectedTag(const char* combo, int* tag) const;
    // A function's button and list together.
    void EnableFunction(const char* button, const char* combo, bool on, int select = -1);
    // The focus camera with the checks of the sender (instance 1..254, device not 0).
    bool FocusCamera(TPtzFocus* focus, uint16_t* version);
    // Asks the camera for a configuration away from the window thread (its answer comes as
    // the NVR's device-configuration report), so that an NVR slow to answer or silent holds
    // neither the window nor the other panes; in the order asked, one NVR's at a time.
    void AskConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint16_t len, const char* failure);
    // Runs `question` on the NVR's asker; false when no asker could be made (nothing ran).
    bool AskAway(uint16_t ins, CNvrAsker::Question question);
    bool ShowImageParams(const TPtzFocus& f);

    IMonitorPtzOwner* m_pOwner;
    CMonitorPtzPad m_pad;
    CPtzCameraPosSetUI m_preset;
    std::vector<std::pair<std::string, CControlUI*>> m_vecCtl;
    int m_nValidTime = 0;
    bool m_bBound = false;
    uint8_t m_abyImage[70] = {};
    uint8_t m_abySmooth[8] = {};
    int m_nSharpMax = 4, m_nSharpMin = 1;
    float m_fSharpRatio = 1.0f, m_fBrightRatio = 1.0f, m_fSatRatio = 1.0f;
    uint32_t m_dwLastSave = 0;
    bool m_bSaved = false;
    bool m_bSavePending = false;  // a change waits for the end of the spacing
    bool m_bRestorePending = false;
    std::unique_ptr<CNvrAsker> m_pAsker;  // of the NVR m_wAskerIns
    uint16_t m_wAskerIns = 0;
};
