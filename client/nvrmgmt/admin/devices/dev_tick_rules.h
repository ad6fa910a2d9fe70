// What the ticks of the add-device window's two lists enable: the buttons that act on the
// ticked rows and the state of each list's tick-all box.
#pragma once

#include <cstddef>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"

struct TAddTickButtons {
    bool bAddDvs = false;
    bool bModifyIp = false;
    bool bReplace = false;
    bool bAddById = false;
    bool bCheckAll = false;  // the tick-all box after the change
};

// The add page after a row's tick changed: `ticked` are the ticked rows' records.
TAddTickButtons AddPageTicks(const std::vector<TDevInfo>& ticked, size_t rows, bool checkAll);

struct TDelTickButtons {
    bool bDelete = false;
    bool bSelectAll = false;
};

// The delete page after a row's tick changed; a run under way keeps the delete button off.
TDelTickButtons DelPageTicks(size_t ticked, size_t rows, bool busy);
