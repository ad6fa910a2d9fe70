#include "client/uikit/combo_items.h"

CListLabelElementUI* AddComboItem(CComboUI* combo, const std::string& text, UINT_PTR tag) {
    auto* item = new CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetTag(tag);
    combo->Add(item);
    return item;
}

UINT_PTR SelectedComboTag(CComboUI* combo) {
    CControlUI* item = combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    return item ? item->GetTag() : 0;
}

bool SelectComboTag(CComboUI* combo, UINT_PTR tag) {
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (combo->GetItemAt(i)->GetTag() == tag) {
            combo->SelectItem(i);
            return true;
        }
    return false;
}
