#include "client/monitor/monitor_list.h"

#include <algorithm>
#include <cstring>

#include "client/monitor/enc_list_order.h"
#include "client/uikit/client_notify.h"
#include "compat/uitk/paint_manager.h"

const char kMonitorListExpandImage[] = "monitor_list_expand_icon.png";
const char kMonitorListFoldImage[] = "monitor_list_fold_icon.png";

namespace {

constexpr int kRowHeight = 26;

// The item control name of each node kind (index = kind).
const char* const kItemNames[DEVTREE_NODE_LAST + 1] = {
    nullptr,        "AreaItemLabel", "NvrItemLabel", "EncItemLabel", "DevItemLabel",
    "DevItemLabel", "DevItemLabel",  "ChnItemLabel", "ChnItemLabel",
};

bool IsTvWallDev(int type) { return type >= DEVTREE_NODE_TVWALL_DEV_FIRST && type <= DEVTREE_NODE_TVWALL_DEV_LAST; }

bool IsTvWallChn(int type) { return type >= DEVTREE_NODE_TVWALL_CHN_FIRST && type <= DEVTREE_NODE_LAST; }

CMonitorListItemUI* NewItem(int type) {
    switch (type) {
        case DEVTREE_NODE_AREA: return new CMonitorListAreaItemUI();
        case DEVTREE_NODE_NVR: return new CMonitorListNvrItemUI();
        case DEVTREE_NODE_ENC: return new CMonitorListEncItemUI();
        default: return nullptr;  // TV-wall rows come from their tree's row builder
    }
}

// A row: a list container element holding a vertical layout with the item control.
CListContainerElementUI* BuildRow(int type, CMonitorListItemUI** itemOut) {
    auto* row = new CListContainerElementUI();
    auto* layout = new CVerticalLayoutUI();
    layout->SetInset(RECT{2, 2, 2, 2});
    CMonitorListItemUI* item = NewItem(type);
    if (!item) {
        delete row;
        delete layout;
        return nullptr;
    }
    item->SetName(kItemNames[type]);
    // The house colours of list text (body and disabled text).
    item->SetTextColor(0xFF1E2630);
    item->SetDisabledTextColor(0xFFA0A8B2);
    item->SetTextStyle(DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    layout->Add(item);
    row->Add(layout);
    *itemOut = item;
    return row;
}

void ApplyFlags(TDevTreeNode* n, const TDevTreeNodeDesc& d) {
    n->isContainer = d.flags[0];
    n->hasExpandIcon = (d.flags[0] && !d.flags[1]) ? 1 : 0;
    n->dualStream = d.flags[2];
    n->areaTools = d.flags[3];
    n->isGroup = d.flags[4];
    n->nvrTools = d.flags[5];
    n->noDelete = d.flags[6];
}

// The pictures that carry the second-stream badge and the record-mode and setting icons.
bool IsBadgeEligible(const std::string& image) {
    static const int kRes[] = {387, 388, 389, 390, 452, 453, 454, 614, 615, 616, 617, 619, 620};
    for (int res : kRes)
        if (image == ResImageText(res)) return true;
    return false;
}

constexpr int kSecondStreamBadge = 385;
constexpr int kSettingIcon = 392;
constexpr int kOnvifIcon = 548;

// The badge and tool icons of a device item. An update keeps what a failed condition would
// have cleared.
// The exclamation-mark pictures of devices that may be ONVIF devices.
bool IsOnvifCheckPicture(const std::string& image) { return image == ResImageText(391) || image == ResImageText(618); }

void DecorateEncItem(CMonitorListEncItemUI* item, const TDevTreeNode* node, bool update,
                     const CMonitorListUI::OnvifCheck& onvif) {
    // An update does not ask about the model family.
    if (onvif && IsOnvifCheckPicture(node->image) &&
        onvif(uint8_t(node->key >> 16), node->isGroup != 0, uint8_t(node->key >> 8), !update))
        item->SetOnvifIcon(ResImageText(kOnvifIcon));
    const bool eligible = IsBadgeEligible(node->image);
    if (node->dualStream) item->SetSecondPicture(eligible ? ResImageText(kSecondStreamBadge) : "");
    if (eligible && !(update && node->isGroup)) {
        item->SetRecordModeIcon(ResImageText(RecordModeIconRes(node->recordMode)));
        item->SetSettingIcon(ResImageText(kSettingIcon));
    }
}

void DecorateAreaItem(CMonitorListAreaItemUI* item, const TDevTreeNode* node) {
    if (!node->areaTools) return;
    if (node->isGroup)
        item->SetGroup(true);
    else
        item->SetAddNvrIcon(kAreaAddNvrImage);
    item->SetRenameIcon(kAreaRenameImage);
    item->SetDeleteIcon(kAreaDeleteImage);
}

void DecorateNvrItem(CMonitorListNvrItemUI* item, const TDevTreeNode* node) {
    if (!node->nvrTools) return;
    item->SetConnectIcon(kNvrConnectImage, false);
    item->SetPropertyIcon(kNvrPropertyImage);
    item->SetAddDelDevIcon("");
    item->SetSysMgrIcon("");
    if (!node->noDelete) item->SetDeleteIcon(kNvrDeleteImage);
}

}  // namespace

int RecordModeIconRes(int recordMode) {
    switch (recordMode) {
        case 1: return 381;
        case 2: return 384;
        case 3: return 383;
        default: return 382;
    }
}

TDevTreeNode::~TDevTreeNode() {
    for (TDevTreeNode* c : children) delete c;
}

TDevTreeNode* CMonitorListUI::NewRoot() {
    auto* root = new TDevTreeNode();
    root->level = -1;
    root->expanded = 1;
    return root;
}

CMonitorListUI::CMonitorListUI() : CNodeRowListUI(&NewRoot) {}

CMonitorListItemUI* CMonitorListUI::ItemOfNode(const TDevTreeNode* node) {
    if (!node || !node->row || node->type < 1 || node->type > DEVTREE_NODE_LAST) return nullptr;
    return static_cast<CMonitorListItemUI*>(FindInRow(node->row, kItemNames[node->type]));
}

CListContainerElementUI* CMonitorListUI::BuildRowOf(int type, CMonitorListItemUI** itemOut) const {
    if (!m_rowBuilder) return BuildRow(type, itemOut);
    CListContainerElementUI* row = m_rowBuilder(type);
    if (!row) return BuildRow(type, itemOut);
    *itemOut = dynamic_cast<CMonitorListItemUI*>(FindInRow(row, kItemNames[type]));
    if (*itemOut) return row;
    delete row;
    return nullptr;
}

TDevTreeNode* CMonitorListUI::AddNode(int type, TDevTreeNode* parent, int index, TDevTreeNodeDesc desc) {
    if (!parent) parent = m_pRoot;
    if (type < 1 || type > DEVTREE_NODE_LAST) return nullptr;
    if (type == DEVTREE_NODE_ENC && !(m_lookup && m_lookup(uint8_t(desc.key >> 16), desc.flags[4] != 0)))
        return nullptr;  // a device of an unknown NVR is not shown

    CMonitorListItemUI* item = nullptr;
    CListContainerElementUI* row = BuildRowOf(type, &item);
    if (!row) return nullptr;
    auto* node = new TDevTreeNode();
    node->type = type;
    node->level = parent->level + 1;
    ApplyFlags(node, desc);
    node->recordMode = desc.recordMode;
    node->image = desc.image;
    node->name = desc.name;
    node->key = desc.key;
    node->row = row;

    row->SetPadding(RECT{node->level == 0 ? 5 : m_nIndentBase + node->level * m_nIndentStep, 0, 0, 0});
    item->SetChildGap(4);
    item->SetShowHtml(true);
    if ((type == DEVTREE_NODE_AREA || IsTvWallDev(type)) && node->hasExpandIcon) {
        // Areas and decoder devices start unfolded.
        node->expanded = 1;
        item->SetExpandIcon(kMonitorListExpandImage);
    } else if (node->hasExpandIcon) {
        item->SetExpandIcon(kMonitorListFoldImage);
    }
    item->SetPicture(node->image);
    if (type == DEVTREE_NODE_AREA) DecorateAreaItem(static_cast<CMonitorListAreaItemUI*>(item), node);
    if (type == DEVTREE_NODE_NVR) DecorateNvrItem(static_cast<CMonitorListNvrItemUI*>(item), node);
    if (type == DEVTREE_NODE_ENC) DecorateEncItem(static_cast<CMonitorListEncItemUI*>(item), node, false, m_onvif);
    item->SetDisplayName(node->name);
    item->SetRow(row);
    row->SetFixedHeight(kRowHeight);
    row->SetTag(reinterpret_cast<UINT_PTR>(node));

    int at = index;
    if (at == -1) {
        if (!parent->children.empty())
            at = GetItemIndex(GetLastDescendant(parent)->row) + 1;
        else if (parent == m_pRoot)
            at = 0;
        else
            at = GetItemIndex(parent->row) + 1;
    }
    // A row under a folded parent starts hidden.
    bool shown = parent == m_pRoot || (parent->expanded && parent->row && parent->row->IsVisible());
    if (!CListUI::AddAt(row, at)) {
        delete row;
        node->row = nullptr;
        delete node;
        return nullptr;
    }
    if (!shown) row->SetVisible(false);
    node->parent = parent;
    parent->children.push_back(node);
    if (index != -1 && parent->type == DEVTREE_NODE_AREA) SortChildrenByRow(parent);
    return node;
}

bool CMonitorListUI::UpdateNode(CControlUI* row, bool repaint, TDevTreeNodeDesc desc) {
    TDevTreeNode* node = NodeOfRow(row);
    if (!node) return false;
    CMonitorListItemUI* item = ItemOfNode(node);
    if (node->type == DEVTREE_NODE_AREA || node->type == DEVTREE_NODE_NVR || IsTvWallDev(node->type)) {
        node->isContainer = desc.flags[0];
        node->hasExpandIcon = (desc.flags[0] && !desc.flags[1]) ? 1 : 0;
        node->expanded = 0;
        node->name = desc.name;
        node->image = desc.image;
        if (IsTvWallDev(node->type)) node->key = desc.key;
        if (!item) return false;
        item->SetExpandIcon(node->hasExpandIcon ? kMonitorListFoldImage : "");
        item->SetPicture(node->image);
        item->SetDisplayName(node->name);
    } else if (node->type == DEVTREE_NODE_ENC) {
        node->dualStream = desc.flags[2];
        node->recordMode = desc.recordMode;
        node->name = desc.name;
        node->image = desc.image;
        node->key = desc.key;
        node->isGroup = desc.flags[4];
        if (!item) return false;
        if (!(m_lookup && m_lookup(uint8_t(node->key >> 16), node->isGroup != 0))) return false;
        item->SetPicture(node->image);
        DecorateEncItem(static_cast<CMonitorListEncItemUI*>(item), node, true, m_onvif);
        item->SetDisplayName(node->name);
    } else {
        return false;
    }
    if (repaint) item->Invalidate();
    return true;
}

bool CMonitorListUI::RemoveChildItems(TDevTreeNode* node) {
    if (!node || node == m_pRoot) return false;
    while (!node->children.empty()) RemoveItem(node->children.back());
    return true;
}

bool CMonitorListUI::SubtreeRows(const TDevTreeNode* node, int* first, int* last) const {
    if (!node || node->children.empty()) return false;
    TDevTreeNode* lastNode = GetLastDescendant(const_cast<TDevTreeNode*>(node));
    *first = GetItemIndex(node->children.front()->row);
    *last = GetItemIndex(lastNode->row);
    return *first >= 0 && *last >= *first;
}

int CMonitorListUI::SetItemExpanded(TDevTreeNode* node, bool expand) {
    if (!node) return 0;
    node->expanded = expand ? 1 : 0;
    if (node->hasExpandIcon) {
        if (CMonitorListItemUI* item = ItemOfNode(node)) {
            item->SetExpandIcon(expand ? kMonitorListExpandImage : kMonitorListFoldImage);
            item->Invalidate();
        }
    }
    int first = 0, last = 0;
    if (!SubtreeRows(node, &first, &last)) return 1;
    for (int i = first; i <= last; ++i) {
        CControlUI* row = GetItemAt(i);
        TDevTreeNode* n = NodeOfRow(row);
        if (!n) continue;
        if (!expand) {
            row->SetVisible(false);
            if (n->type == DEVTREE_NODE_NVR || IsTvWallDev(n->type)) SetItemExpanded(n, false);
        } else if (n->parent == node) {
            row->SetVisible(true);
        }
    }
    return 1;
}

bool CMonitorListUI::IsNodeExpandable(const TDevTreeNode* node) const {
    return node && node != m_pRoot && node->hasExpandIcon;
}

int CMonitorListUI::GetChildCount(const TDevTreeNode* node) const {
    int first = 0, last = 0;
    if (!SubtreeRows(node, &first, &last)) return 0;
    int count = 0;
    for (int i = first; i <= last; ++i)
        if (IsNodeRow(GetItemAt(i))) ++count;
    return count;
}

TDevTreeNode* CMonitorListUI::GetChildItem(const TDevTreeNode* node, int i) const {
    int first = 0, last = 0;
    if (i < 0 || !SubtreeRows(node, &first, &last) || i >= GetChildCount(node) || first + i > last) return nullptr;
    return NodeOfRow(GetItemAt(first + i));
}

TDevTreeNode* CMonitorListUI::GetLastDescendant(TDevTreeNode* node) {
    while (node && !node->children.empty()) node = node->children.back();
    return node;
}

void CMonitorListUI::SortChildrenByRow(TDevTreeNode* node) {
    if (!node) return;
    std::stable_sort(node->children.begin(), node->children.end(),
                     [this](TDevTreeNode* a, TDevTreeNode* b) { return GetItemIndex(a->row) < GetItemIndex(b->row); });
}

bool CMonitorListUI::SetNvrItemConnected(CControlUI* row, bool connected) {
    TDevTreeNode* node = NodeOfRow(row);
    CMonitorListNvrItemUI* item = NvrItemOfNode(node);
    if (!item) return false;
    if (connected) {
        if (node->nvrTools) {
            item->SetConnectIcon(kNvrDisconnectImage, false);
            item->SetAddDelDevIcon(kNvrAddDelDevImage);
            item->SetSysMgrIcon(kNvrSysMgrImage);
            item->LayoutParts();
        }
        if (!item->IsAddDelDevIconShown()) node->row->SetFixedHeight(kRowHeight);
    } else {
        item->SetConnectIcon(kNvrConnectImage, true);
        item->SetAddDelDevIcon("");
        item->SetSysMgrIcon("");
        item->LayoutParts();
        node->row->SetFixedHeight(kRowHeight);
    }
    item->Invalidate();
    return true;
}

CMonitorListAreaItemUI* CMonitorListUI::AreaItemOfNode(const TDevTreeNode* node) {
    return node && node->type == DEVTREE_NODE_AREA ? static_cast<CMonitorListAreaItemUI*>(ItemOfNode(node)) : nullptr;
}

CMonitorListNvrItemUI* CMonitorListUI::NvrItemOfNode(const TDevTreeNode* node) {
    return node && node->type == DEVTREE_NODE_NVR ? static_cast<CMonitorListNvrItemUI*>(ItemOfNode(node)) : nullptr;
}

CMonitorListEncItemUI* CMonitorListUI::EncItemOfNode(const TDevTreeNode* node) {
    return node && node->type == DEVTREE_NODE_ENC ? static_cast<CMonitorListEncItemUI*>(ItemOfNode(node)) : nullptr;
}

bool CMonitorListUI::IsCursorOnNvrItemIcon(CControlUI* row) {
    CMonitorListNvrItemUI* item = NvrItemOfNode(NodeOfRow(row));
    return item && item->IsCursorOnIcon();
}

bool CMonitorListUI::IsCursorOnAreaItemIcon(CControlUI* row) {
    CMonitorListAreaItemUI* item = AreaItemOfNode(NodeOfRow(row));
    return item && item->IsCursorOnIcon();
}

bool CMonitorListUI::IsCursorOnEncItemIcon(CControlUI* row) {
    CMonitorListEncItemUI* item = EncItemOfNode(NodeOfRow(row));
    return item && item->IsCursorOnToolIcon();
}

bool CMonitorListUI::IsCursorOnEncFirstIcon(CControlUI* row) {
    if (TDevTreeNode* node = NodeOfRow(row); node && IsTvWallChn(node->type))
        return ItemOfNode(node) && ItemOfNode(node)->IsCursorOnFirstIcon();
    CMonitorListEncItemUI* item = EncItemOfNode(NodeOfRow(row));
    return item && !item->GetPicture().empty() && IsCursorInItemRect(item, item->GetPictureRect());
}

bool CMonitorListUI::IsCursorOnEncSecondIcon(CControlUI* row) {
    if (TDevTreeNode* node = NodeOfRow(row); node && IsTvWallChn(node->type))
        return ItemOfNode(node) && ItemOfNode(node)->IsCursorOnSecondIcon();
    CMonitorListEncItemUI* item = EncItemOfNode(NodeOfRow(row));
    return item && !item->GetSecondPicture().empty() && IsCursorInItemRect(item, item->GetSecondPictureRect());
}

bool CMonitorListUI::SelectItem(int index, bool takeFocus) {
    if (index == GetCurSel()) return true;
    CListUI::SelectItem(-1);
    if (index < 0) return false;
    return CListUI::SelectItem(index, takeFocus);
}
