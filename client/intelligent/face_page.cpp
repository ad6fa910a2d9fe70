// The face-recognition page: its controls, what it asks of the NVRs and the routing of the
// NVR's capture announcements to it.
#include "client/intelligent/face_page.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/intelligent/cfg_model_list.h"
#include "client/intelligent/face_alarm_sound.h"
#include "client/intelligent/face_page_play.h"
#include "client/intelligent/face_recognition.h"
#include "client/intelligent/facecmp/facecmp_client.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/intelligent/tracking/it_tracking_page.h"
#include "client/uikit/drag_windows.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint16_t kMonitorRight = 16;

constexpr uint16_t kFaceNvrVersion = 12841;
constexpr int kFaceNvrTypes[] = {115, 116, 117};

// The camera models that capture faces: "face_camera_models" of section "stream" in cfg.ini,
// names separated by commas; every camera when the setting is empty.
std::vector<std::string> FaceCameraModels(const std::string& cfgIni) {
    return CfgModelList(cfgIni, "face_camera_models", 1024, true);
}

// The NVR's cameras in channel order, once each: device number and base record.
std::vector<std::pair<uint16_t, TDevInfo>> NvrCameras(CNCLibData* lib) {
    std::vector<std::pair<uint16_t, TDevInfo>> out;
    if (!lib) return out;
    for (uint16_t i = 0; i < lib->GetEncChnCount(); ++i) {
        uint8_t chn = 0, dev = 0;
        TDevInfo info{};
        if (lib->GetEncChnIdByIndex(&chn, &dev, i) != 1 || lib->GetDvsBaseInfo(dev, &info) != 1) continue;  // 1: found
        bool seen = false;
        for (const auto& c : out) seen |= c.first == dev;
        if (!seen) out.emplace_back(dev, info);
    }
    return out;
}

TFacePerson PersonOf(const TFaceImageInfo& i) {
    TFacePerson p;
    auto text = [](const char* s, size_t n) { return std::string(s, strnlen(s, n)); };
    p.imageId = i.dwImageId;
    p.gatheringTime = i.time;
    p.path = text(i.szFeaName, sizeof i.szFeaName);
    p.name = text(i.PersonName, sizeof i.PersonName);
    p.idNumber = text(i.PersonId, sizeof i.PersonId);
    p.address = text(i.PersonAddress, sizeof i.PersonAddress);
    p.phone = text(i.PersonPhoneNum, sizeof i.PersonPhoneNum);
    p.job = text(i.PersonJob, sizeof i.PersonJob);
    p.sex = i.PersonSex;
    p.age = i.PersonAge;
    const char* const titles[4] = {i.title1, i.title2, i.title3, i.title4};
    const char* const values[4] = {i.data1, i.data2, i.data3, i.data4};
    for (int k = 0; k < 4; ++k) p.custom[k] = {text(titles[k], sizeof i.title1), text(values[k], sizeof i.data1)};
    return p;
}

}  // namespace

CFacePage::CFacePage(TFacePageHost host)
    : m_host(std::move(host)),
      m_msgReg({{WM_NCLIB_ITMONITOR_RESULT_NTY, [this](UINT, WPARAM w, LPARAM l) { OnFaceMonitorResult(w, l); }},
                {WM_TIMER,
                 [this](UINT, WPARAM id, LPARAM) {
                     ::KillTimer(m_host.wnd(), id);
                     if (m_pFaceRecognition) m_pFaceRecognition->AutoStartMonitor();
                 },
                 WPARAM(kAutoStartTimer)}}) {}

CControlUI* CFacePage::CreateFaceControl(const char* cls) {
    if (std::strcmp(cls, CFaceRecognition::kTag) == 0 && !m_pFaceRecognition) {
        m_pFaceRecognition = new CFaceRecognition(FacePageEnv(), m_host.paintManager);
        return m_pFaceRecognition;
    }
    if (std::strcmp(cls, CFaceRecognitionAlarmSection::kTag) == 0)
        return new CFaceRecognitionAlarmSection(m_host.paintManager);
    return CFaceRecognition::CreateFaceControl(cls);
}

TFacePageEnv CFacePage::FacePageEnv() {
    auto nvr = [this](int ins) -> CNcNvrData* {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
    };
    TFacePageEnv env;
    env.nvrExists = [nvr](int ins) { return nvr(ins) != nullptr; };
    env.deviceOnline = [nvr](int ins, int dev) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        return lib && lib->IsDvsExist(uint8_t(dev), 1, nullptr) != 0;
    };
    env.hasMonitorRight = [this](int ins) {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && center->CheckNvrPri(true, uint16_t(ins), kMonitorRight);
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
    env.faceNvr = [nvr](int ins) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        if (!lib || lib->GetNvrVersion() < kFaceNvrVersion) return false;
        for (int t : kFaceNvrTypes)
            if (lib->GetNvrType() == t) return true;
        return false;
    };
    env.faceCameras = [this, nvr](int ins) {
        CNcNvrData* data = nvr(ins);
        const std::vector<std::string> models = FaceCameraModels(m_host.cfgIni());
        std::vector<uint16_t> devs;
        for (const auto& [dev, info] : NvrCameras(data ? data->GetLibData() : nullptr)) {
            const std::string model(info.achTypeName, strnlen(info.achTypeName, sizeof info.achTypeName));
            bool face = models.empty();
            for (const std::string& m : models) face |= m == model;
            if (face) devs.push_back(dev);
        }
        return devs;
    };
    env.putRealTime = [](const std::string& path) {
        static TFaceImageInfo info;
        info = TFaceImageInfo{};
        info.time = uint32_t(time(nullptr));
        snprintf(info.szFeaName, sizeof info.szFeaName, "%s", path.c_str());
        uint32_t code = 0;
        return NvrFacematchPutImageInfoInLib(info, FC_LIB_REALTIME, &code);
    };
    env.compareBlacklist = [](const std::string& path, float threshold, TFaceMatch& match) {
        static TFaceCompareResult result;
        result = TFaceCompareResult{};
        uint32_t code = 0;
        const bool ok = NvrFacematchImageCompareWithLib({path, FC_LIB_BLACK, threshold}, &result, &code);
        match.similarity = result.VerScore;
        match.verified = ok && result.Verified == 1;
        if (ok) match.person = PersonOf(result.info);
        return ok;
    };
    env.queryLibrary = [](int lib, std::vector<TFacePerson>& slots) {
        static TFaceImageList list;  // 128 records of 2,000 bytes
        list = TFaceImageList{};
        uint32_t code = 0;
        if (!NvrFacematchQueryImageInfoOfImageLib(uint32_t(lib), &list, &code)) return false;
        for (uint32_t i = 0; i < list.dwCount && i < uint32_t(FC_MAX_IMAGES); ++i)
            slots.push_back(PersonOf(list.info[i]));
        return true;
    };
    env.deleteImage = [](uint32_t imageId, int lib, uint32_t& code) {
        return NvrFacematchDeleteImageInfoOfImageLib(imageId, uint32_t(lib), &code);
    };
    env.choosePicture = [](HWND owner) {
        static const char filter[] = "(*.jpg;*.bmp;*.gif;*.png)\0*.jpg;*.bmp;*.gif;*.png\0\0";
        CFileDialogST chooser(true, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, owner);
        return chooser.DoModal() == 1 ? chooser.GetPathName() : std::string();
    };
    env.sambaPath = [nvr](int ins, std::string& path) {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* manager = data ? data->GetManagerDisp() : nullptr;
        INVRDisp* disp = manager ? manager->GetNVRDisp() : nullptr;
        if (!disp) return -1;
        char buf[128] = {};
        const int ret = disp->GetSambaPartitionPath(buf, sizeof buf);
        path.assign(buf, strnlen(buf, sizeof buf));
        return ret;
    };
    env.putToShare = [](const TFaceLibPutParam& param, int lib, uint32_t& code) {
        return NvrFacematchSaveImageToSambaAndPutInLib(param, uint32_t(lib), &code);
    };
    env.play = FacePlayEnv(m_host.dataCenter);
    env.alarmSound = [](bool on) {
        static CFaceAlarmSound sound;
        if (!on)
            sound.Stop();
        else if (!sound.Start(NvrFacematchProgramFolder() + "alarm.wav"))
            NcLogInfo("face alarm: alarm.wav cannot be played\n");
    };
    env.message = [this](const std::string& text) {
        if (g_pNcGlobal) g_pNcGlobal->NvrMessageBox(m_host.wnd(), 255, text, LangStr(168), MB_OK, false, -1, false);
    };
    return env;
}

bool CFacePage::FaceRecognitionOffered() const {
    return GetPrivateProfileIntA("stream", "face_recogniton", 0, m_host.cfgIni().c_str()) != 0;
}

void CFacePage::ApplyFaceRecognitionLayout() {
    if (CControlUI* c = m_host.paintManager->FindControl("FaceRecognitionHor")) c->SetVisible(FaceRecognitionOffered());
}

void CFacePage::OnFaceNvrLoggedIn(uint16_t ins) {
    CNcLocalDataCenter* center = m_host.dataCenter();
    if (!m_pFaceRecognition || !center) return;
    CNcNvrData* data = center->GetNvrData(ins);
    if (!data) return;
    // The page works with the NVR that logged in last and offers its cameras.
    m_pFaceRecognition->m_nCurNvr = ins;
    std::vector<std::pair<std::string, uint32_t>> cameras;
    for (const auto& [dev, info] : NvrCameras(data->GetLibData()))
        cameras.emplace_back(std::string(info.achAlias, strnlen(info.achAlias, sizeof info.achAlias)),
                             (uint32_t(ins) << 16) | dev);
    m_pFaceRecognition->SetCameras(cameras);
}

void CFacePage::OnFaceMonitorResult(WPARAM wParam, LPARAM lParam) {
    // The tracking view takes the announcements while it is shown, else the face page.
    if (m_host.tracking && m_host.tracking->TrackingShown())
        m_host.tracking->View()->OnMonitorNotify(int(wParam & 0xFFFF), reinterpret_cast<const uint8_t*>(lParam));
    else if (m_pFaceRecognition && m_pFaceRecognition->IsVisible())
        m_pFaceRecognition->OnMonitorResult(wParam, reinterpret_cast<const uint8_t*>(lParam));
}

void CFacePage::OnFacePageShown() {
    if (!m_pFaceRecognition) return;
    m_pFaceRecognition->InitPage();
    if (m_pFaceRecognition->OnPageShown()) SetTimer(m_host.wnd(), kAutoStartTimer, 100, nullptr);
}

void CFacePage::OnFacePageLeft() {
    if (m_pFaceRecognition) m_pFaceRecognition->OnPageLeft();
}
