#include "client/nvrmgmt/output/mpu_style_body.h"

#include <array>
#include <cstring>
#include <string>

#include "client/nvrmgmt/output/mpu_style_layout.h"
#include "compat/uitk/paint_manager.h"

LPVOID CNVRMpuStyleBodyUI::GetInterface(const char* name) {
    if (std::strcmp(name, "NVRMpuStyleBody") == 0 || std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CNVRMpuStyleBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutPanes(rc);
}

void CNVRMpuStyleBodyUI::LayoutPanes(const RECT& body) {
    if (!m_pManager) return;
    bool known = false;
    const std::vector<TMpuPanePlace> places = LayoutMpuPanes(m_byStyle, m_bSecondScreen, body, &known);
    if (!known) return;
    std::array<bool, kMpuPanes + 1> placed{};
    for (const TMpuPanePlace& p : places) {
        CControlUI* pane = m_pManager->FindControl(("nvrmpustylepane" + std::to_string(p.pane)).c_str());
        if (!pane) continue;
        pane->SetPos(p.rc);
        if (!pane->IsVisible()) pane->SetVisible(true);
        placed[size_t(p.pane)] = true;
    }
    for (int n = 1; n <= kMpuPanes; ++n) {
        if (placed[size_t(n)]) continue;
        CControlUI* pane = m_pManager->FindControl(("nvrmpustylepane" + std::to_string(n)).c_str());
        if (pane && pane->IsVisible()) pane->SetVisible(false);
    }
}

LPVOID CNVRMpuStylePaneUI::GetInterface(const char* name) {
    if (std::strcmp(name, "NVRMpuStylePane") == 0 || std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}
