// The finished-task tree of the synopsis view.
#include "client/summary/video_summary_list.h"

#include <algorithm>
#include <cstring>

#include "compat/uitk/button.h"
#include "compat/uitk/label.h"

namespace {

constexpr int kRowSkinRes = 546;
constexpr char kExpandedIcon[] = "<i res='587' restype='png'>";
constexpr char kCollapsedIcon[] = "<i res='591' restype='png'>";
constexpr char kDefaultLogo[] = "res='588' restype='png'";
constexpr char kRowClass[] = "ListContainerElementUI";

std::unique_ptr<CVideoSummaryList::Node> NewRoot() {
    auto root = std::make_unique<CVideoSummaryList::Node>();
    root->level = -1;
    root->expanded = true;
    root->expandable = true;
    return root;
}

template <class T>
T* Part(CControlUI* row, const char* name) {
    auto* c = row ? dynamic_cast<CContainerUI*>(row) : nullptr;
    return c ? dynamic_cast<T*>(c->FindSubControl(name)) : nullptr;
}

}  // namespace

CVideoSummaryList::CVideoSummaryList(CPaintManagerUI* manager) : m_pRoot(NewRoot()), m_pManager(manager) {}

CVideoSummaryList::~CVideoSummaryList() = default;

CVideoSummaryList::Node* CVideoSummaryList::NodeOf(CControlUI* row) {
    if (!row || std::strcmp(row->GetClass(), kRowClass) != 0) return nullptr;
    return reinterpret_cast<Node*>(row->GetTag());
}

std::string CVideoSummaryList::LabelText(const Node& node, const std::string& text) const {
    if (!node.expandable) return text;
    return std::string(node.expanded ? kExpandedIcon : kCollapsedIcon) + "<x 4><i " + node.logo + ">" + text;
}

CVideoSummaryList::Node* CVideoSummaryList::LastDescendant(Node* node) {
    while (!node->children.empty()) node = node->children.back().get();
    return node;
}

CVideoSummaryList::Node* CVideoSummaryList::AddNode(const TSummaryNodeInfo& info, Node* parent) {
    if (!parent) parent = m_pRoot.get();
    CDialogBuilder builder;
    auto* item = dynamic_cast<CListContainerElementUI*>(
        builder.Create(MAKEINTRESOURCEA(kRowSkinRes), "XML", nullptr, m_pManager));
    if (!item) return nullptr;
    auto node = std::make_unique<Node>();
    node->parent = parent;
    node->level = parent->level + 1;
    node->folder = info.folder;
    node->expandable = info.folder && info.expandable;
    node->text = info.text;
    node->id = info.id;
    node->user = info.user;
    node->logo = info.logo.empty() ? kDefaultLogo : info.logo;
    node->details = info.details;
    node->item = item;
    int index = 0;
    if (!parent->children.empty())
        index = GetItemIndex(LastDescendant(parent)->item) + 1;
    else if (parent != m_pRoot.get())
        index = GetItemIndex(parent->item) + 1;
    // The row's parts are found through the paint manager once the row is in the list.
    if (!CListUI::AddAt(item, index)) {
        delete item;
        return nullptr;
    }
    if (!parent->expanded || (parent != m_pRoot.get() && parent->item && !parent->item->IsVisible()))
        item->SetVisible(false);
    RECT pad = {0, 0, 0, 0};
    if (node->level > 0) pad.left += kIndent * node->level;
    item->SetPadding(pad);
    if (auto* logo = Part<CButtonUI>(item, "DeviceLogo")) {
        if (info.folder || info.logo.empty()) {
            if (CControlUI* box = Part<CControlUI>(item, "logo_container")) box->SetVisible(false);
        } else {
            logo->SetNormalImage(node->logo.c_str());
            logo->Invalidate();
        }
        logo->SetTag(reinterpret_cast<UINT_PTR>(item));
    }
    if (auto* name = Part<CLabelUI>(item, "DeviceName")) {
        if (info.folder) name->SetFixedWidth(190);
        name->SetShowHtml(true);
        name->SetText(LabelText(*node, node->text).c_str());
        name->SetToolTip(info.tooltip.c_str());
    }
    if (info.details) {
        if (CControlUI* ops = Part<CControlUI>(item, "Operation")) ops->SetVisible(true);
        const std::pair<const char*, int> counts[] = {{"EventNum", info.events},
                                                      {"PersonNum", info.persons},
                                                      {"VehicleNum", info.vehicles},
                                                      {"ItemNum", info.objects}};
        for (const auto& [label, value] : counts)
            if (CControlUI* c = Part<CControlUI>(item, label)) c->SetText(std::to_string(value).c_str());
    }
    item->SetFixedHeight(kRowHeight);
    item->SetTag(reinterpret_cast<UINT_PTR>(node.get()));
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

bool CVideoSummaryList::RemoveNode(Node* node) {
    if (!node || node == m_pRoot.get()) return false;
    while (!node->children.empty()) RemoveNode(node->children.back().get());
    // By index: the base's Remove comes back through this list's RemoveAt.
    if (node->item) CListUI::RemoveAt(GetItemIndex(node->item));
    auto& siblings = node->parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [node](const auto& n) { return n.get() == node; }));
    return true;
}

void CVideoSummaryList::SetNodeText(Node* node, const std::string& text, const char* tooltip) {
    if (!node || node == m_pRoot.get()) return;
    node->text = text;
    auto* name = node->item ? Part<CLabelUI>(node->item, "DeviceName") : nullptr;
    if (!name) return;
    name->SetText(LabelText(*node, node->text).c_str());
    if (tooltip) name->SetToolTip(tooltip);
}

void CVideoSummaryList::SetChildVisible(Node* node, bool visible) {
    if (!node || node == m_pRoot.get() || node->expanded == visible) return;
    node->expanded = visible;
    if (node->expandable)
        if (auto* name = Part<CLabelUI>(node->item, "DeviceName")) name->SetText(LabelText(*node, node->text).c_str());
    if (!node->item || !node->item->IsVisible() || node->children.empty()) return;
    const int first = GetItemIndex(node->children.front()->item);
    const int last = GetItemIndex(LastDescendant(node)->item);
    for (int i = first; i >= 0 && i <= last; ++i) {
        CControlUI* row = GetItemAt(i);
        Node* n = NodeOf(row);
        if (!n) continue;
        const bool show = visible && n->parent->expanded && (!n->parent->item || n->parent->item->IsVisible());
        row->SetVisible(show);
    }
}

bool CVideoSummaryList::Remove(CControlUI* control) {
    if (!control || std::strcmp(control->GetClass(), kRowClass) != 0) return false;
    if (Node* node = NodeOf(control)) return RemoveNode(node);
    return CListUI::RemoveAt(GetItemIndex(control));
}

bool CVideoSummaryList::RemoveAt(int index) { return Remove(GetItemAt(index)); }

void CVideoSummaryList::RemoveAll() {
    CListUI::SelectItem(-1);
    CListUI::RemoveAll();
    m_pRoot = NewRoot();
}

bool CVideoSummaryList::SelectItem(int index, bool takeFocus) {
    if (index == GetCurSel()) return true;
    if (CControlUI* old = GetItemAt(GetCurSel())) {
        if (Node* n = NodeOf(old); n && !n->folder) {
            old->SetFixedHeight(kRowHeight);
            if (CControlUI* counts = Part<CControlUI>(old, "EventNumbers")) counts->SetVisible(false);
        }
    }
    if (index < 0 || !CListUI::SelectItem(index, takeFocus)) return false;
    CControlUI* row = GetItemAt(index);
    if (Node* n = NodeOf(row); n && !n->folder && n->details) {
        row->SetFixedHeight(kDetailsHeight);
        if (CControlUI* counts = Part<CControlUI>(row, "EventNumbers")) counts->SetVisible(true);
    }
    return true;
}
