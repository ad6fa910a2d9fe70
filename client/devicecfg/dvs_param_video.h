// The main video page of the device configuration ("main_video_encoding"): per video encoder
// of the device its encoder type, resolution, frame rate, bit rate and its control, key-frame
// interval and quantisers, and the picture settings, which follow the sliders on the device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/devicecfg/dvs_video_stream.h"

// The dialog's timer that sends the picture settings held back by the spacing of applies.
constexpr unsigned kDvsImageApplyTimer = 4;
constexpr uint32_t kDvsImageApplyMs = 4000;

class CDvsParamVideoEnc : public CDvsVideoStreamPage {
public:
    CDvsParamVideoEnc(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    ~CDvsParamVideoEnc() override;
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool bSave) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;
    // The apply timer fired.
    void OnApplyTimer();

private:
    enum class Kind { Regular, Onvif, OffsetImage };

    void ShowParamsOfSelected() override;
    void ShowRegular(const TDvsCfgDevice& dev);
    void ShowOnvif(const TDvsCfgDevice& dev);
    void ShowOffsetImage();
    void FillEncTypes();
    void OnEncTypeChanged();
    void OnResolutionChanged();
    void SelectListResolution();
    void ShowSliderValues();
    void OnSlider(size_t row);
    void ApplyImageThrottled();
    bool ApplyImageParams(uint8_t chn, uint8_t* enc, const uint8_t* smooth);
    bool ApplyHeldBack() const;
    uint32_t MaxBitRate() const;
    int MinBitRate() const;
    int BitRateCeiling() const;
    TBitRateRule BitRateRule() const;
    // The NVR reads and writes its cameras' smoothness (from 7683, not the first NVR kinds).
    bool HasSmoothness() const;
    Kind DeviceKind() const;
    // The numeric ranges of the bit-rate, frame-rate, key-frame and quantiser edits for the
    // device and NVR shown.
    void SetEditRanges();
    // The picture settings back to the device's defaults: the device restores its own and
    // reports the change, or the page sets the defaults of the model and applies them.
    void ResetImage();
    // The device reported a change while a reset was pending: its restored values shown and
    // applied.
    void OnResetReported();

    CEditUI* m_pQuant = nullptr;
    std::array<CSliderUI*, 5> m_apSliders{};
    std::array<CLabelUI*, 5> m_apValues{};
    std::array<CLabelUI*, 5> m_apLabels{};
    CButtonUI* m_pReset = nullptr;

    uint32_t m_dwLastApply = 0;
    bool m_bApplied = false;
    int m_nSharpMax = 255, m_nSharpMin = 1;
    bool m_bTimerPending = false;
    bool m_bResetPending = false;
};
