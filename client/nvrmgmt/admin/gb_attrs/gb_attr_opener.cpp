#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"

#include <map>

namespace {

// Set and used on the UI thread only.
struct TOpener {
    TGbAttrOpener open;
    std::function<bool()> offered;
};
TOpener& Opener() {
    static TOpener o;
    return o;
}

std::map<HWND, uint8_t>& OpenWindows() {
    static std::map<HWND, uint8_t> open;
    return open;
}

}  // namespace

void SetGbAttrOpener(TGbAttrOpener opener, std::function<bool()> offered) {
    Opener().open = std::move(opener);
    Opener().offered = std::move(offered);
}

bool GbAttrOpenerOffered() { return Opener().open && Opener().offered && Opener().offered(); }

bool OpenGbAttrWindow(uint8_t insId) {
    if (!Opener().open) return false;
    Opener().open(insId);
    return true;
}

void NoteGbAttrWindow(HWND wnd, uint8_t insId, bool open) {
    if (open)
        OpenWindows()[wnd] = insId;
    else
        OpenWindows().erase(wnd);
}

void CloseGbAttrWindowsOf(uint8_t insId) {
    for (const auto& [wnd, ins] : OpenWindows())
        if (ins == insId && ::IsWindow(wnd)) ::PostMessageA(wnd, WM_CLOSE, 1, 0);
}
