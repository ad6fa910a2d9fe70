// The page controllers: CDataCtrl by page name, CDvsDataCtrl by position.
#include <cstring>

#include "client/uikit/data_page.h"

namespace {

bool Matches(IDataPage* page, CControlUI* ctrl) { return !ctrl || strcmp(page->GetName(), ctrl->GetName()) == 0; }

IDataPage* FirstMatch(const std::vector<IDataPage*>& pages, CControlUI* ctrl) {
    for (IDataPage* p : pages)
        if (Matches(p, ctrl)) return p;
    return nullptr;
}

}  // namespace

bool CDataCtrl::LoadData(CControlUI* ctrl) {
    for (IDataPage* p : m_aPages) {
        if (!Matches(p, ctrl)) continue;
        p->LoadData(ctrl);
        p->UpdateData(nullptr, false);
    }
    return false;
}

bool CDataCtrl::SaveData(CControlUI* ctrl) {
    for (IDataPage* p : m_aPages)
        if (Matches(p, ctrl) && !p->SaveData(ctrl)) return false;
    return true;
}

bool CDataCtrl::UpdateData(CControlUI* ctrl, bool bSave) {
    for (IDataPage* p : m_aPages)
        if (Matches(p, ctrl)) p->UpdateData(ctrl, bSave);
    return true;
}

bool CDataCtrl::CheckData(CControlUI* ctrl) {
    for (IDataPage* p : m_aPages)
        if (Matches(p, ctrl)) p->CheckData(ctrl);
    return true;
}

void CDataCtrl::SetContext(CControlUI* ctrl, int context) {
    for (IDataPage* p : m_aPages)
        if (Matches(p, ctrl)) p->SetContext(ctrl, context);
}

bool CDataCtrl::Notify(TNotifyUI& msg) {
    for (IDataPage* p : m_aPages)
        if (p->Notify(msg)) return true;
    return false;
}

bool CDataCtrl::OnPageClose(int n) {
    for (IDataPage* p : m_aPages) p->OnPageClose(n);
    return true;
}

void CDataCtrl::UpdateLanguage(CControlUI* ctrl) {
    for (IDataPage* p : m_aPages)
        if (Matches(p, ctrl)) p->UpdateLanguage(ctrl);
}

bool CDataCtrl::IsModified(CControlUI* ctrl) {
    IDataPage* p = FirstMatch(m_aPages, ctrl);
    return p && p->IsModified(ctrl);
}

CDvsDataCtrl::~CDvsDataCtrl() {
    for (IDataPage* p : m_aPages) delete p;
}

namespace {

// The page at the index and the container's item at the same position.
IDataPage* PageAt(const std::vector<IDataPage*>& pages, int index) {
    return index >= 0 && size_t(index) < pages.size() ? pages[size_t(index)] : nullptr;
}

CControlUI* ItemAt(CControlUI* container, int index) {
    auto* c = container ? static_cast<IContainerUI*>(container->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    return c ? c->GetItemAt(index) : nullptr;
}

}  // namespace

bool CDvsDataCtrl::LoadData(CControlUI* container) {
    if (!container) return false;
    if (IDataPage* p = PageAt(m_aPages, m_nCurPage)) p->LoadData(ItemAt(container, m_nCurPage));
    return false;
}

bool CDvsDataCtrl::SaveData(CControlUI* container) {
    if (!container) return false;
    IDataPage* p = PageAt(m_aPages, m_nCurPage);
    return p ? p->SaveData(ItemAt(container, m_nCurPage)) : true;
}

bool CDvsDataCtrl::UpdateData(CControlUI* ctrl, bool bSave) {
    if (IDataPage* p = FirstMatch(m_aPages, ctrl)) p->UpdateData(ctrl, bSave);
    return true;
}

void CDvsDataCtrl::SetContext(CControlUI* ctrl, int context) {
    for (IDataPage* p : m_aPages) p->SetContext(ctrl, context);
}

bool CDvsDataCtrl::Notify(TNotifyUI& msg) {
    for (IDataPage* p : m_aPages)
        if (p->Notify(msg)) return true;
    return false;
}

bool CDvsDataCtrl::OnPageClose(int n) {
    for (IDataPage* p : m_aPages) p->OnPageClose(n);
    return true;
}

void CDvsDataCtrl::UpdateLanguage(CControlUI*) {
    for (IDataPage* p : m_aPages) p->UpdateLanguage(nullptr);
}

void CDvsDataCtrl::SetPageValue(int value) {
    for (IDataPage* p : m_aPages) p->SetPageValue(value);
}
