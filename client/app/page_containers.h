// The live page and the TV-wall page of the main window: containers that build their content
// from the program's skin resources with the window's paint manager and builder callback.
// A build that fails leaves the container empty.
#pragma once

#include "compat/uitk/container.h"

class CPaintManagerUI;
class IDialogBuilderCallback;

// The class names the main window's skin gives the two pages.
constexpr const char kMonitorPageClass[] = "MonitorPage";
constexpr const char kTvWallPageClass[] = "TvWallPage";

class CMonitorUI : public CContainerUI {
public:
    static constexpr int kSkinRes = 281;
    CMonitorUI(CPaintManagerUI* manager, IDialogBuilderCallback* callback);
};

class CTvWallUI : public CContainerUI {
public:
    static constexpr int kSkinRes = 394;
    CTvWallUI(CPaintManagerUI* manager, IDialogBuilderCallback* callback);
};
