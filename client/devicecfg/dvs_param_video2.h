// The second stream page of the device configuration ("aux_video_coding"): per video
// encoder of the device the encoder type, resolution, frame rate, bit rate and its control
// and key-frame interval of its second stream; the stream's picture settings shown only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/devicecfg/dvs_video_stream.h"

class CDvsParamVideoEnc2nd : public CDvsVideoStreamPage {
public:
    CDvsParamVideoEnc2nd(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool bSave) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;

private:
    bool IsOnvif() const;
    TBitRateRule BitRateRule() const;
    // The second stream's resolution is the operator's to choose from the capability block:
    // on the NVR kinds that let it be changed, and for ONVIF front ends.
    bool ResolutionFromCaps() const;
    // The numeric ranges of the bit-rate, frame-rate, key-frame and quantiser edits for the
    // device and NVR shown.
    void SetEditRanges();
    void ShowParamsOfSelected() override;
    void FillResolutions();

    std::array<CSliderUI*, 3> m_apSliders{};
};
