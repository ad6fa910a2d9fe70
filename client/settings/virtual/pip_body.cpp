#include "client/settings/virtual/pip_body.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/settings/virtual/pip_records.h"
#include "compat/uitk/paint_manager.h"

namespace {

struct TComboWidth {
    int panes, width;
};
constexpr TComboWidth kComboWidths[] = {{4, 180}, {9, 150}, {16, 110}};

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

int PipComboWidth(int paneCount) {
    for (const TComboWidth& w : kComboWidths)
        if (w.panes == paneCount) return w.width;
    return 0;
}

LPVOID CPipBodyUI::GetInterface(const char* name) {
    if (std::strcmp(name, "PIPBody") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CPipBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutPanes(GetPos());
}

void CPipBodyUI::LayoutPanes(RECT rc) {
    CPaintManagerUI* pm = GetManager();
    if (!pm) return;
    const int n = m_byPaneCount;
    for (int k = 1; k <= kPanes; ++k)
        if (CControlUI* pane = pm->FindSubControlByName(this, Numbered("PipBodyPane", k).c_str()))
            pane->SetVisible(k <= n);
    const std::vector<TPipCell> cells = ComputeGridCells(n, rc.left, rc.top, rc.right, rc.bottom);
    if (cells.empty()) return;
    const int m = PipComboWidth(n);
    const int o = (cells[0].right - cells[0].left - m) / 2;
    for (int k = 1; k <= n && size_t(k) <= cells.size(); ++k) {
        CControlUI* pane = pm->FindSubControlByName(this, Numbered("PipBodyPane", k).c_str());
        if (!pane) continue;
        const TPipCell& c = cells[k - 1];
        pane->SetPos(RECT{c.left, c.top, c.right, c.bottom});
        CControlUI* pic = pm->FindSubControlByName(pane, Numbered("ctrlLittlePic", k).c_str());
        CControlUI* combo = pm->FindSubControlByName(pane, Numbered("comboLittlePic", k).c_str());
        if (!pic || !combo) continue;
        const RECT a = pic->GetPos(), b = combo->GetPos();
        combo->SetPos(RECT{a.left + o, b.top, a.left + o + m, b.bottom});
    }
}

void CPipBodyPaneUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    const RECT in = InnerRect();
    constexpr int kComboHeight = 22, kGap = 4;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        const bool combo = std::strncmp(c->GetName().GetData(), "comboLittlePic", 14) == 0;
        if (combo)
            c->SetPos(RECT{in.left, in.bottom - kComboHeight, in.right, in.bottom}, false);
        else
            c->SetPos(RECT{in.left, in.top, in.right, std::max(in.top, in.bottom - kComboHeight - kGap)}, false);
    }
}

LPVOID CPipBodyPaneUI::GetInterface(const char* name) {
    if (std::strcmp(name, "PIPBodyPane") == 0) return this;
    return CContainerUI::GetInterface(name);
}
