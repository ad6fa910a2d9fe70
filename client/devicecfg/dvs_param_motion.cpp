#include "client/devicecfg/dvs_param_motion.h"

#include <algorithm>
#include <cstring>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

// Fields of the motion detection block; each area is x, y, width, height (16-bit) and the
// sensitivity pair.
constexpr size_t kEnable = 0, kAreaNum = 1, kAreas = 2, kAreaLen = 10, kSensHigh = 8, kSensLow = 9;
constexpr int kAreaSlots = 16, kMarkedMax = 4;
constexpr int kLevels = 9, kDefaultLevel = 4;
constexpr int kTooManyAreas = 11422, kNoArea = 11420;
constexpr const char* kOption = "mobilemeasuring";

constexpr struct {
    uint8_t high, low;
} g_atMotionSensitivity[kLevels] = {{85, 70}, {65, 55}, {50, 40}, {30, 20}, {20, 15}, {15, 8}, {8, 6}, {5, 3}, {3, 1}};

uint8_t* Area(uint8_t* rec, int i) { return rec + kAreas + size_t(i) * kAreaLen; }

}  // namespace

int MotionLevelFromSensitivity(uint8_t high, uint8_t) {
    for (int level = 0; level < kLevels; ++level)
        if (high > g_atMotionSensitivity[level].low) return level;
    return kDefaultLevel;
}

CDvsParamMotionDetect::CDvsParamMotionDetect(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsAreaPage("motion_detection", owner, env, tips, "move_detection", "move_detection_option", kOption,
                   DVS_CONFIG_MOTIONDETECT, kDvsMotionLen) {
    UpdateData(nullptr, true);
}

bool CDvsParamMotionDetect::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    BindCheckButton(&dx, "IDC_CHECK_MOTIONDETECT_ENABLE", m_pEnable);
    BindLabel(&dx, "IDC_STATIC_SENSITIVITY2", m_pSenseLabel);
    BindSlider(&dx, "IDC_SLIDER_SENSE", m_pSense);
    BindLabel(&dx, "IDC_STATIC_MD_AREA", m_pAreaLabel);
    BindRadioButton(&dx, "IDC_RADIO_AREA_FULL", m_pFull);
    BindRadioButton(&dx, "IDC_RADIO_AREA_EDIT", m_pMarked);
    if (bSave) {
        if (m_pSense) nSensLevel = std::clamp(m_pSense->GetValue(), 0, kLevels - 1);
    } else {
        ShowRecord();
    }
    return true;
}

bool CDvsParamMotionDetect::LoadData(CControlUI*) {
    if (!NvrReady() || !LoadBlocks()) return false;
    m_nShown = 0;
    ShowHost(m_tBlocks.Count() > 0);
    ShowRecord();
    if (!m_vecTabs.empty()) m_vecTabs[0]->Selected(true);
    return true;
}

void CDvsParamMotionDetect::ShowRecord() {
    uint8_t* rec = Shown();
    if (!rec) return;
    bEnable = rec[kEnable] != 0;
    if (m_pEnable) m_pEnable->SetCheck(bEnable != 0);
    nAreaMode = rec[kAreaNum] == 0 ? 0 : 1;
    if (rec[kAreaNum] == 1 && CoversPicture(Area(rec, 0))) {
        nAreaMode = 0;
        SetWhole(Area(rec, 0));
    }
    nSensLevel = MotionLevelFromSensitivity(Area(rec, 0)[kSensHigh], Area(rec, 0)[kSensLow]);
    if (m_pSense) {
        m_pSense->SetEnabled(true);
        m_pSense->SetMinValue(0);
        m_pSense->SetMaxValue(kLevels - 1);
        m_pSense->SetValue(nSensLevel);
    }
    const int mode = nAreaMode;
    if (CRaidoButtonUI* radio = mode == 0 ? m_pFull : m_pMarked) radio->Selected(true);
    nAreaMode = mode;
    UpdateEnableStates();
    // The editor's list: a count, then x, y, width, height of each area.
    uint8_t list[kAreaRecordSize(kAreaSlots)] = {};
    const int count = std::min<int>(rec[kAreaNum], kAreaSlots);
    list[0] = uint8_t(count);
    for (int i = 0; i < count; ++i) std::memcpy(list + 1 + 8 * i, Area(rec, i), 8);
    m_pEditor->SetAreas(list, sizeof list, kMarkedMax);
}

void CDvsParamMotionDetect::UpdateEnableStates() {
    const bool on = m_pEnable && m_pEnable->GetCheck();
    for (CControlUI* c :
         {static_cast<CControlUI*>(m_pSense), static_cast<CControlUI*>(m_pFull), static_cast<CControlUI*>(m_pMarked)})
        if (c) c->SetEnabled(on);
    SetMarking(on && !FullSelected());
}

bool CDvsParamMotionDetect::CheckData(CControlUI*) {
    uint8_t* rec = Shown();
    if (!rec) return true;
    // The slider as it stands now: a camera change takes it along with the marks.
    if (m_pSense) nSensLevel = std::clamp(m_pSense->GetValue(), 0, kLevels - 1);
    rec[kEnable] = bEnable != 0;
    if (!bEnable) {
        rec[kAreaNum] = 0;
        bAreasValid = 1;
    } else if (nAreaMode == 0) {
        rec[kAreaNum] = 1;
        SetWhole(Area(rec, 0));
        bAreasValid = 1;
    } else {
        uint8_t list[kAreaRecordSize(kAreaSlots)] = {};
        uint8_t taken = 0;
        bAreasValid = m_pEditor->GetAreas(list, sizeof list, &taken);
        if (!bAreasValid) {
            Refuse(kOption, LangStr(kTooManyAreas));
            list[0] = 0;
        }
        const int count = std::min<int>(list[0], kAreaSlots);
        rec[kAreaNum] = uint8_t(count);
        for (int i = 0; i < count; ++i) std::memcpy(Area(rec, i), list + 1 + 8 * i, 8);
    }
    const auto& pair = g_atMotionSensitivity[nSensLevel];
    for (int i = 0; i < std::min<int>(rec[kAreaNum], kAreaSlots); ++i) {
        Area(rec, i)[kSensHigh] = pair.high;
        Area(rec, i)[kSensLow] = pair.low;
    }
    return true;
}

bool CDvsParamMotionDetect::SaveData(CControlUI*) {
    UpdateData(nullptr, true);
    CheckData(nullptr);
    uint8_t* rec = Shown();
    if (!rec || !m_tBlocks.Changed(m_nShown)) return true;
    if (!bAreasValid) return false;
    if (bEnable && rec[kAreaNum] == 0) {
        Refuse(kOption, LangStr(kNoArea));
        return false;
    }
    if (!ChannelParam(uint8_t(m_nShown), DVS_CONFIG_MOTIONDETECT, rec, kDvsMotionLen, true)) return false;
    m_tBlocks.Keep(m_nShown);
    ShowSuccess(LangStr(29112));
    return true;
}

void CDvsParamMotionDetect::OnCameraSelected() {
    CheckData(nullptr);
    m_nShown = SelectedChannel();
    ShowRecord();
}
