#include "compat/uitk/tree.h"

#include <algorithm>
#include <cmath>

#include "compat/uitk/paint_manager.h"

TreeNode* TreeNode::LastDescendant() {
    TreeNode* n = this;
    while (!n->children.empty()) n = n->children.back().get();
    return n;
}

bool CSmoothScroll::Handle(CControlUI* control, CContainerUI* body, TEventUI& event) {
    CPaintManagerUI* pm = control->GetManager();
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        double d = m_nTotal > 0 ? double(m_nLeft) / m_nTotal * double(m_nLeft) / m_nTotal * m_nStep : 0.0;
        bool up = short(HIWORD(event.wParam)) > 0;
        int step = up ? int(d) + (m_nStep >= 0 ? 8 : 12) : int(d) - (m_nStep <= 0 ? 8 : 12);
        m_nStep = std::clamp(step, -100, 100);
        m_nTotal = unsigned(std::sqrt(double(std::abs(m_nStep)))) * 5;
        m_nLeft = m_nTotal;
        if (pm) pm->SetTimer(control, 10, 50);
        return true;
    }
    if (event.Type == UIEVENT_TIMER && event.wParam == 10) {
        if (m_nLeft > 0) {
            --m_nLeft;
            int delta = int(double(m_nLeft) / m_nTotal * double(m_nLeft) / m_nTotal * m_nStep);
            SIZE pos = body->GetScrollPos();
            SIZE range = body->GetScrollRange();
            if ((delta > 0 && pos.cy != 0) || (delta < 0 && pos.cy != range.cy)) {
                body->SetScrollPos(SIZE{pos.cx, pos.cy - delta});
                return true;
            }
        }
        m_nStep = 0;
        m_nTotal = m_nLeft = 0;
        if (pm) pm->KillTimer(control, 10);
        return true;
    }
    return false;
}

CNodeListUI::CNodeListUI() : m_root(std::make_unique<Node>()) {
    GetListInfo()->bShowHtml = true;
    GetHeader()->SetVisible(false);
}

void CNodeListUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CListUI::DoEvent(event);
        return;
    }
    if (m_scroll.Handle(this, GetList(), event)) return;
    CListUI::DoEvent(event);
}

bool CNodeListUI::Add(CControlUI* control) { return IsLabelRow(control) && CListUI::Add(control); }
bool CNodeListUI::AddAt(CControlUI* control, int index) {
    return IsLabelRow(control) && CListUI::AddAt(control, index);
}

bool CNodeListUI::Remove(CControlUI* control) {
    if (!IsLabelRow(control)) return false;
    if (auto* node = reinterpret_cast<Node*>(control->GetTag())) return RemoveNode(node);
    return CListUI::Remove(control);
}

bool CNodeListUI::RemoveAt(int index) {
    CControlUI* c = GetItemAt(index);
    if (!IsLabelRow(c)) return false;
    if (auto* node = reinterpret_cast<Node*>(c->GetTag())) return RemoveNode(node);
    return CListUI::RemoveAt(index);
}

void CNodeListUI::RemoveAll() {
    SelectItem(-1);
    CListUI::RemoveAll();
    m_root = std::make_unique<Node>();
}

CNodeListUI::Node* CNodeListUI::AddNode(const char* text, Node* parent) {
    if (!parent) parent = m_root.get();
    auto node = std::make_unique<Node>();
    auto* row = new CListLabelElementUI;
    node->parent = parent;
    node->level = parent->level + 1;
    node->expanded = parent == m_root.get();
    node->text = text;
    node->element = row;
    if (parent != m_root.get() && (!parent->expanded || !parent->element->IsVisible())) row->SetInternVisible(false);
    row->SetText(AddedRowText(node.get()).c_str());
    row->SetTag(reinterpret_cast<UINT_PTR>(node.get()));
    int index;
    if (!parent->children.empty())
        index = GetItemIndex(parent->LastDescendant()->element) + 1;
    else
        index = parent == m_root.get() ? 0 : GetItemIndex(parent->element) + 1;
    if (!CListUI::AddAt(row, index)) {
        delete row;
        return nullptr;
    }
    Node* raw = node.get();
    parent->children.push_back(std::move(node));
    return raw;
}

bool CNodeListUI::RemoveNode(Node* node) {
    if (!node || node == m_root.get()) return false;
    while (!node->children.empty()) RemoveNode(node->children.back().get());
    if (node->element) CListUI::RemoveAt(GetItemIndex(node->element));  // the list deletes the row
    Node* parent = node->parent;
    auto& siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == node) {
            siblings.erase(it);
            break;
        }
    return true;
}

void CNodeListUI::SetNodeText(Node* node, const char* text) {
    if (!node || node == m_root.get()) return;
    node->text = text ? text : "";
    if (node->element) node->element->SetText(ToggledRowText(node).c_str());
}

void CNodeListUI::SetChildVisible(Node* node, bool expanded) {
    if (!node || node == m_root.get() || node->expanded == expanded) return;
    node->expanded = expanded;
    node->element->SetText(ToggledRowText(node).c_str());
    if (!node->element->IsVisible() || node->children.empty()) return;
    int first = GetItemIndex(node->children.front()->element);
    int last = GetItemIndex(node->LastDescendant()->element);
    for (int i = first; i >= 0 && i <= last; ++i) {
        CControlUI* c = GetItemAt(i);
        if (!IsLabelRow(c)) continue;
        auto* n = reinterpret_cast<Node*>(c->GetTag());
        if (!n) continue;
        Node* p = n->parent;
        bool visible = p->expanded && (p == m_root.get() || p->element->IsVisible());
        c->SetInternVisible(visible);
    }
    if (IsVisible()) NeedUpdate();
}

namespace {

std::string Gaps(int first, int perLevel, int levels) {
    std::string s = "<x " + std::to_string(first) + ">";
    for (int i = 0; i < levels; ++i) s += "<x " + std::to_string(perLevel) + ">";
    return s;
}

const char* Expander(bool expanded) {
    return expanded ? "<a><i tree_expand.png 2 1></a>" : "<a><i tree_expand.png 2 0></a>";
}

}  // namespace

LPVOID CTreeUI::GetInterface(const char* name) {
    if (strcmp(name, "Tree") == 0) return this;
    return CListUI::GetInterface(name);
}

std::string CTreeUI::AddedRowText(Node* node) {
    std::string s = Gaps(4, 15, node->level);
    if (node->level < 20) {
        s += "<x 15>";  // the place of the expander
        node->hasChildren = false;
    }
    return s + node->text.Str();
}

std::string CTreeUI::ToggledRowText(Node* node) {
    std::string s = Gaps(4, 15, node->level);
    if (node->level < 20 && node->hasChildren) s += Expander(node->expanded);
    return s + node->text.Str();
}

SIZE CTreeUI::GetExpanderRect(Node* node) const {
    if (!node || node == GetRoot() || node->level >= 20) return SIZE{0, 0};
    return SIZE{15 * node->level - 3, 15 * node->level + 21};
}

LPVOID CPlaybackListUI::GetInterface(const char* name) {
    if (strcmp(name, "PlaybackList") == 0) return this;
    return CListUI::GetInterface(name);
}

std::string CPlaybackListUI::AddedRowText(Node* node) {
    std::string s = Gaps(6, 24, node->level);
    if (node->level == 0) s += Expander(node->expanded);
    return s + node->text.Str();
}

std::string CPlaybackListUI::ToggledRowText(Node* node) {
    std::string s = Gaps(6, 24, node->level);
    if (node->level < 3) s += Expander(node->expanded);
    return s + node->text.Str();
}

CPlaybackListUI::Node* CPlaybackListUI::AddItem(const char* text) {
    Node* node = AddNode(text);
    if (node) node->element->SetText((std::string("<x 6>") + node->text.Str()).c_str());
    return node;
}

SIZE CPlaybackListUI::GetExpanderRect(Node* node) const {
    if (!node || node == GetRoot() || node->level >= 3) return SIZE{0, 0};
    return SIZE{24 * node->level + 2, 24 * node->level + 26};
}
