#include "client/nvrmgmt/sysmgr/sys_mgr_3g_white_list.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_3g;

namespace {

constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr int kWidth = 400, kHeight = 600;
constexpr WPARAM kClosed = 2;
// A row holds what its 17-byte entry holds: 16 characters and the terminating zero.
constexpr int kRowChars = kWhiteListEntryLen - 1;

std::string RowName(const char* stem, int i) { return stem + std::to_string(i + 1); }

}  // namespace

CNcSysMgr3GWhiteList::CNcSysMgr3GWhiteList(const uint8_t (&entries)[kWhiteListEntries][kWhiteListEntryLen]) {
    for (int i = 0; i < kWhiteListEntries; ++i)
        m_aRows[i].assign(reinterpret_cast<const char*>(entries[i]),
                          strnlen(reinterpret_cast<const char*>(entries[i]), kRowChars));
}

void CNcSysMgr3GWhiteList::Run(HWND owner) {
    if (!Create(owner, "SysMgr3GWhiteList", kWindowStyle, 0, 0, 0, kWidth, kHeight)) return;
    CenterWindowOnOwner(this, owner);
    ShowModal();
}

CControlUI* CNcSysMgr3GWhiteList::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return nullptr;
}

void CNcSysMgr3GWhiteList::InitWindow() {
    for (int i = 0; i < kRowsPerPage; ++i)
        if (auto* e = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(RowName("3gmgrinfoedit", i).c_str()))) {
            e->SetMaxChar(kRowChars);
            e->SetReadOnly(true);
        }
    m_nPageCount = (m_nRowCount + kRowsPerPage - 1) / kRowsPerPage;
    if (CControlUI* c = m_PaintManager.FindControl("3gmgrinfolabeltotalpage"))
        c->SetText(("/" + std::to_string(m_nPageCount)).c_str());
    ShowCurrentPage(true);
}

int CNcSysMgr3GWhiteList::RowsOnPage(int page) const {
    if (page < m_nPageCount) return kRowsPerPage;
    const int rest = m_nRowCount % kRowsPerPage;
    return rest == 0 ? kRowsPerPage : rest;
}

void CNcSysMgr3GWhiteList::LabelRows(int rows) {
    for (int i = 0; i < rows; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, LangStr(20605), (m_nCurPage - 1) * kRowsPerPage + i + 1);
        if (CControlUI* c = m_PaintManager.FindControl(RowName("3gmgrinfolabel", i).c_str())) c->SetText(text);
    }
}

void CNcSysMgr3GWhiteList::ShowPage(int page) {
    if (m_nPageCount == 0) return;
    if (page >= m_nPageCount) page = m_nPageCount;
    if (page < 1) page = 1;
    m_nCurPage = page;
    const int rows = RowsOnPage(page);
    LabelRows(rows);
    for (int i = 0; i < kRowsPerPage; ++i) {
        const bool shown = i < rows;
        for (const char* stem : {"3gmgrinfoedit", "3gmgrinfolabel"})
            if (CControlUI* c = m_PaintManager.FindControl(RowName(stem, i).c_str())) c->SetVisible(shown);
        if (CControlUI* e = m_PaintManager.FindControl(RowName("3gmgrinfoedit", i).c_str()))
            e->SetText(shown ? m_aRows[(page - 1) * kRowsPerPage + i].c_str() : "");
    }
    const bool first = page == 1, last = page == m_nPageCount;
    const struct {
        const char* name;
        bool enabled;
    } kButtons[] = {{"3gmgrinfobtnbegin", !first},
                    {"3gmgrinfobtnprevious", !first},
                    {"3gmgrinfobtnnext", !last},
                    {"3gmgrinfobtnend", !last}};
    for (const auto& b : kButtons)
        if (CControlUI* c = m_PaintManager.FindControl(b.name)) c->SetEnabled(b.enabled);
}

void CNcSysMgr3GWhiteList::ShowCurrentPage(bool alsoEdit) {
    ShowPage(m_nCurPage);
    const std::string cur = std::to_string(m_nCurPage);
    if (CControlUI* c = m_PaintManager.FindControl("3gmgrinfolabelcurpage")) c->SetText(cur.c_str());
    if (alsoEdit)
        if (CControlUI* c = m_PaintManager.FindControl("3gmgrinfopage")) c->SetText(cur.c_str());
}

void CNcSysMgr3GWhiteList::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) == 0 && msg.pSender &&
        strcasecmp(msg.pSender->GetName().GetData(), "closebtn") == 0)
        CloseWith(kClosed);
    OnClick(msg);
}

void CNcSysMgr3GWhiteList::OnClick(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "3gmgrinfobtngo") {
        CControlUI* c = m_PaintManager.FindControl("3gmgrinfopage");
        // The edit's text is a copy: a pointer into it lives only as long as the copy.
        const CDuiString typed = c ? c->GetText() : CDuiString();
        const char* text = typed.GetData();
        m_nCurPage = std::isdigit(static_cast<unsigned char>(text[0])) ? int(std::strtol(text, nullptr, 10)) : 0;
        ShowCurrentPage(false);
        return;
    }
    const struct {
        const char* button;
        int page;
    } kPages[] = {{"3gmgrinfobtnbegin", 1},
                  {"3gmgrinfobtnprevious", m_nCurPage - 1},
                  {"3gmgrinfobtnnext", m_nCurPage + 1},
                  {"3gmgrinfobtnend", m_nPageCount}};
    for (const auto& p : kPages)
        if (name == p.button) {
            m_nCurPage = p.page;
            ShowCurrentPage(true);
            return;
        }
}

LRESULT CNcSysMgr3GWhiteList::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    LabelRows(RowsOnPage(m_nCurPage));
    bHandled = FALSE;
    return 0;
}
