#include "client/devicecfg/dvs_osd_preview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compat/uitk/render_engine.h"

namespace {

// The cursor stays this far inside the preview's right and bottom edges while a caption moves.
constexpr int kClipMargin = 5;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text)
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

}  // namespace

LPVOID COsdCaptionUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "OsdCaptionUI") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void COsdCaptionUI::SetAttribute(const char* name, const char* value) {
    if (name && std::strcmp(name, "EditMode") == 0) {
        m_sEditMode = value ? value : "";
        return;
    }
    CLabelUI::SetAttribute(name, value);
}

RECT COsdCaptionUI::ContainerPos() const { return GetParent() ? GetParent()->GetPos() : RECT{}; }

void COsdCaptionUI::SetCaptionText(const std::string& text, int leftAligned) {
    m_nAlign = leftAligned;
    int widest = 0;
    const std::vector<std::string> lines = Lines(text);
    for (const std::string& l : lines)
        if (!l.empty() && GetManager())
            widest =
                std::max<int>(widest, CRenderEngine::GetTextSize(GetManager(), l.c_str(), GetFont(), DT_SINGLELINE).cx);
    const TFontInfo* font = GetManager() ? GetManager()->GetFontInfo(GetFont()) : nullptr;
    const int fontHeight = font ? std::abs(font->iSize) : 12;
    m_rcBox.right = m_rcBox.left + widest + 5;
    m_rcBox.bottom = m_rcBox.top + int(lines.size()) * (fontHeight + 5) + 5;
    SetPos(GetPos());
    SetText(text.c_str());
}

void COsdCaptionUI::SetBox(const RECT& box) {
    m_rcBox = box;
    m_rcBounds = box;
}

void COsdCaptionUI::MoveTo(int x, int y) {
    const int w = m_rcBox.right - m_rcBox.left, h = m_rcBox.bottom - m_rcBox.top;
    m_rcBox = RECT{x, y, x + w, y + h};
    SetPos(GetPos());
}

void COsdCaptionUI::SetPos(RECT, bool needInvalidate) {
    const RECT c = ContainerPos();
    RECT rc{c.left + m_rcBox.left, c.top + m_rcBox.top, std::min<LONG>(c.right, c.left + m_rcBox.right),
            c.top + m_rcBox.bottom};
    CLabelUI::SetPos(rc, needInvalidate);
}

void COsdCaptionUI::DoEvent(TEventUI& event) {
    if (!IsEnabled() && event.Type >= UIEVENT_MOUSEMOVE && event.Type <= UIEVENT_DBLCLICK) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN: {
            m_bDragging = true;
            m_ptLast = event.ptMouse;
            // The mouse stays where the caption can go: the preview less the grab's offset
            // into the caption, 5 pixels short of the right and bottom.
            RECT clip = ContainerPos();
            clip.left += event.ptMouse.x - m_rcItem.left;
            clip.top += event.ptMouse.y - m_rcItem.top;
            clip.right -= kClipMargin;
            clip.bottom -= kClipMargin;
            if (HWND wnd = GetManager() ? GetManager()->GetPaintWindow() : nullptr) {
                ::MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&clip), 2);
                ::ClipCursor(&clip);
            }
            if (GetManager()) GetManager()->SetCapture();
            SetFocus();
            return;
        }
        case UIEVENT_MOUSEMOVE: {
            const RECT c = ContainerPos();
            if (!m_bDragging || m_bLocked || !::PtInRect(&c, event.ptMouse)) return;
            const int w = m_rcBox.right - m_rcBox.left, h = m_rcBox.bottom - m_rcBox.top;
            int left = m_rcBox.left + (event.ptMouse.x - m_ptLast.x);
            int top = m_rcBox.top + (event.ptMouse.y - m_ptLast.y);
            // A box that would leave the preview is pushed back inside it.
            left = std::clamp(left, 0, std::max(0, int(c.right - c.left) - w));
            top = std::clamp(top, 0, std::max(0, int(c.bottom - c.top) - h));
            m_rcBox = RECT{left, top, left + w, top + h};
            m_ptLast = event.ptMouse;
            SetPos(GetPos());
            if (GetParent()) GetParent()->Invalidate();
            return;
        }
        case UIEVENT_BUTTONUP:
            if (!m_bDragging) return;
            m_bDragging = false;
            if (GetManager()) GetManager()->ReleaseCapture();
            ::ClipCursor(nullptr);
            if (onMoved) onMoved(this);
            return;
        case UIEVENT_DBLCLICK: m_bLocked = true; return;
        case UIEVENT_KILLFOCUS: m_bLocked = false; break;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void COsdCaptionUI::PaintText(CUiCanvas* dc) {
    // Each line in its own row, 2 pixels in from the left and the top.
    const TFontInfo* font = GetManager() ? GetManager()->GetFontInfo(GetFont()) : nullptr;
    const int rowHeight = (font ? std::abs(font->iSize) : 12) + 5;
    RECT row = GetPos();
    row.left += 2;
    row.top += 2;
    const UINT style = DT_SINGLELINE | DT_TOP | (m_nAlign == 0 ? DT_RIGHT : DT_LEFT);
    const DWORD color = IsEnabled() ? GetTextColor() : m_dwDisabledTextColor;
    for (const std::string& line : Lines(GetText().GetData())) {
        RECT rc{row.left, row.top, row.right, row.top + rowHeight};
        CRenderEngine::DrawText(dc, GetManager(), rc, line.c_str(), color, GetFont(), style);
        row.top += rowHeight;
    }
}

LPVOID COsdContainer::GetInterface(const char* name) {
    if (name && std::strcmp(name, "OsdContainer") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void COsdContainer::FindCaptions() {
    if (m_bFound || !GetManager()) return;
    m_bFound = true;
    const char* names[] = {"caption_osd1", "caption_osd2", "caption_osd3", "caption_osd4"};
    for (size_t i = 0; i < m_apCaptions.size(); ++i) {
        m_apCaptions[i] = dynamic_cast<COsdCaptionUI*>(GetManager()->FindControl(names[i]));
        if (m_apCaptions[i])
            m_apCaptions[i]->onMoved = [this, i](COsdCaptionUI* c) {
                if (m_fnMoved) m_fnMoved(int(i), POINT{c->Box().left, c->Box().top});
            };
    }
}

COsdCaptionUI* COsdContainer::Caption(int index) {
    FindCaptions();
    return index >= 0 && index < int(m_apCaptions.size()) ? m_apCaptions[size_t(index)] : nullptr;
}

void COsdContainer::HideAllCaptions() {
    for (int i = 0; i < 4; ++i)
        if (COsdCaptionUI* c = Caption(i)) c->SetVisible(false);
}

void COsdContainer::SetCaptionAlign(int index, int leftAligned) {
    if (COsdCaptionUI* c = Caption(index)) c->SetCaptionText(c->GetText().GetData(), leftAligned);
}

void COsdContainer::SetCaptionText(const std::string& text, int index, int leftAligned) {
    if (COsdCaptionUI* c = Caption(index)) c->SetCaptionText(text, leftAligned);
}

void COsdContainer::SetCaptionBounds(int index, const RECT& bounds) {
    if (COsdCaptionUI* c = Caption(index)) c->SetBox(bounds);
}

void COsdContainer::PlaceCaption(int index, const std::string& text, const RECT& box) {
    COsdCaptionUI* c = Caption(index);
    if (!c) return;
    c->SetVisible(true);
    c->SetBox(box);
    c->SetCaptionText(text, c->Alignment());
}

LPVOID COsdEditUI::GetInterface(const char* name) {
    if (name && (std::strcmp(name, "OsdEditUI") == 0 || std::strcmp(name, "Edit") == 0)) return this;
    return CEditUI::GetInterface(name);
}

void COsdEditUI::SetText(const char* text) {
    const std::string t = text ? text : "";
    size_t from = 0;
    for (int i = 0; i < kLines; ++i) {
        const size_t feed = i + 1 < kLines ? t.find('\n', from) : std::string::npos;
        m_asLines[size_t(i)] = from == std::string::npos
                                   ? std::string()
                                   : t.substr(from, feed == std::string::npos ? std::string::npos : feed - from);
        from = feed == std::string::npos ? std::string::npos : feed + 1;
    }
}
