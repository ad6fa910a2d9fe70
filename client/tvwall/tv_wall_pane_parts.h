// The named parts of a TV-wall pane (its labels and buttons), looked up inside the pane.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/uikit/data_exchange.h"
#include "compat/uitk/paint_manager.h"

inline CControlUI* TvWallPanePart(CControlUI* pane, const char* name) {
    CPaintManagerUI* m = pane ? pane->GetManager() : nullptr;
    return m ? m->FindSubControlByName(pane, name) : nullptr;
}

inline CTVWallAutoSizeLabelUI* TvWallPaneLabel(CControlUI* pane, const char* name) {
    CControlUI* c = TvWallPanePart(pane, name);
    return c ? static_cast<CTVWallAutoSizeLabelUI*>(c->GetInterface("TVWallAutoSizeLabel")) : nullptr;
}

// A name field of a channel or remote record. A name that fills its field may end inside a
// two-byte character; that half is dropped.
inline std::string TvWallRecordText(const uint8_t* p, size_t n) {
    const char* s = reinterpret_cast<const char*>(p);
    std::string text(s, strnlen(s, n));
    text.resize(size_t(TruncateDbcs(text.data(), int(text.size()) + 1)));
    return text;
}

// Pane labels are kept within 199 bytes, cut between characters.
inline std::string TvWallFitLabel(std::string text) {
    constexpr int kLabelRoom = 200;
    if (text.size() >= size_t(kLabelRoom)) text.resize(size_t(TruncateDbcs(text.data(), kLabelRoom)));
    return text;
}
