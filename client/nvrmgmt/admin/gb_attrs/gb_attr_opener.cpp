#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"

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
