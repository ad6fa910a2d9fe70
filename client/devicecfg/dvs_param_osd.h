// The caption page of the device configuration ("osd_paramsetting"): up to three captions of
// up to three lines each, the time caption and the alarm caption, their places in the
// picture, their alignment and whether they are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/devicecfg/dvs_cfg_page.h"
#include "client/devicecfg/dvs_osd_bitmap.h"
#include "client/devicecfg/dvs_osd_preview.h"

constexpr int kDvsOsdLen = 404;
constexpr int kDvsOsdOldLen = 75;
constexpr size_t kDvsOsdEntryLen = 80;
// The most bytes of one caption text, and of the shown captions together.
constexpr size_t kDvsOsdTextMax = 64;

class CDvsParamOsd : public CDvsCfgPage {
public:
    CDvsParamOsd(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    void SetContext(CControlUI* ctrl, int context) override;
    bool Notify(TNotifyUI& msg) override;

    // The three lines of a caption as the device keeps them: a line feed, or "■" for the
    // device, between them; an empty second line before a third is kept as an empty line.
    static std::string ComposeCaptionText(const std::string& l1, const std::string& l2, const std::string& l3,
                                          bool forDevice);

private:
    // The device kinds by the caption bytes of its extended capabilities.
    enum class Kind { Three, One, SmallOne, OldOne, None };
    struct TCaption {
        CCheckButtonUI* show = nullptr;
        CCheckButtonUI* align = nullptr;
        std::array<CEditUI*, 3> lines{};
        CEditUI* x = nullptr;
        CEditUI* y = nullptr;
        CLabelUI* xRange = nullptr;
        CLabelUI* yRange = nullptr;
    };

    uint8_t* Entry(size_t index) { return m_abyOsd.data() + index * kDvsOsdEntryLen; }
    Kind DeviceKind() const;
    void ShowOsdParam();
    void ShowCaptionEnabled(size_t caption, bool on);
    void ShowTimeEnabled();
    void ShowRangeLabels();
    bool CheckCaptionText(size_t caption, const char* tab);
    int ReadPosition(CEditUI* edit, int low, int high) const;
    void StorePositions();
    void SelectTab(const char* tab);
    bool RefuseTooLong();
    // The shown captions drawn and sent to a device that overlays pictures of them.
    void UploadCaptionBitmaps();
    void UploadCaptionBitmap(size_t caption, uint8_t deviceCaption);
    // The caption shown in the preview at its device position.
    void PlaceCaption(size_t caption);
    void RefreshCaptionPreview(size_t caption);
    // A caption left by a drag at that preview point.
    void OnCaptionMoved(int index, POINT at);
    std::string CaptionText(size_t caption, bool forDevice) const;

    std::array<TCaption, 5> m_atCaptions{};  // captions 1 to 3, the time and the alarm caption
    CCheckButtonUI* m_pShowTime = nullptr;
    std::array<uint8_t, kDvsOsdLen> m_abyOsd{}, m_abyLoaded{};
    int m_nXMin = 0, m_nXMax = 0, m_nYMin = 0, m_nYMax = 0;
    bool m_bTimeAlarmPos = true;
    bool m_bMultiCaption = true;
    std::vector<COptionUI*> m_vecTabs;
    // One entry per video input of the device, the first selected.
    std::vector<COptionUI*> m_vecInputs;
    std::vector<CControlUI*> m_vecPanels;
    OSDGen m_tOsdGen;
    COsdContainer* m_pPreview = nullptr;
};
