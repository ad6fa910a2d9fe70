// CSysEMap: the e-map page of the client settings ("SysEMap"): the camera and NVR labels,
// their size, font and colour, the overview map's contents, the alarm camera brought into
// view, the stream the map's video uses, and the e-map data folder. The values belong to the
// e-map data manager: the page reads its current values and stores through its setters.
#pragma once

#include <cstdint>
#include <string>

#include "client/settings/sys_page_base.h"

class CNCDataEMapManagerEx;

class CSysEMap : public CSysPageBase {
public:
    CSysEMap(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    bool LoadData(CControlUI* page) override;
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;
    void LoadSetting() override;
    bool SaveSetting() override;
    void ResetSetting() override;

    // The label colour as the manager keeps it (alpha 255 on top, then red, green, blue) and
    // as the colour dialog reads it (red in the low byte).
    static COLORREF DialogColourOf(uint32_t stored);
    static uint32_t StoredColourOf(COLORREF dialog);

private:
    CNCDataEMapManagerEx* Manager() const;
    void ShowSelections();
    void ShowColour();
    void ChooseColour();
    void ChooseFont();
    void ChooseDataFolder();

    uint32_t m_aSwitches[5] = {};
    uint32_t m_nFontHeight = 10;
    uint32_t m_dwViewQuality = 0;
    uint32_t m_dwColour = 0;
    std::string m_strFace;
    std::string m_strLoadedFolder;
};
