// Feeds arbitrary bytes to the toolkit's markup reader, as text and as UTF-8 file bytes,
// and walks whatever tree comes out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compat/uitk/markup.h"

namespace {

void Walk(CMarkupNode node, int depth) {
    for (; node.IsValid() && depth < 200; node = node.GetSibling()) {
        (void)node.GetName();
        (void)node.GetValue();
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            (void)node.GetAttributeName(i);
            (void)node.GetAttributeValue(i);
        }
        (void)node.GetAttributeValue("name");
        Walk(node.GetChild(), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    CMarkup a;
    if (a.Load(text.c_str()))
        Walk(a.GetRoot(), 0);
    else
        (void)a.GetLastErrorMessage();
    CMarkup b;
    if (b.LoadFromMem(data, DWORD(size), 1251)) Walk(b.GetRoot(), 0);
    return 0;
}
