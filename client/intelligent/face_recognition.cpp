// The page's skin, its tabs and the notifications of its controls.
#include "client/intelligent/face_recognition.h"

#include <cstring>
#include <string>

#include "client/intelligent/fr_container_monitor_ctrl.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "compat/uitk/button.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_resource.h"

namespace {

constexpr int kPageSkinRes = 692;
constexpr int kAlarmSectionSkinRes = 693;

struct TFaceCallback : IDialogBuilderCallback {
    CPaintManagerUI* manager = nullptr;
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, CFaceRecognitionAlarmSection::kTag) == 0) return new CFaceRecognitionAlarmSection(manager);
        return CFaceRecognition::CreateFaceControl(cls);
    }
};

}  // namespace

CControlUI* CFaceRecognition::CreateFaceControl(const char* cls) {
    if (std::strcmp(cls, CFRMonitorImagePane::kTag) == 0) return new CFRMonitorImagePane;
    if (std::strcmp(cls, CFRContainerMonitorCtrl::kTag) == 0) return new CFRContainerMonitorCtrl;
    return nullptr;
}

CFaceRecognitionAlarmSection::CFaceRecognitionAlarmSection(CPaintManagerUI* manager) {
    CDialogBuilder builder;
    TFaceCallback callback;
    callback.manager = manager;
    if (CControlUI* root = builder.Create(MAKEINTRESOURCEA(kAlarmSectionSkinRes), "XML", &callback, manager)) Add(root);
}

CFaceRecognition::CFaceRecognition(TFacePageEnv env, CPaintManagerUI* manager) : m_env(std::move(env)) {
    CDialogBuilder builder;
    TFaceCallback callback;
    callback.manager = manager;
    if (CControlUI* root = builder.Create(MAKEINTRESOURCEA(kPageSkinRes), "XML", &callback, manager)) Add(root);
}

LPVOID CFaceRecognition::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

CFRMonitorImagePane* CFaceRecognition::Pane(const std::string& name) const {
    return SubCtl<CFRMonitorImagePane>(this, name.c_str());
}

void CFaceRecognition::InitPage() {
    m_pMonitorCtrl = SubCtl<CFRContainerMonitorCtrl>(this, "ContainerMonitorCtrl");
    if (m_pMonitorCtrl) m_pMonitorCtrl->CreatePlayWnd(m_env.play);
    for (int i = 0; i < kLibPanes; ++i)
        if (CFRMonitorImagePane* p = Pane("FeatureLibImagePane_" + std::to_string(i))) {
            p->m_pOwnerPage = this;
            p->m_pSelFrame = FindSubControl(("verFeatureLibImagePane_" + std::to_string(i)).c_str());
        }
    if (CFRMonitorImagePane* p = Pane("FeatureLibSearchImagePane")) p->m_pOwnerPage = this;
    ShowDetail(true, nullptr);
}

bool CFaceRecognition::Owns(CControlUI* c) const {
    for (; c; c = c->GetParent())
        if (c == this) return true;
    return false;
}

bool CFaceRecognition::OnPageShown() {
    auto* monitoring = SubCtl<COptionUI>(this, "optionFRMotior");
    const bool onMonitoring = monitoring && monitoring->IsSelected();
    if (m_pMonitorCtrl) m_pMonitorCtrl->ShowPlayWnd(onMonitoring);
    // Back on the monitoring tab, the camera the page left plays again.
    if (onMonitoring && m_pMonitorCtrl && m_nLeftIns != 255) m_pMonitorCtrl->StartMonitor(m_nLeftIns, m_nLeftDev);
    m_nLeftIns = m_nLeftDev = 255;
    return onMonitoring && !m_bMonitoring && m_nCurNvr != 255;
}

void CFaceRecognition::OnPageLeft() {
    if (!m_pMonitorCtrl) return;
    m_pMonitorCtrl->ShowPlayWnd(false);
    // The monitored stream does not run behind the other pages.
    if (CFRMonitorPlayWnd* play = m_pMonitorCtrl->PlayWnd(); play && play->m_nIns != 255 && play->m_nDev != 255) {
        m_nLeftIns = play->m_nIns;
        m_nLeftDev = play->m_nDev;
        play->StopMonitor();
        play->MarkIdle();
    }
}

void CFaceRecognition::SetCameras(const std::vector<std::pair<std::string, uint32_t>>& cameras) {
    auto* list = SubCtl<CListUI>(this, "listIpc");
    if (!list) return;
    list->RemoveAll();
    for (const auto& [name, tag] : cameras) {
        auto* item = new CListTextElementUI;
        list->Add(item);
        item->SetText(0, name.c_str());
        item->SetTag(tag);
    }
    m_nChecked = 0;
    m_nTotal = static_cast<uint32_t>(cameras.size());
    ShowCount();
}

std::vector<int> CFaceRecognition::CheckedItems() const {
    std::vector<int> out;
    if (auto* list = SubCtl<CListUI>(this, "listIpc"))
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* item = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i)); item && item->IsChecked())
                out.push_back(i);
    return out;
}

void CFaceRecognition::ShowCount() {
    if (auto* label = SubCtl<CLabelUI>(this, "labelIpcFRCount"))
        label->SetText((std::to_string(m_nChecked) + "/" + std::to_string(m_nTotal)).c_str());
}

void CFaceRecognition::SelectTab(bool monitoring) {
    if (auto* c = FindSubControl("horFRMotior")) c->SetVisible(monitoring);
    if (auto* c = FindSubControl("horFeatureLibConfig")) c->SetVisible(!monitoring);
}

bool CFaceRecognition::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    const std::string name = msg.pSender->GetName().GetData();
    if (name.empty() || !Owns(msg.pSender)) return false;
    if (msg.sType == uinotify::kBnClick) {
        if (name == "btnAlarmImageRec") return OpenRecPlayback(), true;
        if (name == "btnFLibArming") return OpenArming(), true;
        if (name == "btnAddLocalImageIntoLib") return OpenAddLocalImage(), true;
        if (name == "btnFLibDeleteDetailImage") return DeleteDetailImage(), true;
        if (OnPagingClick(name)) return true;
        auto* start = FindSubControl("btnFRMonitor");
        auto* stop = FindSubControl("btnFRStopMonitor");
        if (name == "btnFRMonitor" && StartCheckedMonitor() && start && stop) {
            start->SetVisible(false);
            stop->SetVisible(true);
        } else if (name == "btnFRStopMonitor" && StopCheckedMonitor() && start && stop) {
            start->SetVisible(true);
            stop->SetVisible(false);
        }
        return true;
    }
    if (msg.sType == uinotify::kLtenCheckboxClick && name == "listIpc") {
        m_nChecked = static_cast<uint32_t>(CheckedItems().size());
        ShowCount();
        return true;
    }
    if (msg.sType == uinotify::kOpnSelectchanged) {
        if (name == "optionFRMotior") {
            SelectTab(true);
            if (m_pMonitorCtrl) m_pMonitorCtrl->ShowPlayWnd(true);
            if (!m_bMonitoring && m_nCurNvr != 255) AutoStartMonitor();
        } else if (name == "optionFRFeatureLibConfig") {
            SelectTab(false);
            if (m_pMonitorCtrl) m_pMonitorCtrl->ShowPlayWnd(false);
            const char* libs[] = {"radioBtnBlackLib", "radioBtnWhiteLib", "radioBtnRealTimeLib"};
            bool any = false;
            for (const char* l : libs)
                if (auto* o = SubCtl<COptionUI>(this, l); o && o->IsSelected()) any = true;
            if (!any)
                if (auto* black = SubCtl<COptionUI>(this, "radioBtnBlackLib")) black->Selected(true);
        } else if (name == "radioBtnBlackLib") {
            SwitchLibrary(1);
        } else if (name == "radioBtnWhiteLib") {
            SwitchLibrary(2);
        } else if (name == "radioBtnRealTimeLib") {
            SwitchLibrary(3);
        }
        return true;
    }
    if (msg.sType == uinotify::kCtrlnTimer && name == "ContainerMonitorCtrl" && msg.wParam == kAlarmTimer) {
        if (m_pManager) m_pManager->KillTimer(msg.pSender, kAlarmTimer);
        if (m_env.alarmSound) m_env.alarmSound(false);
        return true;
    }
    return false;
}
