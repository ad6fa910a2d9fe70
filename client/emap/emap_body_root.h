// The root view of the e-map page: shown while no map or the root entry is current.
#pragma once

#include "compat/uitk/container.h"

class CEMapBodyRootUI : public CContainerUI {
public:
    const char* GetClass() const override { return "EMapBodyRootUI"; }
};
