// CNcSysMgrImageCut: the image page of an NVR's system management, container "imageparam".
// It edits the cut lines the NVR takes off the edges of the video it decodes (0 to 32 pixels
// in steps of 4) and the decoding sharpness (1 to 255). The NVR is reached through the
// owner's hooks, so the page holds no pointer into the data centre.
#pragma once

#include <cstdint>
#include <functional>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

// The cut lines as the NVR and its cache hold them: top, bottom, left, right.
struct TNvrCutLine {
    uint32_t dwTop;
    uint32_t dwBottom;
    uint32_t dwLeft;
    uint32_t dwRight;
};
static_assert(sizeof(TNvrCutLine) == 16, "the NVR's cut-line block is 16 bytes");

// The sharpness record as the NVR answers its sharpness request.
inline constexpr int kNvrUserDataLen = 291;
inline constexpr int kSharpnessOffset = 35;

// What the page asks of its owner, the system-management dialog. Every hook but showError
// answers for the page's NVR instance number; a hook left empty counts as no NVR.
struct TImageCutEnv {
    // The NVR's cached cut lines; false when the NVR is not there.
    std::function<bool(uint8_t nvr, TNvrCutLine* out)> cachedCutLine;
    // The NVR's protocol version.
    std::function<uint32_t(uint8_t nvr)> nvrVersion;
    // The NVR's sharpness request, bound to the NVR on the window thread and sent away from
    // it (it waits for the NVR); 0 is success.
    using TSharpRead = std::function<int(uint8_t rec[kNvrUserDataLen])>;
    std::function<TSharpRead(uint8_t nvr)> sharpReader;
    // The NVR's requests; 0 is success.
    std::function<int(uint8_t nvr, uint8_t rec[kNvrUserDataLen])> saveUserDefineData;
    std::function<int(uint8_t nvr, const TNvrCutLine& cut)> setCutLine;
    // The dialog's error balloon beside its save button.
    std::function<void(const char* text)> showError;
    // The dialog's busy sign and save button (none: the page shows no sign).
    const TSysMgrTips* tips = nullptr;
};

class CNcSysMgrImageCut : public INvrDataPage {
public:
    CNcSysMgrImageCut(CPaintManagerUI* owner, uint8_t nvrIndex, TImageCutEnv env);
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;
    // The edits or the sharpness differ from what was last read or sent.
    bool IsModified(CControlUI* pageCtrl) override;

    // What the page would send: the cut lines and the sharpness.
    const TNvrCutLine& CutLine() const { return m_tCutLine; }
    uint32_t Sharpness() const;
    // The sharpness is being read: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    enum EEdge { EDGE_TOP, EDGE_BOTTOM, EDGE_LEFT, EDGE_RIGHT, EDGE_COUNT };
    // What one sharpness read gives, away from the window thread.
    struct TSharpAnswer {
        uint8_t rec[kNvrUserDataLen]{};
        int result = -1;
    };
    void TakeSharpness(const TSharpAnswer& r);
    struct TEdgeRow {
        const char* edit;
        uint32_t TNvrCutLine::*field;
    };
    static const TEdgeRow s_aEdges[EDGE_COUNT];

    bool HasNvr();
    void ReloadCutLine();
    void CorrectEdge(int edge);
    void SetSharpness(uint32_t value);
    void ShowSharpness();
    void SetSliderRange();

    TImageCutEnv m_tEnv;
    TNvrCutLine m_tCutLine{};
    TNvrCutLine m_tLoadedCut{};
    uint32_t m_dwLoadedSharp = 0;
    uint32_t m_adwValue[EDGE_COUNT]{};
    uint8_t m_abySharp[kNvrUserDataLen]{};
    CEditUI* m_apEdit[EDGE_COUNT]{};
    CSliderUI* m_pSlider = nullptr;
    CLabelUI* m_pLabel = nullptr;
    CButtonUI* m_pDefault = nullptr;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
