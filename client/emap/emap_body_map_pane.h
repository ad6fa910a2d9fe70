// One cell of the area view's 3 x 3 grid: the map it shows, its place in the grid (the show
// index the picture load queue calls it by) and the map's name over the cell. The pane turns
// between its two views with the squeeze of `CEMapDynamicSwitchwnd`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/emap/emap_body.h"
#include "client/emap/emap_body_map_pane_info.h"
#include "client/emap/emap_body_map_pane_view.h"
#include "client/emap/emap_dynamic_ui.h"
#include "compat/uitk/container.h"

class CButtonUI;
class CNCDataEMapManagerEx;
struct TNotifyUI;

class CEMapBodyMapPaneUI : public CContainerUI, public CObserver, public CEMapDynamicSwitchwnd {
public:
    static constexpr int kAddW = 120, kAddH = 30, kDelW = 70, kDelH = 24, kButtonInset = 6;

    explicit CEMapBodyMapPaneUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env = {});
    ~CEMapBodyMapPaneUI() override;
    const char* GetClass() const override { return "EMapBodyMapPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void DoEvent(TEventUI& event) override;
    void DoInit() override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    // The map list went (403): the pane empties; a map of the pane changed (411): its picture
    // (kinds 0 and 2) or its name (kinds 0 and 1) is read again.
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;
    // The data manager goes before the pane.
    void ReleaseManager();

    // Puts a map into the pane (0 empties it); a new map is queued for its picture load.
    void SetMapId(uint32_t id);
    uint32_t MapId() const { return m_dwMapId; }
    void SetShowIndex(uint32_t index) {
        m_nShowIndex = index;
        m_view.SetShowIndex(index);
    }
    uint32_t ShowIndex() const { return m_nShowIndex; }
    const std::string& MapName() const { return m_view.MapName(); }
    CEMapBodyMapPaneViewUI& View() { return m_view; }
    // Back to the first view unless the squeeze runs.
    void ShowFirstView();
    // A notification whose mouse point lies inside the pane: its add and delete buttons.
    void Notify(TNotifyUI& msg);
    // Add for an empty pane; delete once the whole page has its pictures; else neither.
    void UpdateButtons();
    CButtonUI* AddButton() const { return m_pAdd; }
    CButtonUI* DeleteButton() const { return m_pDel; }
    CButtonUI* EditButton() const { return m_pEdit; }
    CEMapBodyMapPaneInfoUI& Info() { return m_info; }
    // Back from the editing panel: with a = 1 the map is changed by the saved record.
    void OnBackToFirst(uint32_t a, uint32_t b) override;
    // The picture view first, the editing panel second.
    void BindViews() override;

private:
    void OnAdd();
    void OnDelete();
    void OnSave();
    void OnSelectPicture();

    CNCDataEMapManagerEx* m_pManager;
    TEMapBodyEnv m_env;
    CButtonUI* m_pAdd = nullptr;
    CButtonUI* m_pDel = nullptr;
    CButtonUI* m_pEdit = nullptr;
    CControlUI* m_pViewBox = nullptr;
    CControlUI* m_pInfoBox = nullptr;
    CEMapBodyMapPaneInfoUI m_info;
    TEMapAddInfo m_tEdit;
    bool m_bPlaced = false;
    bool m_bBuilt = false;
    uint32_t m_dwMapId = 0;
    uint32_t m_nShowIndex = 0;
    CEMapBodyMapPaneViewUI m_view;
};
