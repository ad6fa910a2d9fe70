// The second stream page of the device configuration ("aux_video_coding"): per video
// encoder of the device the encoder type, resolution, frame rate, bit rate and its control
// and key-frame interval of its second stream; the stream's picture settings shown only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/devicecfg/dvs_cfg_page.h"
#include "client/devicecfg/dvs_video_rec.h"

class CDvsParamVideoEnc2nd : public CDvsCfgPage {
public:
    CDvsParamVideoEnc2nd(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool bSave) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    void SetContext(CControlUI* ctrl, int context) override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI*) override;

private:
    struct TEncoder {
        std::array<uint8_t, kDvsVideoEncLen> enc{}, encLoaded{};
        std::array<uint8_t, kDvsCameraExtLen> ext{}, extLoaded{};
        TDvsResList res;
    };

    TEncoder* Sel();
    bool ListMode() const;
    bool IsOnvif() const;
    // The device takes its second stream's resolution from the capability block.
    bool ResolutionFromCaps() const;
    void ShowParams();
    void ShowParamsOfSelected();
    void FillListEncTypes();
    void FillListResolutions(uint16_t bit);
    void FillResolutions();
    void ShowRangeLabel(int low, int high);
    bool Refuse(const char* text, const char* beside);
    bool Ask(const char* text, const char* caption);

    CComboUI* m_pEncType = nullptr;
    CComboUI* m_pResolution = nullptr;
    CComboUI* m_pFrameRate = nullptr;
    CComboUI* m_pBitRateCtrl = nullptr;
    CComboUI* m_pImageQuality = nullptr;
    CEditUI* m_pBitRate = nullptr;
    CEditUI* m_pMaxKeyFrame = nullptr;
    CEditUI* m_pMaxQuant = nullptr;
    CEditUI* m_pMinQuant = nullptr;
    CEditUI* m_pFrameRateEdit = nullptr;
    CLabelUI* m_pBitRateRange = nullptr;
    std::array<CSliderUI*, 3> m_apSliders{};

    int m_nRateLow = 0, m_nRateHigh = 0;
    std::vector<COptionUI*> m_vecOptions;
    std::vector<TEncoder> m_vecEncoders;
    std::array<uint8_t, kDvsVideoEncLen> m_abyIdle{};
    uint8_t m_bySel = 0;
    bool m_bLoaded = false;
    bool m_bShowing = false;
};
