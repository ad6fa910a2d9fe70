#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"

CSysMgrPageLoad::CSysMgrPageLoad(CPaintManagerUI* owner, const char* container, const TSysMgrTips* tips, int nvrIndex)
    : m_pOwner(owner), m_strContainer(container ? container : ""), m_pTips(tips), m_asker(nvrIndex) {}

bool CSysMgrPageLoad::InView() const {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl(m_strContainer.c_str()) : nullptr;
    return c && c->IsVisible();
}

void CSysMgrPageLoad::ShowState() const {
    CControlUI* page = m_pOwner ? m_pOwner->FindControl(m_strContainer.c_str()) : nullptr;
    SysMgrTakeInput(page, !Loading());
    // The sign and the save button are the dialog's: another page in view keeps its own.
    if (!page || !page->IsVisible() || !m_pTips) return;
    if (m_pTips->busy) m_pTips->busy->SetVisible(Loading());
    if (m_pTips->save) m_pTips->save->SetEnabled(!Loading());
}

void CSysMgrPageLoad::Await(bool awaited) {
    if (m_bAwaited == awaited) return;
    m_bAwaited = awaited;
    ShowState();
}

void CSysMgrPageLoad::Start(std::function<void()> read, std::function<void()> take) {
    const int load = ++m_nLast;
    ++m_nOut;
    ShowState();
    const bool asked = m_asker.Ask([this, read, take, load]() -> CNvrAsker::Answer {
        read();
        return [this, take, load] {
            --m_nOut;
            ShowState();
            if (load == m_nLast) take();
        };
    });
    if (asked) return;
    // No hand-over window: the page is read here, as it is shown.
    --m_nOut;
    ShowState();
    read();
    take();
}
