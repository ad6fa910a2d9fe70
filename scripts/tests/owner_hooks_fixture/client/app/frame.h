#pragma once
#include "client/core/owner.h"

class CFrameBase : public IOwner {
public:
    void Pure() override { Follow(); }
    void ListedButWired() override;
    void Follow();
};

class CFrame final : public CFrameBase, public IPageBase {
public:
    CFrame() : IPageBase(1) {}
    void WiredTwoDown() override { Follow(); }
    void EmptyHere() override {}
    void EmptyMarked() override {}  // no owner: this frame keeps no such list
    void EmptyOutside() override;
    void FullOutside() override;
    void SplitOwned() override { Follow(); }
    void ListedEmpty() override {}
};

// A second final owner: it leaves what the frame overrides.
class CSplitOwner : public IOwner {
public:
    void Pure() override { Follow(); }
    void ListedButWired() override { Follow(); }
    void WiredTwoDown() override { Follow(); }
    void EmptyHere() override { Follow(); }
    void EmptyOutside() override { Follow(); }
    void FullOutside() override { Follow(); }
    void ListedGap() override { Follow(); }
    void EmptyMarked() override { Follow(); }
    void ListedEmpty() override { Follow(); }
    void Follow();
};

class CEnv : public IPureEnv {
public:
    void Tell() override {}
    void Quiet() override {}  // no owner: nothing to tell in this environment
};
