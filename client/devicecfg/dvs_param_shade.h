// The privacy mask page of the device configuration ("image_masking"): for each camera
// channel of the device masks on or off and the masked rectangles, marked on the grid over
// the camera's picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/devicecfg/dvs_area_page.h"

constexpr int kDvsShadeLen = 129;

class CDvsParamImageShade : public CDvsAreaPage {
public:
    CDvsParamImageShade(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool CheckData(CControlUI*) override;

    void ShowRecord() override;
    void UpdateEnableStates() override;
    void OnCameraSelected() override;

private:
    // Byte 0 of the device's extended capabilities: how many rectangles it masks.
    uint8_t DvsPageShadeCapability() const;
};
