// The area view: the maps of the area shown, nine to a page, as map panes in a 3 x 3 grid
// below a title line (the area's name, the page count and the page shown) with the first,
// previous, next and last page buttons. It follows the data manager's map events.
#pragma once

#include <cstdint>
#include <map>

#include "client/emap/emap_body.h"
#include "client/emap/emap_records.h"
#include "client/uikit/subject.h"
#include "compat/uitk/container.h"

class CNCDataEMapManagerEx;
class CEMapBodyMapPaneUI;
class CButtonUI;
struct TNotifyUI;

class CEMapBodyAreaUI : public CContainerUI, public CObserver {
public:
    static constexpr int kPanes = 9;
    static constexpr int kTitleBand = 24;

    // The page's boxes and dialogs reach the panes through env.
    explicit CEMapBodyAreaUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env = {});
    ~CEMapBodyAreaUI() override;
    const char* GetClass() const override { return "EMapBodyAreaUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoInit() override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;

    void Notify(TNotifyUI& msg);
    void ReloadCurrentArea();
    // A drop of a device-list drag at a screen point: a map's code selects that map.
    void OnDrop(uint32_t code, int screenX, int screenY);
    // The data manager goes before the view.
    void ReleaseManager();

    int FindControls();
    void RecalcLayout();
    void LoadArea(uint32_t id);
    void LoadCurData();
    void ShowPage(int page);
    void RefreshAreaData();

    // What the tests and the page read.
    int Page() const { return m_nPage; }
    int PageCount() const;
    int LastPage() const;
    uint32_t AreaShown() const { return m_dwArea; }
    CEMapBodyMapPaneUI* Pane(int i) const { return m_apPanes[i]; }
    CButtonUI* PageButton(int i) const { return m_apButtons[i]; }
    std::string TitleText() const;

private:
    void UpdatePageButtons(bool enabled);
    void ResetPanes();
    void OnMapAdded(uint32_t id);
    void OnMapRemoved(uint32_t id);
    void OnMapChanged(uint32_t value);

    CNCDataEMapManagerEx* m_pManager;
    TEMapBodyEnv m_env;
    CEMapBodyMapPaneUI* m_apPanes[kPanes] = {};
    CControlUI* m_pTitle = nullptr;
    CButtonUI* m_apButtons[4] = {};
    uint32_t m_bFound = 0;
    std::map<uint32_t, TEMapInfo> m_mapMaps;
    int32_t m_nPage = 0;
    RECT m_rcTitle{};
    uint32_t m_dwArea = 0;
    bool m_bBuilt = false;
};
