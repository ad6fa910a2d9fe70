// The page's dialogs: the alarm record, the arming and the add-picture dialog.
#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_add_local_image.h"
#include "client/intelligent/fr_alarm_dialogs.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"

void CFaceRecognition::OpenRecPlayback() {
    if (m_nCurNvr == 255) {
        if (m_env.message) m_env.message(LangStr(60221));
        return;
    }
    CFRRecPlayback dlg;
    RunFaceDialog(dlg, PageHwnd(), "dlgFRRecPlayback");
}

void CFaceRecognition::OpenArming() {
    CFRArming dlg;
    RunFaceDialog(dlg, PageHwnd(), "dlgFRArming");
}

void CFaceRecognition::OpenAddLocalImage() {
    if (m_nCurNvr == 255) {
        if (m_env.message) m_env.message(LangStr(60221));
        return;
    }
    CFRAddLocalImageIntoLib dlg(m_env);
    const std::pair<const char*, int> libs[] = {
        {"radioBtnBlackLib", 1}, {"radioBtnWhiteLib", 2}, {"radioBtnRealTimeLib", 3}};
    for (const auto& [name, n] : libs)
        if (auto* o = SubCtl<COptionUI>(this, name); o && o->IsSelected()) dlg.m_nLib = n;
    dlg.m_nIns = m_nCurNvr;
    RunFaceDialog(dlg, PageHwnd(), "dlgFRAddLocalImageIntoLib");
}
