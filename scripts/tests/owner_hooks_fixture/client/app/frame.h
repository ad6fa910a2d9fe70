#pragma once
#include "client/core/owner.h"

class CFrameBase : public IOwner {
public:
    void Pure() override {}
    void ListedButWired() override;
};

class CFrame final : public CFrameBase, public IPageBase {
public:
    CFrame() : IPageBase(1) {}
    void WiredTwoDown() override {}
};
