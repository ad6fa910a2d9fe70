/*
 * Turns a control class name into a new control by exact comparison, giving the map controls the
 * data manager and environment kept here, and the overview just a camera test made from that
 * environment.
 */
#include "client/emap/dialog_builder_emap_callback.h"

#include <cstring>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/emap_body_root.h"
#include "client/emap/emap_little_map.h"
#include "client/emap/emap_map_tree_ui.h"
#include "compat/uitk/tree.h"

namespace {

// The overview draws a camera while its NVR is connected with the channel in its list.
std::function<bool(uint8_t, uint8_t, uint8_t)> LittleMapCameraShown(const TEMapBodyEnv& env) {
    if (!env.cameraState) return {};
    // The lambda holds its own copy of cameraState, so it does not depend on env staying alive.
    // The online flag is asked for and dropped, as only the return value counts here.
    return [state = env.cameraState](uint8_t nvr, uint8_t dev, uint8_t chn) {
        bool online = false;
        return state(nvr, dev, chn, &online);
    };
}

}  // namespace

CControlUI* CDialogBuilderEmapCallback::CreateControl(const char* className) {
    if (!className) return nullptr;
    if (strcmp(className, "EMapBody") == 0) return new CEMapBodyUI(m_pManager, m_env);
    if (strcmp(className, "EMapBodyRoot") == 0) return new CEMapBodyRootUI;
    if (strcmp(className, "EMapBodyArea") == 0) return new CEMapBodyAreaUI(m_pManager, m_env);
    if (strcmp(className, "EMapBodyMapPane") == 0) return new CEMapBodyMapPaneUI(m_pManager, m_env);
    if (strcmp(className, "EMapLittleMap") == 0) return new CEMapLittleMapUI(m_pManager, LittleMapCameraShown(m_env));
    if (strcmp(className, "EMapTree") == 0) return new CEMapTreeListUI;
    if (strcmp(className, "PlaybackList") == 0) return new CPlaybackListUI;
    // An unknown name gives nullptr, just as a null one does.
    return nullptr;
}
