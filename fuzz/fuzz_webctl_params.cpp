// Feeds the browser control's methods the texts a page could pass: the bytes as the
// parameter of every text method (as UTF-8 made wide), with no NVR logged in.
#include <cstdint>
#include <string>

#include "webctl/webctl_ctrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webctl::CWebctlCtrl* ctrl = new webctl::CWebctlCtrl();
    BSTR param = corvane::com::BstrFromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    if (!param) return 0;
    using Method = BSTR (webctl::CWebctlCtrl::*)(const OLECHAR*);
    static const Method kMethods[] = {&webctl::CWebctlCtrl::NVR_Login,
                                      &webctl::CWebctlCtrl::NVR_StartPreview,
                                      &webctl::CWebctlCtrl::NVR_Snapshot,
                                      &webctl::CWebctlCtrl::NVR_QueryRecord,
                                      &webctl::CWebctlCtrl::NVR_StartPlayback,
                                      &webctl::CWebctlCtrl::NVR_PlaybackControl,
                                      &webctl::CWebctlCtrl::NVR_StartLocalRecord,
                                      &webctl::CWebctlCtrl::NVR_StartDownloadRecord,
                                      &webctl::CWebctlCtrl::NVR_GetDvsGpsParams,
                                      &webctl::CWebctlCtrl::NVR_PtzControl};
    for (Method m : kMethods) SysFreeString((ctrl->*m)(param));
    ctrl->NVR_SetStyle(param);
    SysFreeString(param);
    return 0;
}
