#pragma once
#include "client/core/owner.h"

class CFakeOwner : public IOwner {
public:
    void Pure() override {}
    void OnlyFaked() override {}
};
