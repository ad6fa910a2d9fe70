#include "client/intelligent/fr_monitor_image_pane.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_add_local_image.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/win32/win32.h"

CFRMonitorImagePane::CFRMonitorImagePane() = default;
CFRMonitorImagePane::~CFRMonitorImagePane() = default;

LPVOID CFRMonitorImagePane::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CFRMonitorImagePane::SetAttribute(const char* name, const char* value) {
    if (std::strcmp(name, "needfocus") == 0)
        m_bNeedFocus = std::strcmp(value, "true") == 0;
    else if (std::strcmp(name, "showFileDlgType") == 0)
        m_nFileDlgType = std::atoi(value);
    else
        CContainerUI::SetAttribute(name, value);
}

void CFRMonitorImagePane::SetImagePath(const std::string& path) {
    m_path = path;
    m_bPathChanged = true;
}

bool CFRMonitorImagePane::LoadImage() {
    if (m_path.empty() || !m_bPathChanged) return false;
    // Through the file layer, so that an NVR's share path reaches its mapped folder.
    HANDLE f = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(f, nullptr);
    std::vector<BYTE> data(size == INVALID_FILE_SIZE ? 0 : size);
    DWORD read = 0;
    const bool ok = !data.empty() && ReadFile(f, data.data(), size, &read, nullptr) && read == size;
    CloseHandle(f);
    if (!ok) return false;
    auto picture = CRenderEngine::LoadImageFromMemory(data.data(), data.size());
    if (!picture || picture->nX <= 0 || picture->nY <= 0) return false;
    m_picture = std::move(picture);
    m_bPathChanged = false;
    NeedUpdate();
    Invalidate();
    return true;
}

void CFRMonitorImagePane::UnloadImage() {
    m_picture.reset();
    m_path.clear();
    m_bPathChanged = false;
    m_record = TFacePerson{};
    Invalidate();
}

void CFRMonitorImagePane::ShowPicture(const std::string& path) {
    UnloadImage();
    SetImagePath(path);
    LoadImage();
    m_bShown = true;
}

void CFRMonitorImagePane::Clear() {
    UnloadImage();
    m_bShown = false;
}

RECT CFRMonitorImagePane::TargetRect(const RECT& pane, int w, int h) {
    const int paneW = pane.right - pane.left, paneH = pane.bottom - pane.top;
    int width = h > 0 ? static_cast<int>(static_cast<float>(w) * paneH / h) : 0;
    width = std::min(width, paneW);
    const int left = pane.left + (paneW - width) / 2;
    return RECT{left, pane.top, left + width, pane.bottom};
}

void CFRMonitorImagePane::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    CContainerUI::DoPaint(dc, rcPaint);
    if (!m_picture) return;
    RECT meet;
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    const RECT target = TargetRect(m_rcItem, m_picture->nX, m_picture->nY);
    const RECT whole{0, 0, m_picture->nX, m_picture->nY};
    const RECT none{0, 0, 0, 0};
    CRenderEngine::DrawImage(dc, m_picture.get(), target, rcPaint, whole, none);
}

void CFRMonitorImagePane::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SETCURSOR && ((m_bNeedFocus && !m_path.empty()) || m_nFileDlgType != 0)) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
        return;
    }
    if (event.Type == UIEVENT_BUTTONDOWN) {
        if (m_bNeedFocus && !m_path.empty() && m_pOwnerPage) m_pOwnerPage->SelectLibPane(this, false);
        if (m_nFileDlgType == 1 && m_pOwnerPage)
            m_pOwnerPage->ChooseSearchPicture();
        else if (m_nFileDlgType == 2 && m_pOwnerDialog)
            m_pOwnerDialog->ChooseLocalPicture();
    }
    CContainerUI::DoEvent(event);
}
