// Fuzz target: XML texts from outside through XMLParseOpenFromStr, then every reading
// function over the tree that parsed (walk, names, texts, attributes, parameters,
// serialisation, copies).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "scriptlog/scriptlog.h"

namespace {

void Visit(void* node, void* out, int depth) {
    for (void* e = XMLGetFirstChildElement(node, nullptr); e != nullptr; e = XMLGetNextSiblingElement(e)) {
        XMLGetEleName(e);
        XMLGetElementText(e);
        l32 l = 0;
        f32 f = 0;
        f64 d = 0;
        for (const char* name : {"name", "type", "id", "v"}) {
            XMLGetElementAttributes8(e, name);
            XMLGetElementAttributel32(e, name, &l);
            XMLGetElementAttributef32(e, name, &f);
            XMLGetElementAttributed64(e, name, &d);
        }
        XMLGetParamValue(e, "width", &d);
        if (depth == 0) XMLSaveToStrProcess(e, out);
        Visit(e, out, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Under libFuzzer (started with its "-flag" options) the parse errors that the library
    // prints on standard output would flood the run; the replay of the seeds keeps them.
    for (int i = 1; i < *argc; ++i) {
        if ((*argv)[i][0] == '-') {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);  // the function takes a C string
    void* doc = XMLParseOpenFromStr(text.c_str());
    if (doc == nullptr) return 0;
    void* out = XMLSaveToStrOpen();
    Visit(doc, out, 0);
    void* root = XMLGetRootElement(doc, nullptr);
    if (root != nullptr) {
        void* copy = XMLNewElementPtr("copy", nullptr);
        XMLInsertElement(copy, nullptr, root);
        XMLInsertElementAsCDATA(copy, nullptr, root);
        XMLSaveToStrProcess(copy, out);
        XMLDelElementPtr(&copy);
    }
    XMLSaveToStrClose(out);
    XMLParseClose(&doc);
    return 0;
}
