#include "client/settings/sys_emap.h"

#include <cstring>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/settings/local_folder.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"

namespace {

// The five switches: check button, the manager's value and its setter.
struct TSwitch {
    const char* check;
    uint32_t CNCDataEMapManagerEx::*value;
    void (CNCDataEMapManagerEx::*set)(uint32_t);
};
const TSwitch kSwitches[] = {
    {"check_show_name", &CNCDataEMapManagerEx::m_bShowCameraName, &CNCDataEMapManagerEx::SetShowCameraName},
    {"check_show_nvr_name", &CNCDataEMapManagerEx::m_bShowNvrName, &CNCDataEMapManagerEx::SetShowNvrName},
    {"check_auto_browse", &CNCDataEMapManagerEx::m_bAutoFindAlarmCamera, &CNCDataEMapManagerEx::SetAutoFindAlarmCamera},
    {"check_show_monitorpoint", &CNCDataEMapManagerEx::m_bLittlemapShowCamera,
     &CNCDataEMapManagerEx::SetLittlemapShowCamera},
    {"check_show_childmap", &CNCDataEMapManagerEx::m_bLittlemapShowChildArea,
     &CNCDataEMapManagerEx::SetLittlemapShowChildArea},
};
static_assert(sizeof kSwitches / sizeof kSwitches[0] == 5);

const struct {
    const char* option;
    uint32_t value;  // the font height
} kSizes[] = {{"Radiobigfont", 40}, {"Radiomidfont", 16}, {"Radiosmallfont", 10}};

const struct {
    const char* option;
    uint32_t value;  // the view quality
} kStreams[] = {{"ViewMain", 0}, {"ViewAssis", 1}};

constexpr size_t kFaceMax = 31;

// The colour dialog's custom colours, kept while the program runs; white until set.
COLORREF g_aCustomColours[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

}  // namespace

CSysEMap::CSysEMap(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysEMap", manager, owner, env) {
    BindText("currentfont", &m_strFace);
}

CNCDataEMapManagerEx* CSysEMap::Manager() const { return m_pEnv ? m_pEnv->emap : nullptr; }

COLORREF CSysEMap::DialogColourOf(uint32_t stored) {
    return RGB((stored >> 16) & 0xFF, (stored >> 8) & 0xFF, stored & 0xFF);
}

uint32_t CSysEMap::StoredColourOf(COLORREF dialog) {
    return 0xFF000000u | (uint32_t(GetRValue(dialog)) << 16) | (uint32_t(GetGValue(dialog)) << 8) |
           uint32_t(GetBValue(dialog));
}

void CSysEMap::LoadSetting() {
    CNCDataEMapManagerEx* map = Manager();
    if (!map) return;
    for (size_t i = 0; i < 5; ++i) m_aSwitches[i] = map->*kSwitches[i].value;
    m_dwViewQuality = map->m_dwViewQuality;
    m_nFontHeight = map->m_nCameraFontHeight;
    m_strFace = map->m_strCameraFontSet;
    m_dwColour = map->m_dwCameraFontColor;
    m_strLoadedFolder = map->GetConfigPath();
    SetTextOf("config_file_location_edit", m_strLoadedFolder);
    ShowColour();
}

void CSysEMap::ShowSelections() {
    for (size_t i = 0; i < 5; ++i) SetOn(kSwitches[i].check, m_aSwitches[i] != 0);
    for (const auto& s : kSizes) SetOn(s.option, s.value == m_nFontHeight);
    for (const auto& s : kStreams) SetOn(s.option, s.value == m_dwViewQuality);
}

void CSysEMap::ShowColour() {
    if (auto* sample = Find("currentcolor")) sample->SetBkColor(0xFF000000u | (m_dwColour & 0xFFFFFF));
}

bool CSysEMap::LoadData(CControlUI* page) {
    CSysPageBase::LoadData(page);
    ShowSelections();
    return true;
}

bool CSysEMap::InitPage() {
    CSysPageBase::InitPage();
    ShowSelections();
    SetTextOf("config_file_location_edit", m_strLoadedFolder);
    return true;
}

void CSysEMap::ResetSetting() {
    CSysPageBase::ResetSetting();
    UpdateData(nullptr, false);
    ShowSelections();
}

bool CSysEMap::SaveSetting() {
    CNCDataEMapManagerEx* map = Manager();
    if (!map) return false;
    UpdateData(nullptr, true);
    // A typed folder is checked as a chosen one: the maps are written there.
    const std::string folder = TextOf("config_file_location_edit");
    if (folder != m_strLoadedFolder) {
        if (IsUsableLocalFolder(folder))
            map->SetConfigPath(folder.c_str());
        else
            Box(LangStr(60001));
    }
    for (const auto& s : kSwitches) (map->*s.set)(IsOn(s.check) ? 1 : 0);
    map->SetCameraFontHeight(ChosenValue(kSizes, m_nFontHeight));
    map->SetEMapViewQuality(ChosenValue(kStreams, m_dwViewQuality));
    map->SetCameraFontSet(m_strFace.c_str());
    if (auto* sample = Find("currentcolor")) m_dwColour = 0xFF000000u | (sample->GetBkColor() & 0xFFFFFF);
    map->SetCameraFontColorSet(m_dwColour);
    m_bModified = true;
    return true;
}

void CSysEMap::ChooseColour() {
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_hOwner;
    cc.rgbResult = DialogColourOf(m_dwColour);
    cc.lpCustColors = g_aCustomColours;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorA(&cc)) {
        uint32_t chosen = StoredColourOf(cc.rgbResult);
        if (chosen != m_dwColour) {
            m_dwColour = chosen;
            ShowColour();
        }
    }
    m_bModified = true;
}

void CSysEMap::ChooseFont() {
    CNCDataEMapManagerEx* map = Manager();
    if (!map) return;
    UpdateData(nullptr, true);
    TEMapFont& record = map->m_tMapNameFont;
    std::memset(record.lfFaceName, 0, sizeof record.lfFaceName);
    std::strncpy(record.lfFaceName, m_strFace.c_str(), kFaceMax);
    static_assert(sizeof(TEMapFont) == sizeof(LOGFONTA), "the e-map's font record is a font dialog record");
    LOGFONTA font;
    std::memcpy(&font, &record, sizeof font);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = m_hOwner;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOVERTFONTS;
    if (!ChooseFontA(&cf)) return;
    // The dialog's choice goes into the manager's record at once.
    std::memcpy(static_cast<void*>(&record), &font, sizeof record);
    if (font.lfFaceName[0]) SetTextOf("currentfont", font.lfFaceName);
}

void CSysEMap::ChooseDataFolder() {
    std::string folder = ChooseFolder(LangStr(38213));
    if (folder.empty() || !IsUsableLocalFolder(folder)) return;
    SetTextOf("config_file_location_edit", WithFolderSlash(folder));
    m_bModified = true;
}

bool CSysEMap::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kBnClick, "colorbtn")) {
        ChooseColour();
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "fontbtn")) {
        ChooseFont();
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "configfilelocationbtn")) {
        ChooseDataFolder();
        return true;
    }
    return false;
}
