#include "client/nvrmgmt/admin/devices/add_dev_page.h"

#include <utility>

#include "client/uikit/nvr_message_box.h"

CAddDevPage::CAddDevPage(const char* name, CPaintManagerUI* owner, const TAddDevEnv& env,
                         std::function<void(WPARAM)> close)
    : IDataPage(name, owner), m_env(env), m_close(std::move(close)) {}

void CAddDevPage::SetContext(CControlUI*, int context) {
    m_byInsId = uint8_t(context);
    InitPage();
}

HWND CAddDevPage::Wnd() const { return m_pOwner ? m_pOwner->GetPaintWindow() : nullptr; }

void CAddDevPage::CloseDialog(WPARAM result) const {
    if (m_close) m_close(result);
}

int CAddDevPage::Box(const std::string& text, const std::string& caption, UINT flags) {
    if (m_env.box) return m_env.box(text, caption, flags);
    return ShowNvrMessageBox(Wnd(), m_byInsId, text.c_str(), caption.c_str(), flags);
}
