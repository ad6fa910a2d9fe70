/*
 * Fills nine reusable panes with the child maps of one area and turns pages over them. The
 * manager's events enter through Update, which reloads the area or adjusts it for a single map. A
 * reload collects the children into m_mapMaps, and RefreshAreaData then picks the current page's
 * maps in the manager's area order and hands their ids to the panes. A pane's index in m_apPanes
 * is its grid cell, so reordering that array moves maps between cells once RecalcLayout runs.
 * DoInit has to build the dialog and find its controls before the pages and buttons work.
 */
#include "client/emap/emap_body_area.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "client/emap/dialog_builder_emap_callback.h"
#include "client/emap/emap_body.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/emap_messages.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kTextTitle = 41500;
constexpr DWORD kTitleColour = 0xFFFFFFFF;
const char* const kButtonNames[4] = {"emap_btn_page_begin", "emap_btn_page_up", "emap_btn_page_down",
                                     "emap_btn_page_end"};
// Indexes both kButtonNames and m_apButtons, so the three must keep the same order.
enum { BTN_BEGIN, BTN_UP, BTN_DOWN, BTN_END };

IContainerUI* ContainerOf(CControlUI* c) { return static_cast<IContainerUI*>(c->GetInterface(DUI_CTR_ICONTAINER)); }

// Depth first, starting with the control itself. A control without the container interface ends
// its branch, as the loop then does not run.
CControlUI* FindByName(CControlUI* parent, const char* name) {
    if (!parent) return nullptr;
    if (parent->GetName() == name) return parent;
    IContainerUI* container = ContainerOf(parent);
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (CControlUI* found = FindByName(container->GetItemAt(i), name)) return found;
    return nullptr;
}

// The panes below the control in the toolkit's search order, hidden ones included.
void CollectPanes(CControlUI* parent, std::vector<CEMapBodyMapPaneUI*>* out) {
    // A pane is taken whole: the search does not go into its children.
    if (auto* pane = static_cast<CEMapBodyMapPaneUI*>(parent->GetInterface("EMapBodyMapPane"))) {
        out->push_back(pane);
        return;
    }
    IContainerUI* container = ContainerOf(parent);
    for (int i = 0; container && i < container->GetCount(); ++i) CollectPanes(container->GetItemAt(i), out);
}

// The page count is at least 1, so an empty area still reads as one page: 0 and 9 maps give 1, 10
// maps give 2.
int PagesFor(size_t n) { return n > 0 ? int((n - 1) / 9 + 1) : 1; }
// Zero-based, unlike PagesFor: 9 maps give 0, 10 maps give 1.
int LastFor(size_t n) { return n > 0 ? int((n - 1) / 9) : 0; }

}  // namespace

CEMapBodyAreaUI::CEMapBodyAreaUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env)
    : m_pManager(manager), m_env(std::move(env)) {}

CEMapBodyAreaUI::~CEMapBodyAreaUI() {
    // DoInit attaches only after a successful build, so m_bBuilt also tells whether there is an
    // attachment to undo.
    if (m_bBuilt && m_pManager) m_pManager->Detach(this);
}

void CEMapBodyAreaUI::ReleaseManager() {
    // The panes let go of the manager before the view does. Clearing m_pManager afterwards keeps
    // the destructor from detaching a second time.
    for (CEMapBodyMapPaneUI* pane : m_apPanes)
        if (pane) pane->ReleaseManager();
    if (m_bBuilt && m_pManager) m_pManager->Detach(this);
    m_pManager = nullptr;
    m_mapMaps.clear();
}

LPVOID CEMapBodyAreaUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapBodyArea") == 0) return this;
    return CContainerUI::GetInterface(name);
}

int CEMapBodyAreaUI::PageCount() const { return PagesFor(m_mapMaps.size()); }
int CEMapBodyAreaUI::LastPage() const { return LastFor(m_mapMaps.size()); }

void CEMapBodyAreaUI::DoInit() {
    CContainerUI::DoInit();
    if (!m_bBuilt && GetManager()) {
        CDialogBuilder builder;
        CDialogBuilderEmapCallback callback(m_pManager, m_env);
        if (CControlUI* root = builder.Create("EMapBodyArea.xml", nullptr, &callback, GetManager(), nullptr)) {
            // The built tree is added before FindControls runs, because that searches below this
            // view. After a failed build m_bBuilt stays false and a later DoInit tries again.
            Add(root);
            m_bBuilt = true;
            if (m_pManager) m_pManager->Attach(this);
        } else {
            RemoveAll();
        }
    }
    if (m_bBuilt && FindControls()) {
        RecalcLayout();
        ::SendMessageA(GetManager()->GetPaintWindow(), WM_NC_EMAP_VIEW_REG, EMAP_REG_AREA, LPARAM(this));
    }
}

// Succeeds only when nine panes, the title and all four buttons are there. m_bFound is set last,
// so code that tests it may use these pointers without null checks.
int CEMapBodyAreaUI::FindControls() {
    std::vector<CEMapBodyMapPaneUI*> panes;
    CollectPanes(this, &panes);
    for (int i = 0; i < kPanes; ++i) {
        // A slot already filled is kept, so calling this again does not undo the order that paging
        // and removals gave the panes.
        if (!m_apPanes[i]) m_apPanes[i] = i < int(panes.size()) ? panes[i] : nullptr;
        if (!m_apPanes[i]) return 0;
    }
    if (!(m_pTitle = FindByName(this, "emap_area_title"))) return 0;
    for (int i = 0; i < 4; ++i)
        if (!(m_apButtons[i] = dynamic_cast<CButtonUI*>(FindByName(this, kButtonNames[i])))) return 0;
    m_bFound = 1;
    return 1;
}

void CEMapBodyAreaUI::SetPos(RECT rc, bool needInvalidate) {
    // The base class goes first: RecalcLayout reads the new position through GetPos and then sets
    // the panes' own rectangles.
    CContainerUI::SetPos(rc, needInvalidate);
    if (m_bFound) RecalcLayout();
}

void CEMapBodyAreaUI::RecalcLayout() {
    NcLogDebug("CBodyEMapAreaEx::RecalcLayout");
    if (m_bFound) m_rcTitle = m_pTitle->GetPos();
    if (!m_apPanes[0]) return;
    for (int i = 0; i < kPanes; ++i) m_apPanes[i]->SetShowIndex(uint32_t(i));
    const RECT pos = GetPos();
    if (pos.right - pos.left == 0 || pos.bottom - pos.top == 0) return;
    TEMapPixRect cells[kPanes];
    // The grid is split from a zero origin, without the title band, and shifted into place below.
    // With the view at (100, 50), a cell starting at (200, 100) lands at (300, 174), 24 of that
    // being the band.
    CNCDataEMapManagerEx::SplitRect3x3({0, 0, pos.right - pos.left, pos.bottom - pos.top - kTitleBand}, cells);
    for (int i = 0; i < kPanes; ++i) {
        CEMapBodyMapPaneUI* pane = m_apPanes[i];
        if (!pane->IsVisible()) pane->SetVisible(true);
        RECT cell{pos.left + cells[i].left, pos.top + kTitleBand + cells[i].top, pos.left + cells[i].right,
                  pos.top + kTitleBand + cells[i].bottom};
        pane->SetViewRect(cell);
        pane->SetPos(cell);
    }
}

void CEMapBodyAreaUI::ResetPanes() {
    for (CEMapBodyMapPaneUI* pane : m_apPanes)
        if (pane) pane->ShowFirstView();
}

// Takes a zero-based page. Negative values become 0, but there is no upper clamp, so callers must
// stay within LastPage().
void CEMapBodyAreaUI::ShowPage(int page) {
    UpdatePageButtons(false);
    ResetPanes();
    // Must be set before RefreshAreaData, which selects the maps by m_nPage.
    m_nPage = page < 0 ? 0 : page;
    if (GetManager()) {
        RECT rc = m_rcTitle;
        rc.bottom += 3;
        ::InvalidateRect(GetManager()->GetPaintWindow(), &rc, TRUE);
    }
    RefreshAreaData();
}

void CEMapBodyAreaUI::RefreshAreaData() {
    if (!m_apPanes[0] || !m_pManager) return;
    NcLogDebug("CBodyEMapAreaEx::RefreshAreaData  刷新区域数据");
    uint32_t page[kPanes] = {};
    int ordinal = 0;
    for (uint8_t entry : m_pManager->m_abyAreaOrder) {
        if (!entry || !m_mapMaps.count(entry)) continue;
        // Counts from 1, and only entries that are children of this area. On page 1 the ordinals
        // 10 to 18 fill slots 0 to 8.
        ++ordinal;
        if (ordinal > m_nPage * 9 && ordinal <= m_nPage * 9 + 9) page[ordinal - m_nPage * 9 - 1] = entry;
    }
    // A pane that already shows a wanted map is swapped into that map's slot, so it need not be
    // given its map again. With panes showing 7, 5 and a page of 5, 7, one swap settles both. The
    // page is filled without gaps, so the first 0 ends the loop.
    for (int i = 0; i < kPanes && page[i]; ++i)
        for (int j = 0; j < kPanes; ++j)
            if (j != i && m_apPanes[j]->MapId() == page[i]) std::swap(m_apPanes[i], m_apPanes[j]);
    m_pManager->m_bAreaLoading = 0;
    // Slots past the last map get id 0, which empties a pane left over from a fuller page.
    for (int i = 0; i < kPanes; ++i)
        if (m_apPanes[i]->MapId() != page[i]) m_apPanes[i]->SetMapId(page[i]);
    for (CEMapBodyMapPaneUI* pane : m_apPanes)
        if (pane->MapId()) pane->Invalidate();
    UpdatePageButtons(true);
}

void CEMapBodyAreaUI::UpdatePageButtons(bool enabled) {
    if (!m_bFound) return;
    const int last = LastPage();
    // With enabled false all four go off, as ShowPage does while it changes the page.
    m_apButtons[BTN_BEGIN]->SetEnabled(enabled && m_nPage != 0);
    m_apButtons[BTN_UP]->SetEnabled(enabled && m_nPage != 0);
    m_apButtons[BTN_DOWN]->SetEnabled(enabled && m_nPage < last);
    m_apButtons[BTN_END]->SetEnabled(enabled && m_nPage < last);
}

void CEMapBodyAreaUI::LoadArea(uint32_t id) {
    if (m_pManager && m_pManager->m_byCurMapId == m_dwArea) return;
    ResetPanes();
    m_dwArea = id;
    LoadCurData();
}

// Reloads even when the area is already the one shown, a case LoadArea returns from early. Without
// a manager the view becomes empty.
void CEMapBodyAreaUI::ReloadCurrentArea() {
    ResetPanes();
    m_dwArea = m_pManager ? m_pManager->m_byCurMapId : 0;
    LoadCurData();
}

void CEMapBodyAreaUI::LoadCurData() {
    NcLogDebug("CBodyEMapAreaEx::LoadCurData ");
    m_mapMaps.clear();
    for (CEMapBodyMapPaneUI* pane : m_apPanes)
        if (pane) {
            pane->SetMapId(0);
            pane->Invalidate();
        }
    TEMapInfo current;
    // Area 0 means no area. Without the m_dwArea test, maps whose parent id is 0 would be
    // collected as its children.
    if (m_pManager && m_pManager->GetCurrentMap(&current) && current.Type == EMAP_TYPE_AREA && m_dwArea) {
        for (uint8_t id : m_pManager->MapIds()) {
            TEMapInfo map;
            if (m_pManager->GetEMapInfo(id, &map) && map.ParentEMapID == m_dwArea) m_mapMaps[id] = map;
        }
    }
    ShowPage(0);
}

void CEMapBodyAreaUI::OnMapAdded(uint32_t id) {
    TEMapInfo map;
    if (!m_pManager || !m_pManager->GetEMapInfo(id, &map) || !map.ParentEMapID || map.ParentEMapID != m_dwArea) return;
    m_mapMaps[id] = map;
    // Worked out after the insert. If the last page is on show a refresh is enough; otherwise the
    // view jumps to the last page: a tenth map added while page 0 shows leads to page 1.
    const int last = LastPage();
    if (last == m_nPage)
        RefreshAreaData();
    else
        ShowPage(last);
}

void CEMapBodyAreaUI::OnMapRemoved(uint32_t id) {
    auto it = m_mapMaps.find(id);
    if (it == m_mapMaps.end() || !m_apPanes[0] || it->second.ParentEMapID != m_dwArea) return;
    m_mapMaps.erase(it);
    for (int i = 0; i < kPanes; ++i) {
        if (m_apPanes[i]->MapId() != id) continue;
        CEMapBodyMapPaneUI* pane = m_apPanes[i];
        pane->ShowFirstView();
        pane->SetMapId(0);
        // The emptied pane goes to the end and the later ones move up, keeping their maps.
        // RefreshAreaData then has only the last slot to fill, with the next page's first map if
        // there is one, and RecalcLayout moves the panes to their new cells.
        for (int k = i; k < kPanes - 1; ++k) m_apPanes[k] = m_apPanes[k + 1];
        m_apPanes[kPanes - 1] = pane;
        break;
    }
    const int last = LastPage();
    if (m_nPage <= last) {
        RefreshAreaData();
        RecalcLayout();
    } else {
        // The page shown no longer exists, as when the tenth of ten maps is removed while page 1
        // shows: the view goes back to page 0.
        ShowPage(last);
    }
}

void CEMapBodyAreaUI::OnMapChanged(uint32_t value) {
    // The low 16 bits hold the map id, the high 16 bits are passed on unread. A map on another
    // page has no pane, so no message goes out.
    const uint32_t id = value & 0xFFFF;
    if (!m_mapMaps.count(id)) return;
    for (CEMapBodyMapPaneUI* pane : m_apPanes)
        if (pane && pane->MapId() == id) {
            if (pane->GetManager())
                ::SendMessageA(pane->GetManager()->GetPaintWindow(), WM_NC_EMAP_MAP_CHANGED, id, value >> 16);
            return;
        }
}

void CEMapBodyAreaUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (!m_pManager) return;
    switch (event) {
        case HINT_EMAP_RELEASE: LoadArea(0); break;
        case HINT_EMAP_VIEWTYPE:
            if (value == 0) LoadArea(0);
            break;
        case HINT_EMAP_SELECT: {
            const uint32_t id = value & 0xFFFF;
            TEMapInfo map;
            // Selecting a map that is not an area leaves the area shown as it is.
            if (id == 0 || (m_pManager->GetEMapInfo(id, &map) && map.Type == EMAP_TYPE_AREA)) LoadArea(id);
            break;
        }
        case HINT_EMAP_ADD: OnMapAdded(value & 0xFFFF); break;
        case HINT_EMAP_DELETE: OnMapRemoved(value & 0xFFFF); break;
        case HINT_EMAP_MODIFY: OnMapChanged(value); break;
        default: break;
    }
}

std::string CEMapBodyAreaUI::TitleText() const {
    TEMapInfo area;
    if (!m_pManager || !m_pManager->GetEMapInfo(m_dwArea, &area)) area = TEMapInfo{};
    char text[260];
    // The language string must take the name, the page count and the one-based page in this order.
    // Longer text is cut to fit the buffer.
    snprintf(text, sizeof text, LangStr(kTextTitle), area.EMapName, PageCount(), m_nPage + 1);
    return text;
}

void CEMapBodyAreaUI::PaintStatusImage(CUiCanvas* dc) {
    if (!GetManager()) return;
    const std::string text = TitleText();
    RECT rc = m_rcTitle;
    UINT style = DT_SINGLELINE | DT_VCENTER;
    const SIZE size = CRenderEngine::GetTextSize(GetManager(), text.c_str(), 0, style);
    // Centred only when it fits; a longer title stays left-aligned, so its beginning remains
    // readable.
    if (size.cx < rc.right - rc.left) style |= DT_CENTER;
    CRenderEngine::DrawText(dc, GetManager(), rc, text.c_str(), kTitleColour, 0, style);
}

void CEMapBodyAreaUI::Notify(TNotifyUI& msg) {
    if (!m_bFound) return;
    // A pane under the mouse takes every notification, so the page buttons are handled only when
    // the point is outside the panes.
    for (CEMapBodyMapPaneUI* pane : m_apPanes)
        if (pane->IsVisible() && ::PtInRect(&pane->GetPos(), msg.ptMouse)) {
            pane->Notify(msg);
            return;
        }
    if (strcmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    // The local copy keeps the text alive that name points into.
    const CDuiString sender = msg.pSender->GetName();
    const char* name = sender.GetData();
    if (strcasecmp(name, kButtonNames[BTN_BEGIN]) == 0)
        ShowPage(0);
    else if (strcasecmp(name, kButtonNames[BTN_UP]) == 0)
        ShowPage(m_nPage - 1);
    else if (strcasecmp(name, kButtonNames[BTN_DOWN]) == 0)
        ShowPage(m_nPage + 1);
    else if (strcasecmp(name, kButtonNames[BTN_END]) == 0)
        ShowPage(LastPage());
}

void CEMapBodyAreaUI::OnDrop(uint32_t code, int screenX, int screenY) {
    if (!m_pManager || !IsVisible() || !IsEnabled() || !GetManager()) return;
    POINT pt{screenX, screenY};
    ::ScreenToClient(GetManager()->GetPaintWindow(), &pt);
    if (!::PtInRect(&GetPos(), pt)) return;
    if ((code >> 24) != EMAP_DRAG_MAP) return;
    TEMapInfo map;
    // The map id is the low byte: 0x16000007 has kind 22, a map drag, and selects map 7. An id the
    // manager does not know is ignored.
    if (m_pManager->GetEMapInfo(code & 0xFF, &map)) m_pManager->SelectMap(uint8_t(code & 0xFFFFFF));
}
