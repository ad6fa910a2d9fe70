#include "client/emap/dialog_builder_emap_callback.h"

#include <cstring>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/emap_body_root.h"
#include "client/emap/emap_map_tree_ui.h"
#include "compat/uitk/tree.h"

CControlUI* CDialogBuilderEmapCallback::CreateControl(const char* className) {
    if (!className) return nullptr;
    if (strcmp(className, "EMapBody") == 0) return new CEMapBodyUI(m_pManager, m_env);
    if (strcmp(className, "EMapBodyRoot") == 0) return new CEMapBodyRootUI;
    if (strcmp(className, "EMapBodyArea") == 0) return new CEMapBodyAreaUI(m_pManager, m_env);
    if (strcmp(className, "EMapBodyMapPane") == 0) return new CEMapBodyMapPaneUI(m_pManager, m_env);
    if (strcmp(className, "EMapTree") == 0) return new CEMapTreeListUI;
    if (strcmp(className, "PlaybackList") == 0) return new CPlaybackListUI;
    return nullptr;
}
