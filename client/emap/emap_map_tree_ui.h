// The tree of the e-map's areas and maps in a list of the page: a root entry, the areas
// below it and their maps below them, each with its icon and name; the current map's entry
// carries a marker. A click on an expander folds the entry, a press drags the map and a
// double click opens it.
#pragma once

#include <cstdint>
#include <string>

#include "client/emap/emap_records.h"
#include "client/emap/emap_wnd_ui.h"
#include "compat/uitk/tree.h"

class CNCDataEMapManagerEx;
class CDropSource;
struct TNotifyUI;

// The tree list of the e-map page ("EMapTree" in skins): the toolkit's tree, whose rows
// can be written anew when a node's text or children change.
class CEMapTreeListUI : public CTreeUI {
public:
    const char* GetClass() const override { return "EMapTreeListUI"; }
    void RewriteRow(Node* node) {
        if (node && node->element) node->element->SetText(ToggledRowText(node).c_str());
    }

protected:
    // An entry without children keeps the expander's place as indentation.
    std::string ToggledRowText(Node* node) override;
};

// The text a drag of a map carries: kind 22 in the top byte, the map ID below.
std::string EMapMapDragText(uint8_t mapId);

class CEMapMapTreeUI : public CEMapWndUI {
public:
    using Node = CTreeUI::Node;

    CEMapMapTreeUI(CEMapTreeListUI* list, CPaintManagerUI* manager, CNCDataEMapManagerEx* data);
    ~CEMapMapTreeUI() override;
    int Init() override;
    void Notify(TNotifyUI& msg);

    Node* GetSelectedNode() const;
    void SelectNode(Node* node);
    Node* FindNode(uint32_t mapId) const;
    void SetNodeText(Node* node, const std::string& text);
    void SetHasChildren(Node* node, bool has);
    Node* InsertMapNode(const TEMapInfo& record);
    Node* AddMapRecord(const TEMapInfo& record);
    void BuildSubtree(uint8_t parentId);
    void ClearTree();
    void RemoveMapNode(uint32_t mapId);
    void MarkCurrentMap(uint32_t mapId);
    void RemarkCurrentMap(uint32_t mapId);
    void ResetRootText();
    void RefreshNodeText(uint32_t mapId);
    uint32_t MarkedMapId() const { return m_dwMarkedId; }
    CEMapTreeListUI* List() const { return m_pList; }
    Node* Root() const { return m_pRootNode; }
    // The entry text of a map record (icon and name), empty for an unknown kind.
    static std::string EntryText(const TEMapInfo& record);
    static std::string RootText();

private:
    void OnRowClick(TNotifyUI& msg);
    void OnRowActivate(TNotifyUI& msg);
    Node* NodeAtRow(int row) const;
    bool InExpander(Node* node, int x) const;
    void Remark(uint32_t mapId, bool settle);
    void Repaint();

    CNCDataEMapManagerEx* m_pData;
    uint32_t m_dwMarkedId = 0;
    CEMapTreeListUI* m_pList;
    Node* m_pRootNode = nullptr;
    CDropSource* m_pDragSource = nullptr;
};
