#include "client/emap/dialog_builder_emap_callback.h"

#include <cstring>

#include "client/emap/emap_body_root.h"

CControlUI* CDialogBuilderEmapCallback::CreateControl(const char* className) {
    if (!className) return nullptr;
    if (strcmp(className, "EMapBody") == 0) return new CEMapBodyUI(m_pManager, m_env);
    if (strcmp(className, "EMapBodyRoot") == 0) return new CEMapBodyRootUI;
    return nullptr;
}
