// The image page's test window: the page's own skin in a window of its own, notifications
// handed to the page as the system-management dialog hands them, and the NVR's requests
// recorded by the owner's hooks.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_image_cut.h"
#include "client/uikit/dialog_base.h"

namespace image_cut_test {

// The NVR as the page's hooks see it.
struct TFakeNvr {
    TNvrCutLine cached{8, 12, 0, 32};
    uint32_t version = 10241;
    int sharpResult = 0;
    int saveResult = 0;
    std::vector<TNvrCutLine> sent;
    std::vector<uint32_t> sharpSaved;
    std::vector<std::string> errors;
};

TImageCutEnv EnvOf(TFakeNvr& nvr) {
    TImageCutEnv env;
    env.cachedCutLine = [&nvr](uint8_t, TNvrCutLine* out) {
        *out = nvr.cached;
        return true;
    };
    env.nvrVersion = [&nvr](uint8_t) { return nvr.version; };
    // Read away from the window thread: the result is taken as the read is asked.
    env.sharpReader = [&nvr](uint8_t) -> TImageCutEnv::TSharpRead {
        const int result = nvr.sharpResult;
        return [result](uint8_t rec[kNvrUserDataLen]) {
            uint32_t v = 200;
            std::memcpy(rec + kSharpnessOffset, &v, sizeof v);
            return result;
        };
    };
    env.saveUserDefineData = [&nvr](uint8_t, uint8_t rec[kNvrUserDataLen]) {
        uint32_t v;
        std::memcpy(&v, rec + kSharpnessOffset, sizeof v);
        nvr.sharpSaved.push_back(v);
        return nvr.saveResult;
    };
    env.setCutLine = [&nvr](uint8_t, const TNvrCutLine& cut) {
        nvr.sent.push_back(cut);
        return 0;
    };
    env.showError = [&nvr](const char* text) { nvr.errors.push_back(text); };
    return env;
}

// The window that hosts the page, as the system-management dialog does: notifications go
// to the page.
class CImageCutHost : public CDialogBase {
public:
    explicit CImageCutHost(TFakeNvr& nvr) : m_nvr(nvr) {}
    const char* GetWindowClassName() const override { return "ImageCutHost"; }
    LPCSTR GetSkinFile() override { return "SysMgrImageCut.xml"; }
    void InitWindow() override { page.reset(new CNcSysMgrImageCut(&m_PaintManager, 1, EnvOf(m_nvr))); }
    void OnNotify(TNotifyUI& msg) override {
        if (page) page->Notify(msg);
    }
    void OnFinalMessage(HWND) override { delete this; }
    std::unique_ptr<CNcSysMgrImageCut> page;

private:
    TFakeNvr& m_nvr;
};

}  // namespace image_cut_test
