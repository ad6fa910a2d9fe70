#include "client/app/page_containers.h"

#include "compat/uitk/dialog_builder.h"

namespace {

void BuildInto(CContainerUI* page, int res, CPaintManagerUI* manager, IDialogBuilderCallback* callback) {
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(MAKEINTRESOURCEA(res), "XML", callback, manager)) page->Add(root);
}

}  // namespace

CMonitorUI::CMonitorUI(CPaintManagerUI* manager, IDialogBuilderCallback* callback) {
    BuildInto(this, kSkinRes, manager, callback);
}

CTvWallUI::CTvWallUI(CPaintManagerUI* manager, IDialogBuilderCallback* callback) {
    BuildInto(this, kSkinRes, manager, callback);
}
