// The motion detection page of the device configuration ("motion_detection"): for each
// camera channel of the device detection on or off, a sensitivity from 0 to 8, and the
// whole picture or up to four rectangles marked on the grid over the camera's picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/devicecfg/dvs_area_page.h"

constexpr int kDvsMotionLen = 4446;

// The level (0 to 8) of a sensitivity pair: the first whose lower value is below `high`, 4
// when there is none.
int MotionLevelFromSensitivity(uint8_t high, uint8_t low);

class CDvsParamMotionDetect : public CDvsAreaPage {
public:
    CDvsParamMotionDetect(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool CheckData(CControlUI*) override;

    void ShowRecord() override;
    void UpdateEnableStates() override;
    void OnCameraSelected() override;

private:
    CLabelUI* m_pSenseLabel = nullptr;
    CSliderUI* m_pSense = nullptr;
    CLabelUI* m_pAreaLabel = nullptr;
    int nSensLevel = 0;
};
