// Configuration texts for the extraction library and its splitter: any text either opens a
// handle, which is closed again, or is refused with an error code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "synopsis/motionscan/motcut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    void* h = nullptr;
    if (MotCutXMLOpen(&h, text.c_str()) == 0) {
        MotCutXMLSetParam(h, text.c_str());
        MotCutClose(h);
    }
    void* s = nullptr;
    if (MotCutSplitXMLOpen(&s, text.c_str()) == 0) MotCutSplitClose(s);
    return 0;
}
