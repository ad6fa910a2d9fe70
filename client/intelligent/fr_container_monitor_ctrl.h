// The monitor area of the face page: holds the play window of the monitored camera.
#pragma once

#include <memory>

#include "client/intelligent/fr_monitor_play_wnd.h"
#include "compat/uitk/container.h"

class CFRContainerMonitorCtrl : public CVerticalLayoutUI {
public:
    static constexpr char kTag[] = "FRContainerMonitorCtrl";
    CFRContainerMonitorCtrl() = default;
    ~CFRContainerMonitorCtrl() override;
    const char* GetClass() const override { return "FRContainerMonitorCtrlUI"; }
    LPVOID GetInterface(const char* name) override;

    // Makes the hidden play window once, a child of the window that holds the control.
    void CreatePlayWnd(TFRPlayEnv env);
    // Shows the play window over the control and plays the camera.
    void StartMonitor(int ins, int dev);
    void ShowPlayWnd(bool show);
    CFRMonitorPlayWnd* PlayWnd() const { return m_pPlayWnd.get(); }

private:
    std::unique_ptr<CFRMonitorPlayWnd> m_pPlayWnd;
};
