// One write of a virtual channel configuration as both settings windows make it: when the
// write ends the other kind the NVR runs, the operator is asked first; a refused write is
// shown. The window keeps its own record of what the NVR holds from the result.
#pragma once

#include <cstdint>
#include <functional>

#include "client/uikit/lang_str.h"
#include "compat/win32/win32.h"

enum class EKindWrite { Declined, Failed, Written };

struct TKindWriter {
    // The window's message box by text number; the first button's result means yes.
    std::function<int(CTextNo text, UINT flags)> ask;
    // Shows a write the NVR refused, by its result code.
    std::function<void(int rc)> failed;
    std::function<int(uint8_t kind, const void* data, uint16_t len, uint32_t* restart, uint8_t* preview)> setCfg;
};

struct TKindWrite {
    uint8_t kind = 0;
    const void* data = nullptr;
    uint16_t len = 0;
    // The question asked before the write (0: it ends nothing the operator must agree to).
    CTextNo endQuestion;
};

// `restart` and `preview` take what the NVR answered to a write it took.
EKindWrite WriteVirtualKind(const TKindWriter& writer, const TKindWrite& write, uint32_t* restart, uint8_t* preview);
