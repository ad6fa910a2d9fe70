/*
 * Carries a settings page through load, save and reset, and gives it access to its controls and
 * the system's file dialogs. The derived page's LoadSetting and SaveSetting do the actual reading
 * and storing. The base supplies UpdateData, which moves the bound texts from edits to fields when
 * its flag is true and back when it is false. A box shown during a save counts as a refusal,
 * passed on through m_bTold.
 */
#include "client/settings/sys_page_base.h"

#include "client/uikit/data_exchange.h"

#include <cstring>
#include <vector>

CSysPageBase::CSysPageBase(const char* name, CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : INvrDataPage(name, manager), m_hOwner(owner), m_pEnv(env) {}

bool CSysPageBase::UpdateData(CControlUI*, bool save) {
    TDataExchange dx{save ? 1 : 0, m_pOwner};
    for (auto& [control, field] : m_vecTexts) ExchangeString(&dx, control, *field);
    return true;
}

bool CSysPageBase::LoadData(CControlUI*) {
    UpdateData(nullptr, true);
    LoadSetting();
    UpdateData(nullptr, false);
    return true;
}

bool CSysPageBase::SaveData(CControlUI*) {
    // Cleared first so that a box from an earlier click cannot fail this save. A page may return
    // true from SaveSetting after telling of a refusal through Box, and the result is then still
    // false.
    m_bTold = false;
    const bool saved = SaveSetting();
    return saved && !m_bTold;
}

bool CSysPageBase::InitPage() {
    LoadSetting();
    UpdateData(nullptr, false);
    return true;
}

void CSysPageBase::ResetSetting() {
    LoadSetting();
    m_bModified = false;
}

bool CSysPageBase::IsOn(const char* name) const {
    // A name that fits neither kind of control reads as off, so a caller that stores the answer
    // must first check that the control exists.
    if (auto* check = Find<CCheckButtonUI>(name)) return check->GetCheck();
    if (auto* option = Find<COptionUI>(name)) return option->IsSelected();
    return false;
}

void CSysPageBase::SetOn(const char* name, bool on) {
    if (auto* check = Find<CCheckButtonUI>(name))
        check->SetCheck(on);
    else if (auto* option = Find<COptionUI>(name))
        option->Selected(on);
}

void CSysPageBase::SetEnabledOf(const char* name, bool enabled) {
    if (auto* c = Find(name)) c->SetEnabled(enabled);
}

void CSysPageBase::SetShownOf(const char* name, bool shown) {
    if (auto* c = Find(name)) c->SetVisible(shown);
}

std::string CSysPageBase::TextOf(const char* name) const {
    auto* c = Find(name);
    return c ? c->GetText().Str() : std::string();
}

void CSysPageBase::SetTextOf(const char* name, const std::string& text) {
    if (auto* c = Find(name)) c->SetText(text.c_str());
}

void CSysPageBase::FocusOn(const char* name) {
    if (auto* c = Find(name)) c->SetFocus();
}

bool CSysPageBase::Is(const TNotifyUI& msg, const char* type, const char* name) {
    return msg.pSender && msg.sType == type && msg.pSender->GetName() == name;
}

int CSysPageBase::Box(const char* text, UINT flags) {
    // Set even when there is no messageBox callback; the answer is then 0, which is neither OK nor
    // Yes.
    m_bTold = true;
    return m_pEnv && m_pEnv->messageBox ? m_pEnv->messageBox(m_hOwner, text, flags) : 0;
}

std::string CSysPageBase::ChooseFolder(const char* title) {
    BROWSEINFOA bi{};
    bi.hwndOwner = m_hOwner;
    bi.lpszTitle = title;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    if (!item) return "";
    char path[MAX_PATH] = {};
    bool ok = SHGetPathFromIDListA(item, path);
    // The item list is the caller's to free, whether or not it led to a file system path.
    CoTaskMemFree(item);
    return ok ? path : "";
}

std::string CSysPageBase::ChooseFile(bool save, const std::string& initialDir, const char* description,
                                     const char* pattern) {
    // Description and pattern, each ending in a zero, and one more zero at the end.
    std::string filter = std::string(description) + '\0' + pattern + '\0' + '\0';
    // The dialog takes this buffer's text as the proposed name, so it starts zeroed, and it
    // receives the chosen path.
    std::vector<char> name(20800, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hOwner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrInitialDir = initialDir.c_str();
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return ok ? std::string(name.data()) : std::string();
}
