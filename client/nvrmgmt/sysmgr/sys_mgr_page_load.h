// One page's loads, read of the NVR away from the window thread. While a load is out the
// page takes no edit and no save, and the dialog's busy sign shows while the page is in
// view; only the last load's answer fills the page. The reads of all pages of an NVR run
// one at a time (the NVR's dispatcher takes one waiting request at a time).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"

class CSysMgrPageLoad {
public:
    CSysMgrPageLoad(CPaintManagerUI* owner, const char* container, const TSysMgrTips* tips, int nvrIndex);

    // Runs `read` on a state of its own away from the window thread, then `take` with it on
    // the window thread, unless a later load was asked meanwhile or the page has ended.
    template <class TState>
    void Ask(TState state, std::function<void(TState&)> read, std::function<void(const TState&)> take) {
        auto s = std::make_shared<TState>(std::move(state));
        Start([s, read] { read(*s); }, [s, take] { take(*s); });
    }
    // Answers that come as the NVR's notices, not as a read's result: while awaited, the load
    // lasts as if a read were out.
    void Await(bool awaited);
    bool Awaiting() const { return m_bAwaited; }
    // Reads out, their answers not taken yet.
    int Reads() const { return m_nOut; }
    bool Loading() const { return m_nOut > 0 || m_bAwaited; }
    // Shows the busy sign and the page's state as they are for this page (the page shown).
    void ShowState() const;

private:
    void Start(std::function<void()> read, std::function<void()> take);
    bool InView() const;

    CPaintManagerUI* m_pOwner;
    std::string m_strContainer;
    const TSysMgrTips* m_pTips;
    int m_nOut = 0, m_nLast = 0;
    bool m_bAwaited = false;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CNvrAsker m_asker;
};
