#include "client/intelligent/chart/chart_layout.h"

const char* const CUIChartLayout::kContainers[5] = {"TemperatureContainer", "TemperatureHumidity", "TemperaturePM25",
                                                    "TemperatureCO", "TemperatureHCHO"};

namespace {

CControlUI* CALLBACK ByName(CControlUI* control, LPVOID name) {
    return control->GetName() == static_cast<const char*>(name) ? control : nullptr;
}

}  // namespace

std::vector<RECT> CUIChartLayout::Places(const RECT& rc, int n) {
    const int a = rc.left, b = rc.top, c = rc.right, d = rc.bottom;
    const int g = (c - a - 2) / 2, f = (d - b - 2) / 2, h = a + g, l = (c - a - 4) / 3;
    switch (n) {
        case 1: return {{a, b, c, d}};
        case 2: return {{a, b, h, d}, {h + 2, b, h + 2 + g, d}};
        case 3: return {{a, b, h, b + f}, {h + 2, b, h + 2 + g, b + f}, {a, d - f, h, d}};
        case 4: return {{a, b, h, b + f}, {h + 2, b, h + 2 + g, b + f}, {a, d - f, h, d}, {h + 2, d - f, h + 2 + g, d}};
        case 5:
            return {{a, b, a + l, b + f},
                    {a + l + 2, b, a + 2 * l + 2, b + f},
                    {a + 2 * l + 4, b, a + 3 * l + 4, b + f},
                    {a, d - f, a + l, d},
                    {a + l + 2, d - f, a + 2 * l + 2, d}};
        default: return {};
    }
}

void CUIChartLayout::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    std::vector<CControlUI*> shown;
    for (int bit = 0; bit < 5; ++bit) {
        if (!(m_dwShowMask & (1u << bit))) continue;
        if (CControlUI* child = FindControl(ByName, const_cast<char*>(kContainers[bit]), UIFIND_ALL)) {
            child->SetVisible(true);
            shown.push_back(child);
        }
    }
    const std::vector<RECT> places = Places(rc, int(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetPos(places[i], needInvalidate);
}
