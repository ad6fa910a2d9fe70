// Feeds the e-map viewer's readers the texts the page and the control could hand it: a
// live-view request of the page, and a GPS fix of a control's reply or event.
#include <cstdint>
#include <string>

#include "mapdesk/app/emap_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    mapdesk::EmapPreviewText(text, [](int nvr) { return nvr == 1; });
    Json::Value v;
    if (mapdesk::EmapReadText(text, &v)) {
        mapdesk::EmapPositionOfFix(v);
        if (v.isObject()) mapdesk::EmapPositionOfFix(v["devGpsInfo"]);
    }
    return 0;
}
