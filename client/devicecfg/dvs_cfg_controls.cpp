/*
 * Fills combo boxes and manages rows of option tabs, which CollectTabs gathers hidden and ShowTabs
 * then reveals from the front.
 */
#include "client/devicecfg/dvs_cfg_controls.h"

void AddComboItem(CComboUI* combo, const char* text, UINT_PTR tag) {
    if (!combo) return;
    auto* item = new CListLabelElementUI;
    item->SetText(text);
    item->SetTag(tag);
    combo->Add(item);
}

std::vector<COptionUI*> CollectTabs(CPaintManagerUI* pm, const char* container) {
    std::vector<COptionUI*> tabs;
    auto* row = pm ? dynamic_cast<CContainerUI*>(pm->FindControl(container)) : nullptr;
    // Children that are no options are skipped, so a tab's index can differ from its place in the
    // container.
    for (int i = 0; row && i < row->GetCount(); ++i)
        if (auto* tab = dynamic_cast<COptionUI*>(row->GetItemAt(i))) {
            tab->SetVisible(false);
            tabs.push_back(tab);
        }
    return tabs;
}

size_t ShowTabs(const std::vector<COptionUI*>& tabs, size_t count) {
    const size_t shown = count < tabs.size() ? count : tabs.size();
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetVisible(i < shown);
    return shown;
}

size_t SelectedTab(const std::vector<COptionUI*>& tabs) {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->IsSelected()) return i;
    // An empty row gives 0 too, so check the size before indexing.
    return 0;
}
