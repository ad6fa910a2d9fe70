// Feeds arbitrary bytes to what the window foundation reads from outside: a camera's area
// record (to cells and back), an NVR's alarm record (its texts), and operator text through
// the number parser and the address checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/uikit/alarm_info_wnd.h"
#include "client/uikit/areas_edit.h"
#include "client/uikit/data_exchange.h"

namespace {

// Stands in for a recorder. Settings calls return 0 without touching their buffers, and the name
// lookups write a name even when they report failure, as for encoder channel 3 or decoder channel
// 5.
class Nvr : public IUikitNvr {
public:
    void SetWnd(HWND) override {}
    void UnSetWnd(HWND) override {}
    uint16_t GetSystemParam(uint32_t, void*, uint32_t) override { return 0; }
    uint16_t SetSystemParam(uint32_t, const void*, uint32_t) override { return 0; }
    uint16_t Reboot() override { return 0; }
    uint16_t GetCmsiExtparam(void*) override { return 0; }
    uint16_t SetCmsiExtparam(void*) override { return 0; }
    uint32_t GetNvrVersion() const override { return version; }
    bool HasCache() const override { return true; }
    bool IsLargeChannelModel() const override { return version & 1; }
    bool GetEncChnName(int n, std::string* name) const override { return (*name = "c", n % 3 != 0); }
    bool GetDecChnName(int n, std::string* name) const override { return (*name = "d", n % 5 != 0); }
    uint32_t version = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One byte steers the run and at least one more must remain as content.
    if (size < 2) return 0;
    // The limit runs from 0 to 7, so an editor that may hold no area is tried too.
    int maxAreas = data[0] % 8;
    CWndAreasEdit edit;
    edit.m_bEditable = 1;
    edit.SetAreas(data + 1, size - 1, maxAreas);
    // Room for a record of four areas, whatever the limit above; GetAreas is told this size.
    uint8_t out[kAreaRecordSize(4)];
    uint8_t flag = 0;
    edit.GetAreas(out, sizeof out, &flag);
    Nvr nvr;
    nvr.version = uint32_t(data[0]) * 64;
    (void)AlarmSourceText(data, size, &nvr);
    (void)AlarmTypeText(data, size);
    // The steering byte is left out. Readers given c_str() stop at the first zero byte.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    uint32_t v = 0;
    for (const char* f : {"%d", "%u", "%lu", "%sd", "%su"}) SimpleScanf(text.c_str(), f, &v);
    char error[255];
    for (int kind : {1, 3, 5}) CheckIpAddress(nullptr, text.c_str(), kind, error);
    std::string cut = text;
    // The limit, 0 to 255, comes from the input and is unrelated to the text's length.
    TruncateDbcs(cut.data(), int(data[0]));
    return 0;
}
