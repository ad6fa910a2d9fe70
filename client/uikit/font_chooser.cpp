#include "client/uikit/font_chooser.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "client/uikit/file_chooser.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

int FontPointsOfHeight(LONG height) { return int(((height < 0 ? -height : height) * 72 + 48) / 96); }
LONG FontHeightOfPoints(int points) { return -LONG((points * 96 + 36) / 72); }

const std::vector<int>& CFontChooserWnd::Sizes() {
    static const std::vector<int> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return kSizes;
}

CFontChooserWnd::CFontChooserWnd(const LOGFONTA& font) : m_font(font) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) {
        Take();
        CloseWith(1);
    });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "BoldCheck", [this](TNotifyUI&) { ShowSample(); });
    On(uinotify::kBnClick, "ItalicCheck", [this](TNotifyUI&) { ShowSample(); });
    On(uinotify::kLnItemselect, "FaceList", [this](TNotifyUI&) { ShowSample(); });
    On(uinotify::kCbnItemselect, "SizeCombo", [this](TNotifyUI&) { ShowSample(); });
}

LRESULT CFontChooserWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        CloseWith(2);
        return 1;
    }
    if (wParam == VK_RETURN) {
        Take();
        CloseWith(1);
        return 1;
    }
    return 0;
}

void CFontChooserWnd::OnWindowInit() {
    SetTextOf("ChooserTitle", LangStr(59980));
    ::SetWindowTextA(m_hWnd, LangStr(59980));
    m_faces = UiFontFamilies();
    const std::string current = AcpTextToUtf8(m_font.lfFaceName);
    // A face the record names but this machine lacks stays offered: the text engine
    // draws it with the nearest installed font.
    if (!current.empty() && std::find(m_faces.begin(), m_faces.end(), current) == m_faces.end())
        m_faces.insert(m_faces.begin(), current);
    if (auto* list = Ctl<CListUI>("FaceList")) {
        int selected = -1;
        for (size_t i = 0; i < m_faces.size(); ++i) {
            auto* row = new CListLabelElementUI;
            row->SetText(Utf8ToAcpText(m_faces[i]).c_str());
            list->Add(row);
            if (m_faces[i] == current) selected = int(i);
        }
        if (selected >= 0) {
            list->SelectItem(selected);
            list->EnsureVisible(selected);
        }
    }
    if (auto* combo = Ctl<CComboUI>("SizeCombo")) {
        const int points = FontPointsOfHeight(m_font.lfHeight);
        int selected = 0, best = 1 << 30;
        for (size_t i = 0; i < Sizes().size(); ++i) {
            auto* item = new CListLabelElementUI;
            item->SetText(std::to_string(Sizes()[i]).c_str());
            combo->Add(item);
            int d = std::abs(Sizes()[i] - points);
            if (d < best) best = d, selected = int(i);
        }
        combo->SelectItem(selected);
    }
    if (auto* bold = Ctl<CCheckButtonUI>("BoldCheck")) bold->SetCheck(m_font.lfWeight >= FW_BOLD);
    if (auto* italic = Ctl<CCheckButtonUI>("ItalicCheck")) italic->SetCheck(m_font.lfItalic != 0);
    ShowSample();
}

void CFontChooserWnd::Take() {
    auto* list = Ctl<CListUI>("FaceList");
    int face = list ? list->GetCurSel() : -1;
    if (face >= 0 && face < int(m_faces.size())) {
        std::memset(m_font.lfFaceName, 0, sizeof m_font.lfFaceName);
        std::string acp = Utf8ToAcpText(m_faces[size_t(face)]);
        std::strncpy(m_font.lfFaceName, acp.c_str(), sizeof m_font.lfFaceName - 1);
    }
    auto* combo = Ctl<CComboUI>("SizeCombo");
    int size = combo ? combo->GetCurSel() : -1;
    if (size >= 0 && size < int(Sizes().size())) m_font.lfHeight = FontHeightOfPoints(Sizes()[size_t(size)]);
    auto* bold = Ctl<CCheckButtonUI>("BoldCheck");
    auto* italic = Ctl<CCheckButtonUI>("ItalicCheck");
    if (bold) m_font.lfWeight = bold->GetCheck() ? FW_BOLD : FW_NORMAL;
    if (italic) m_font.lfItalic = italic->GetCheck() ? 1 : 0;
}

void CFontChooserWnd::ShowSample() {
    auto* sample = Ctl<CLabelUI>("Sample");
    if (!sample) return;
    LOGFONTA saved = m_font;
    Take();
    const int codePage = CPaintManagerUI::GetLangCodePage();
    if (m_PaintManager.AddFont(m_font.lfFaceName, -m_font.lfHeight, m_font.lfWeight >= FW_BOLD, false,
                               m_font.lfItalic != 0, codePage))
        sample->SetFont(m_PaintManager.GetFontCount(codePage) - 1);
    m_font = saved;
}

bool RunFontChooser(HWND owner, LOGFONTA* font) {
    auto wnd = std::make_unique<CFontChooserWnd>(*font);
    if (!RunModalOnOwner(wnd.get(), owner, "FontChooserWnd")) return false;
    *font = wnd->Chosen();
    return true;
}

void InstallFontChooser() { corvane::win32::SetFontChooserProvider(&RunFontChooser); }
