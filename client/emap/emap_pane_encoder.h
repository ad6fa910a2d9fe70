// The device list of the e-map page: the connected NVRs with their cameras. The operator
// folds and unfolds NVRs, drags a camera onto a map, and finds NVRs and cameras by name
// through the page's search box. The main window keeps it in step with its NVR table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/emap/emap_wnd_ui.h"
#include "client/uikit/subject.h"

class CNCDataEMapManagerEx;
class CDropSource;
class CPlaybackListUI;
class INCLibData;
struct TNotifyUI;
struct TreeNode;

// What the list reads of an NVR of the client's NVR table.
struct TEMapListNvr {
    std::string name;
    // The NVR's local number, as the e-map's points and alarms name it.
    uint8_t local = 0;
    // Its device cache; null while there is none.
    const INCLibData* lib = nullptr;
};

// The client's NVR table as the list sees it: the NVR at a position (1..128) of the table,
// false when the position is empty. An empty function stands for a missing table.
using EMapNvrLookup = std::function<bool(uint8_t ins, TEMapListNvr* out)>;

// Drag codes of the list's nodes: the NVR byte is the NVR's position in the client's table,
// as the device tree's drags carry it.
constexpr uint32_t EMapListNvrCode(uint8_t ins) { return 20u << 24 | uint32_t(ins) << 16 | 0xFFFFu; }
constexpr uint32_t EMapListCameraCode(uint8_t ins, uint8_t dev, uint8_t chn) {
    return 21u << 24 | uint32_t(ins) << 16 | uint32_t(dev) << 8 | chn;
}

class CEMapPaneEncoderUI : public CEMapWndUI, public CObserver {
public:
    // The page's search box and the window timer that runs a search again once a folded
    // NVR was opened for its camera.
    static constexpr char kSearchEdit[] = "emapex_search_edit";
    static constexpr UINT kSearchTimer = 1016, kSearchDelayMs = 100;
    static constexpr DWORD kFoundAnimMs = 300;

    // Observes the data centre (when there is one) and the data manager.
    CEMapPaneEncoderUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data, CSubject* dataCenter,
                       EMapNvrLookup nvrs);
    ~CEMapPaneEncoderUI() override;
    int Init() override;
    // The data centre's news: a disconnected NVR (event 4 with its position), and an NVR
    // whose entry took a new name (its row is relabelled, folded or not as it was).
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;
    // Clicks and double clicks of the list's rows; false for any other notification.
    bool Notify(TNotifyUI& msg);

    void AddNvr(uint8_t ins);
    void RemoveNvr(uint8_t ins);
    void RefreshNvr(uint8_t ins);
    void RenameNvr(uint8_t ins, const std::string& name);
    // Selects the next NVR or camera whose name holds the search box's text.
    void Search();
    // The nodes of another device list (the main window's, for the e-map's own window),
    // each as the NVR table now gives it.
    void CopyFrom(const CEMapPaneEncoderUI& source);

    // The e-map alarms of the NVR named by a drag code or by its position go.
    int ClearNvrMapAlarmsByCode(uint32_t code);
    int ClearNvrMapAlarms(uint8_t ins);

    // Whether the list has a node of the NVR at that position.
    bool HoldsNvr(uint8_t ins) const;
    CPlaybackListUI* List() const { return m_pList; }
    bool IsInitialised() const { return m_bInit != 0; }

private:
    void AddCameras(TreeNode* nvrNode, uint8_t ins, const INCLibData* lib);
    TreeNode* RowNode(CControlUI* sender) const;
    bool LabelOf(const TreeNode* node, std::string* label) const;
    void ShowFound(int row);

    uint32_t m_bInit = 0;
    CDropSource* m_pDropSource = nullptr;
    CPlaybackListUI* m_pList = nullptr;
    CNCDataEMapManagerEx* m_pData;
    CSubject* m_pCenter;
    EMapNvrLookup m_fnNvr;
};
