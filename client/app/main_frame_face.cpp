// The face-recognition page of the main window: its controls, what it asks of the NVRs and
// the routing of the NVR's capture announcements to it.
#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/intelligent/face_recognition.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint16_t kMonitorRight = 16;

}  // namespace

CControlUI* CMainFrame::CreateFaceControl(const char* cls) {
    if (std::strcmp(cls, CFaceRecognition::kTag) == 0 && !m_pFaceRecognition) {
        m_pFaceRecognition = new CFaceRecognition(FacePageEnv(), &m_PaintManager);
        return m_pFaceRecognition;
    }
    if (std::strcmp(cls, CFaceRecognitionAlarmSection::kTag) == 0)
        return new CFaceRecognitionAlarmSection(&m_PaintManager);
    return CFaceRecognition::CreateFaceControl(cls);
}

TFacePageEnv CMainFrame::FacePageEnv() {
    auto nvr = [this](int ins) -> CNcNvrData* {
        return m_pDataCenter && ins >= 1 && ins <= 128 ? m_pDataCenter->GetNvrData(uint16_t(ins)) : nullptr;
    };
    TFacePageEnv env;
    env.nvrExists = [nvr](int ins) { return nvr(ins) != nullptr; };
    env.deviceOnline = [nvr](int ins, int dev) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        return lib && lib->IsDvsExist(uint8_t(dev), 1, nullptr) != 0;
    };
    env.hasMonitorRight = [this](int ins) {
        return m_pDataCenter && m_pDataCenter->CheckNvrPri(true, uint16_t(ins), kMonitorRight);
    };
    env.monitorRequest = [nvr](int ins, const TITQueryBytes& query, int flag) {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* manager = data ? data->GetManagerDisp() : nullptr;
        INVRDisp* disp = manager ? manager->GetNVRDisp() : nullptr;
        return disp ? disp->IntelligentTrackingMonitor(query.data(), uint8_t(flag)) : -1;
    };
    env.nvrAddress = [nvr](int ins) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        TNcConInfo info{};
        if (!lib || lib->GetConnInfo(&info) != 1) return std::string();
        return std::string(info.achAddr, strnlen(info.achAddr, sizeof info.achAddr));
    };
    env.message = [this](const std::string& text) {
        if (g_pNcGlobal) g_pNcGlobal->NvrMessageBox(m_hWnd, 255, text, LangStr(168), MB_OK, false, -1, false);
    };
    return env;
}

void CMainFrame::OnFaceMonitorResult(WPARAM wParam, LPARAM lParam) {
    // The tracking view takes the announcements while it is shown; it is not part of this window.
    if (m_pFaceRecognition) m_pFaceRecognition->OnMonitorResult(wParam, reinterpret_cast<const uint8_t*>(lParam));
}
