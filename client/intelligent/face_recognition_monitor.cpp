// Monitoring: the start and stop requests per camera, the announced captures, the ring of
// capture panes, the blacklist check and the alarm.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/byte_order.h"
#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_container_monitor_ctrl.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint32_t kMonitorFilterMask = 0x8A1;  // base, object type, direction, human feature
constexpr uint32_t kObjectPeople = 1;
constexpr uint32_t kDirectionDown = 2;
constexpr uint32_t kHeadShoulders = 1;
constexpr int kMaxCameras = 32;
constexpr DWORD kAlarmFrameColour = 0xFFFF0000;

TITQueryBytes MonitorQuery(uint16_t dev, bool start) {
    TITQueryBytes q{};
    StoreLe32(q.data() + 18, dev);
    if (start) {
        StoreLe32(q.data(), kMonitorFilterMask);
        StoreLe32(q.data() + 22, kObjectPeople);
        StoreLe32(q.data() + 30, kDirectionDown);
        StoreLe32(q.data() + 46, kHeadShoulders);
    }
    return q;
}

std::string CText(const uint8_t* p, size_t max) {
    size_t n = 0;
    while (n < max && p[n]) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void SetLabel(CControlUI* c, const std::string& text) {
    if (c) c->SetText(text.c_str());
}

}  // namespace

bool CFaceRecognition::SendChecked(const std::vector<int>& checked, bool start) {
    auto* list = SubCtl<CListUI>(this, "listIpc");
    for (int index : checked) {
        const uint32_t tag = static_cast<uint32_t>(list->GetItemAt(index)->GetTag());
        const int ins = (tag >> 16) & 0xFF;
        const uint16_t dev = tag & 0xFFFF;
        if (ins < 1 || ins > 128 || !m_env.nvrExists || !m_env.nvrExists(ins)) return false;
        if (!m_env.deviceOnline(ins, dev) || !m_env.hasMonitorRight(ins)) continue;
        if (start && m_pMonitorCtrl) m_pMonitorCtrl->StartMonitor(ins, dev);
        const int ret = m_env.monitorRequest(ins, MonitorQuery(dev, start), start ? 1 : 0);
        if (ret != 0) {
            NcLogInfo("IntelligentTrackingMonitor Failed, Ret = %d\n", ret & 0xFFFF);
            return false;
        }
        if (start) m_bMonitoring = true;
    }
    return true;
}

bool CFaceRecognition::StartCheckedMonitor() {
    const std::vector<int> checked = CheckedItems();
    if (checked.empty() || checked.size() > kMaxCameras) {
        if (m_env.message) m_env.message(checked.empty() ? LangStr(60215) : LangStr(60214));
        return false;
    }
    return SendChecked(checked, true);
}

bool CFaceRecognition::StopCheckedMonitor() {
    const std::vector<int> checked = CheckedItems();
    if (!checked.empty() && checked.size() <= kMaxCameras && !SendChecked(checked, false)) return false;
    m_nChecked = m_nTotal = 0;
    m_bMonitoring = false;
    if (m_pMonitorCtrl && m_pMonitorCtrl->PlayWnd()) m_pMonitorCtrl->PlayWnd()->StopMonitor();
    return true;
}

void CFaceRecognition::AutoStartMonitor() {
    const int ins = m_nCurNvr;
    if (m_bMonitoring || ins < 1 || ins > 128 || !m_env.nvrExists || !m_env.nvrExists(ins)) return;
    if (!m_env.faceNvr || !m_env.faceNvr(ins) || !m_env.faceCameras) return;
    bool first = true;
    for (const uint16_t dev : m_env.faceCameras(ins)) {
        if (!m_env.deviceOnline(ins, dev) || !m_env.hasMonitorRight(ins)) continue;
        if (first && m_pMonitorCtrl) m_pMonitorCtrl->StartMonitor(ins, dev);
        first = false;
        const int ret = m_env.monitorRequest(ins, MonitorQuery(dev, true), 1);
        if (ret != 0) {
            NcLogInfo("IntelligentTrackingMonitor Failed, Ret = %d\n", ret & 0xFFFF);
            return;
        }
        m_bMonitoring = true;
    }
}

void CFaceRecognition::OnMonitorResult(WPARAM wParam, const uint8_t* body) {
    const int ins = (wParam >> 16) & 0xFF;
    if ((wParam & 0xFFFF) != 0 || ins < 1 || ins > 128 || !body || !m_env.nvrExists || !m_env.nvrExists(ins)) return;
    const std::string folder = CText(body, 512);
    const std::string address = m_env.nvrAddress ? m_env.nvrAddress(ins) : std::string();
    for (int e = 0; e < 5; ++e) {
        std::string file = CText(body + 512 + e * 1024, 1024);
        file = file.substr(0, file.find('#'));
        if (file.empty()) continue;
        std::string path = "\\\\" + address + folder + file;
        for (char& c : path)
            if (c == '/') c = '\\';
        if (HandleCapture(path, file) == 1) HandleCapture(path, file);
    }
}

int CFaceRecognition::HandleCapture(const std::string& path, const std::string& fileName) {
    CFRMonitorImagePane* free = nullptr;
    bool any = false;
    for (int i = 0; i < kRingPanes && !free; ++i)
        if (CFRMonitorImagePane* p = Pane("MonitorImagePane_" + std::to_string(i))) {
            any = true;
            if (!p->m_bShown) free = p;
        }
    if (!free) {
        if (!any) return 0;
        for (int i = 0; i < kRingPanes; ++i)
            if (CFRMonitorImagePane* p = Pane("MonitorImagePane_" + std::to_string(i))) p->Clear();
        return 1;
    }
    free->ShowPicture(path);
    if (m_env.putRealTime) m_env.putRealTime(path);
    TFaceMatch match;
    if (m_env.compareBlacklist && m_env.compareBlacklist(path, kThreshold, match) && match.verified)
        ShowAlarm(path, fileName, match);
    return 0;
}

void CFaceRecognition::ShowAlarm(const std::string& captured, const std::string& fileName, const TFaceMatch& match) {
    if (m_env.alarmSound) m_env.alarmSound(true);
    if (CControlUI* monitor = FindSubControl("ContainerMonitorCtrl"); monitor && m_pManager)
        m_pManager->SetTimer(monitor, kAlarmTimer, kAlarmMs);
    if (auto* p = Pane("CompareImagePane_0")) p->ShowPicture(captured);
    if (auto* p = Pane("CompareImagePane_1")) p->ShowPicture(match.person.path);
    for (const char* frame : {"horCompareImagePane_0", "horCompareImagePane_1"})
        if (CControlUI* f = FindSubControl(frame)) {
            f->SetBorderSize(2);
            f->SetBorderColor(kAlarmFrameColour);
        }
    if (auto* p = Pane("MonitorAlarmDetailImagePane")) {
        p->ShowPicture(match.person.path);
        p->m_record = match.person;
    }
    const TFacePerson& person = match.person;
    SetLabel(FindSubControl("labelAlarmImageName"), person.name);
    SetLabel(FindSubControl("labelAlarmImageSex"), person.sex == 1   ? std::string(LangStr(60234))
                                                   : person.sex == 2 ? std::string(LangStr(60235))
                                                                     : std::string());
    SetLabel(FindSubControl("labelAlarmImageAge"), person.age ? std::to_string(person.age) : std::string());
    SetLabel(FindSubControl("labelAlarmImageJob"), person.job);
    SetLabel(FindSubControl("labelAlarmImageAddress"), person.address);
    SetLabel(FindSubControl("labelAlarmImagePhone"), person.phone);
    SetLabel(FindSubControl("labelAlarmImageID"), person.idNumber);
    // The gathering time in the PC's own zone.
    const time_t t = static_cast<time_t>(person.gatheringTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    char when[64];
    std::snprintf(when, sizeof when, "%d/%d/%d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    SetLabel(FindSubControl("labelAlarmGatheringTime"), when);
    for (int i = 0; i < 4; ++i)
        if (CControlUI* row = FindSubControl(("horAlarmCustom_" + std::to_string(i)).c_str())) row->SetVisible(false);
    int row = 0;
    for (const auto& custom : person.custom) {
        if (custom.title.empty()) continue;
        const std::string n = std::to_string(row++);
        if (CControlUI* r = FindSubControl(("horAlarmCustom_" + n).c_str())) r->SetVisible(true);
        SetLabel(FindSubControl(("labelAlarmCustomTitle_" + n).c_str()), custom.title);
        SetLabel(FindSubControl(("labelAlarmCustom_" + n).c_str()), custom.value);
    }
    if (AddAlarmRecord(captured, match.person.path, match.similarity, fileName) == 1)
        AddAlarmRecord(captured, match.person.path, match.similarity, fileName);
}

void CFaceRecognition::Reset(int ins) {
    if (CFRMonitorPlayWnd* play = m_pMonitorCtrl ? m_pMonitorCtrl->PlayWnd() : nullptr; play && play->m_nIns == ins) {
        play->StopMonitor();
        play->MarkIdle();
        play->ClearPicture();
    }
    if (m_nLeftIns == ins) m_nLeftIns = m_nLeftDev = 255;
    // Another NVR's disconnect leaves the page's own monitoring as it is.
    if (ins != m_nCurNvr) return;
    m_nChecked = m_nTotal = 0;
    m_bMonitoring = false;
    m_nCurLib = 0;
    m_libLive.clear();
    m_nPageCount = m_nCurPage = 0;
    m_nCurNvr = 255;
}
