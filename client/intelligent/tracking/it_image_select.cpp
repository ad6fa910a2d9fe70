#include "client/intelligent/tracking/it_image_select.h"

#include <condition_variable>
#include <mutex>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "client/core/nc_global.h"
#include "client/intelligent/tracking/it_records.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

std::atomic<uint8_t> g_bITLoading{0};
std::atomic<uint8_t> g_bITLoadAbort{0};
std::vector<std::string> g_ITResultFiles;

namespace {

constexpr DWORD kSelBorder = 0xFFFFFF00, kNoBorder = 0;
constexpr int kLoadTries = 3;
constexpr int kRetryMs = 5;
constexpr int kMinCache = 200;

void ShareLog(const char* format, const std::string& text) {
    char line[1024];
    std::snprintf(line, sizeof line, format, text.c_str());
    CNcGlobal::FormatSysError(line, false);
}

std::shared_ptr<TImageInfo> DecodeFile(const std::string& path, int* stage) {
    std::vector<uint8_t> data;
    const int read = ITReadFile(path, &data);
    *stage = read == 2 ? 1 : read == 1 ? 2 : 3;
    if (*stage != 1) return nullptr;
    std::shared_ptr<TImageInfo> picture = CRenderEngine::LoadImageFromMemory(data.data(), data.size());
    if (!picture || picture->nX <= 0 || picture->nY <= 0) return nullptr;
    *stage = 0;
    return picture;
}

// A pane's picture from its file, on any thread; a pane with nothing to load, and a file
// that cannot be decoded, are logged and give null.
std::shared_ptr<TImageInfo> DecodePaneFile(const std::string& path, bool needLoad) {
    if (path.empty() || !needLoad) {
        NcLogInfo("UIITImageSelectPane DelayLoadImage failed, FileName=%s\n", path.c_str());
        char line[1200];
        std::snprintf(line, sizeof line, "DelayLoadImage name = %s, NeedLoad = %d\n", path.c_str(), needLoad);
        CNcGlobal::FormatSysError(line, false);
        return nullptr;
    }
    int stage = 0;
    std::shared_ptr<TImageInfo> picture = DecodeFile(path, &stage);
    if (!picture) {
        NcLogInfo("UIITImageSelectPane DelayLoadImage failed, FileName=%s\n", path.c_str());
        ShareLog("DelayLoadImage Image::FromStream failed, %s\n", path);
    }
    return picture;
}

// The part of rc that a picture of w by h fills, keeping its ratio, centred.
RECT FitRect(const RECT& rc, int w, int h) {
    const int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return rc;
    if (int64_t(cw) * h > int64_t(ch) * w) {
        const int dw = int(int64_t(ch) * w / h);
        return RECT{rc.left + (cw - dw) / 2, rc.top, rc.left + (cw - dw) / 2 + dw, rc.bottom};
    }
    const int dh = int(int64_t(cw) * h / w);
    return RECT{rc.left, rc.top + (ch - dh) / 2, rc.right, rc.top + (ch - dh) / 2 + dh};
}

}  // namespace

namespace {

// Guards the loading mark's changes, so that a waiter cannot miss the end of a page.
std::mutex g_loadMutex;
std::condition_variable g_loadIdle;

}  // namespace

void ITBeginLoad() {
    std::lock_guard<std::mutex> lock(g_loadMutex);
    g_bITLoading.store(1);
}

void ITEndLoad() {
    {
        std::lock_guard<std::mutex> lock(g_loadMutex);
        g_bITLoadAbort.store(0);
        g_bITLoading.store(0);
    }
    g_loadIdle.notify_all();
}

void ITWaitLoadIdle() {
    std::unique_lock<std::mutex> lock(g_loadMutex);
    if (!g_bITLoading.load()) return;
    g_bITLoadAbort.store(1);
    g_loadIdle.wait(lock, [] { return g_bITLoading.load() == 0; });
}

int ITReadFile(const std::string& path, std::vector<uint8_t>* data) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return 0;
    const DWORD size = GetFileSize(f, nullptr);
    data->assign(size == INVALID_FILE_SIZE ? 0 : size, 0);
    DWORD read = 0;
    const bool ok = !data->empty() && ReadFile(f, data->data(), size, &read, nullptr) && read == size;
    CloseHandle(f);
    return data->empty() ? 1 : ok ? 2 : 1;
}

// ---- content area ----

void CUIITContentArea::SetPos(RECT rc, bool needInvalidate) {
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* c = GetItemAt(i); c && c->GetName() == "SearchProgressBk") c->SetPos(m_rcItem, needInvalidate);
}

// ---- pane ----

CUIITImageSelectPane::CUIITImageSelectPane() = default;
CUIITImageSelectPane::~CUIITImageSelectPane() = default;

LPVOID CUIITImageSelectPane::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

CCheckButtonUI* CUIITImageSelectPane::Check() {
    if (!m_pCheck) m_pCheck = dynamic_cast<CCheckButtonUI*>(FindSubControl("SelCheck"));
    return m_pCheck;
}

void CUIITImageSelectPane::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    if (CCheckButtonUI* check = Check()) {
        const int w = check->GetFixedWidth(), h = check->GetFixedHeight();
        check->SetPos(RECT{rc.right - w, rc.bottom - h, rc.right - 1, rc.bottom - 1}, needInvalidate);
    }
}

bool CUIITImageSelectPane::HasPicture() const { return m_pImage != nullptr; }

void CUIITImageSelectPane::ClearImage() {
    m_pImage.reset();
    m_strFile.clear();
    m_bNeedLoad = false;
    Invalidate();
}

void CUIITImageSelectPane::SetFile(const std::string& path, int index) {
    ClearImage();
    m_strFile = path;
    m_bNeedLoad = true;
    m_nFileIndex = index;
}

bool CUIITImageSelectPane::LoadImage() {
    std::shared_ptr<TImageInfo> picture = DecodePaneFile(m_strFile, m_bNeedLoad);
    return picture && TakePicture(m_strFile, std::move(picture));
}

bool CUIITImageSelectPane::TakePicture(const std::string& path, std::shared_ptr<TImageInfo> picture) {
    if (!picture || !m_bNeedLoad || path != m_strFile) return false;
    m_pImage = std::move(picture);
    m_bNeedLoad = false;
    Invalidate();
    return true;
}

void CUIITImageSelectPane::ShowInBrowser() {
    if (!m_pView || m_pView->m_nContentMode != 0 || !m_pBrowse) return;
    m_pBrowse->SetImage(m_strFile, m_nFileIndex);
}

void CUIITImageSelectPane::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONDOWN && m_pBody) m_pBody->SelectPane(this);
    if (event.Type == UIEVENT_DBLCLICK) {
        if (m_pBody) m_pBody->SelectPane(this);
        if (m_pView) {
            if (CControlUI* label = m_pView->FindSubControl("LabelCarLicense"); label && label->IsVisible())
                label->SetText(m_szLiveText);
            ShowInBrowser();
        }
    }
    CContainerUI::DoEvent(event);
}

void CUIITImageSelectPane::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    const std::shared_ptr<TImageInfo> picture = m_pImage;
    if (!picture) {
        CContainerUI::DoPaint(dc, rcPaint);
        return;
    }
    RECT meet;
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    PaintBkColor(dc);
    RECT target = m_rcItem;
    if (m_pBody && m_pBody->m_bLargeMode) {
        const int paneW = m_rcItem.right - m_rcItem.left, paneH = m_rcItem.bottom - m_rcItem.top;
        const int w = std::min(int(int64_t(picture->nX) * paneH / picture->nY), paneW);
        target.left = m_rcItem.left + (paneW - w) / 2;
        target.right = target.left + w;
    }
    const RECT whole{0, 0, picture->nX, picture->nY}, none{0, 0, 0, 0};
    CRenderEngine::DrawImage(dc, picture.get(), target, rcPaint, whole, none);
    PaintBorder(dc);
    if (CCheckButtonUI* check = Check(); check && check->IsVisible()) check->DoPaint(dc, rcPaint);
}

// ---- grid ----

LPVOID CUIITImageSelectBody::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

CControlUI* CUIITImageSelectBody::Row(int row) const {
    char name[32];
    std::snprintf(name, sizeof name, "IT_ImageItem_%d%d", row / 10, row % 10);
    return const_cast<CUIITImageSelectBody*>(this)->FindSubControl(name);
}

CControlUI* CUIITImageSelectBody::Find(const char* name) const {
    CControlUI* top = const_cast<CUIITImageSelectBody*>(this);
    while (top->GetParent()) top = top->GetParent();
    auto* root = dynamic_cast<CContainerUI*>(top);
    return root ? root->FindSubControl(name) : nullptr;
}

void CUIITImageSelectBody::BindPanes(CUIITImageBrowseControl* browse, CUIIntelligentTracking* view) {
    m_vecPanes.clear();
    for (int r = 1; r <= kRows; ++r) {
        CControlUI* row = Row(r);
        for (int p = 1; p <= kPanesPerRow && row; ++p) {
            char name[16];
            std::snprintf(name, sizeof name, "image0%d", p);
            auto* pane = dynamic_cast<CUIITImageSelectPane*>(static_cast<CContainerUI*>(row)->FindSubControl(name));
            if (!pane) continue;
            pane->m_pBrowse = browse;
            pane->m_pBody = this;
            pane->m_pView = view;
            pane->m_nPaneId = int(m_vecPanes.size());
            m_vecPanes.push_back(pane);
        }
    }
}

int CUIITImageSelectBody::RowHeight(int width, bool large) {
    const int cell = (width - 5) / 5;
    return large ? cell * 1080 * 2 / 1920 : cell * 1080 / 1920;
}

void CUIITImageSelectBody::LayoutRows(int width) {
    const int height = RowHeight(width, m_bLargeMode);
    for (int r = 1; r <= kRows; ++r)
        if (CControlUI* row = Row(r)) {
            row->SetFixedHeight(height);
            row->SetVisible(r <= RowsPerPage());
        }
}

void CUIITImageSelectBody::SetPos(RECT rc, bool needInvalidate) {
    LayoutRows(rc.right - rc.left);
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
}

void CUIITImageSelectBody::SetLargeMode(bool on) {
    if (m_bLargeMode == on) return;
    m_bLargeMode = on;
    LayoutRows(m_rcItem.right - m_rcItem.left);
    NeedUpdate();
}

std::vector<CUIITImageSelectPane*> CUIITImageSelectBody::VisiblePanes() const {
    std::vector<CUIITImageSelectPane*> out;
    for (CUIITImageSelectPane* p : m_vecPanes)
        if (p->m_nPaneId < PageSize()) out.push_back(p);
    return out;
}

int CUIITImageSelectBody::PageCount() const {
    const int size = int(g_ITResultFiles.size());
    return (size + PageSize() - 1) / PageSize();
}

void CUIITImageSelectBody::SetImage(int page) {
    if (page < 0) return;
    std::vector<TLoad> toLoad;
    int placed = 0;
    for (CUIITImageSelectPane* pane : VisiblePanes()) {
        pane->ClearImage();
        const size_t index = size_t(placed) + size_t(PageSize()) * size_t(page);
        if (index >= g_ITResultFiles.size()) continue;
        if (g_ITResultFiles[index].empty()) {
            char line[128];
            std::snprintf(line, sizeof line, "CUIITImageSelectBody::SetImage failed, Index %d is empty %s\n",
                          int(index), "");
            CNcGlobal::FormatSysError(line, false);
            continue;
        }
        pane->SetFile(g_ITResultFiles[index], int(index));
        toLoad.push_back(TLoad{pane->m_nPaneId, pane->m_strFile});
        ++placed;
    }
    {
        // The load thread is idle here (the page changes only after ITWaitLoadIdle): the
        // new page's files replace the old, and pictures of the old page still queued go.
        std::lock_guard<std::mutex> lock(m_loadLock);
        m_vecToLoad = std::move(toLoad);
        m_vecDecoded.clear();
    }
    const int count = PageCount();
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", page + 1, count);
    if (CControlUI* cur = Find("CurPage")) cur->SetText(text);
    if (auto* go = dynamic_cast<CEditUI*>(Find("GotoPage"))) {
        // The page number edit takes the pages there are: without limits a number edit
        // holds every typed number at its maximum of 0.
        go->SetNumberOnly(true);
        go->SetAttribute("minnumber", "1");
        go->SetAttribute("maxnumber", std::to_string(std::max(count, 1)).c_str());
        std::snprintf(text, sizeof text, "%d", page + 1);
        go->SetText(text);
    }
}

void CUIITImageSelectBody::PushMonitorImage(const std::string& path, const std::string& text) {
    const std::vector<CUIITImageSelectPane*> panes = VisiblePanes();
    if (panes.empty()) return;
    CUIITImageSelectPane* target = nullptr;
    for (CUIITImageSelectPane* p : panes)
        if (!p->m_bOccupied) {
            target = p;
            break;
        }
    if (!target) {
        ClearMonitorPanes();
        target = panes.front();
    }
    target->SetFile(path, 0);
    target->LoadImage();
    target->m_bOccupied = true;
    std::snprintf(target->m_szLiveText, sizeof target->m_szLiveText, "%s", text.c_str());
    if (m_bLive) {
        SelectPane(target);
        target->ShowInBrowser();
    }
}

void CUIITImageSelectBody::SelectPane(CUIITImageSelectPane* pane) {
    if (!pane || pane == m_pSelPane) return;
    if (m_pSelPane) m_pSelPane->SetBorderColor(kNoBorder);
    pane->SetBorderColor(kSelBorder);
    m_pSelPane = pane;
    ShowImageName(pane);
}

void CUIITImageSelectBody::ShowImageName(CUIITImageSelectPane* pane) {
    CControlUI* label = Find("image_name");
    if (!label || !pane) return;
    const std::string text = pane->m_strFile.empty() ? std::string() : ITImageName(pane->m_strFile);
    label->SetText(text.c_str());
    label->SetToolTip(text.c_str());
}

void CUIITImageSelectBody::EnsureVisible(CUIITImageSelectPane* pane) {
    if (!pane || !pane->GetParent()) return;
    const RECT row = pane->GetParent()->GetPos();
    const SIZE pos = GetScrollPos();
    if (row.top < m_rcItem.top)
        SetScrollPos(SIZE{0, pos.cy - (m_rcItem.top - row.top)});
    else if (row.bottom > m_rcItem.bottom)
        SetScrollPos(SIZE{0, pos.cy + (row.bottom - m_rcItem.bottom)});
}

void CUIITImageSelectBody::MoveSelectionBack(int step) {
    if (m_vecPanes.empty()) return;
    const int n = PageSize();
    int next;
    if (m_pSelPane) {
        const int k = m_pSelPane->m_nPaneId;
        if (k == 0 || k - step < 0) return;
        next = k - step;
    } else {
        next = n - 1;
    }
    if (next >= int(m_vecPanes.size())) return;
    CUIITImageSelectPane* pane = m_vecPanes[size_t(next)];
    EnsureVisible(pane);
    SelectPane(pane);
    pane->ShowInBrowser();
}

void CUIITImageSelectBody::MoveSelectionForward(int step) {
    if (m_vecPanes.empty()) return;
    const int n = PageSize();
    int next;
    if (m_pSelPane) {
        const int k = m_pSelPane->m_nPaneId;
        if (k == n - 1 || k + step >= n) return;
        next = k + step;
    } else {
        next = 0;
    }
    if (next >= int(m_vecPanes.size())) return;
    CUIITImageSelectPane* pane = m_vecPanes[size_t(next)];
    EnsureVisible(pane);
    SelectPane(pane);
    pane->ShowInBrowser();
}

void CUIITImageSelectBody::ShowCheckBoxes(bool show) {
    for (CUIITImageSelectPane* p : VisiblePanes())
        if (!p->m_strFile.empty())
            if (CCheckButtonUI* c = p->Check()) {
                c->SetCheck(false);
                c->SetVisible(show);
            }
}

void CUIITImageSelectBody::CheckAll(bool state) {
    for (CUIITImageSelectPane* p : VisiblePanes())
        if (CCheckButtonUI* c = p->Check(); c && c->IsVisible()) c->SetCheck(state);
}

bool CUIITImageSelectBody::HasImages() const {
    for (CUIITImageSelectPane* p : VisiblePanes())
        if (!p->m_strFile.empty()) return true;
    return false;
}

bool CUIITImageSelectBody::GetCheckedFiles(std::vector<std::string>* out) const {
    bool any = false;
    for (CUIITImageSelectPane* p : VisiblePanes())
        if (CCheckButtonUI* c = p->Check(); c && c->GetCheck() && c->IsVisible()) {
            out->push_back(p->m_strFile);
            any = true;
        }
    return any;
}

void CUIITImageSelectBody::ClearPanes() {
    for (CUIITImageSelectPane* p : m_vecPanes) p->ClearImage();
    if (m_pSelPane) m_pSelPane->SetBorderColor(kNoBorder);
    m_pSelPane = nullptr;
}

void CUIITImageSelectBody::ClearMonitorPanes() {
    for (CUIITImageSelectPane* p : VisiblePanes()) {
        p->m_bOccupied = false;
        p->ClearImage();
        std::memset(p->m_szLiveText, 0, sizeof p->m_szLiveText);
    }
}

void CUIITImageSelectBody::DelayLoadImage(const std::atomic<bool>* quit, const std::function<void()>& decoded) {
    std::vector<TLoad> toLoad;
    {
        std::lock_guard<std::mutex> lock(m_loadLock);
        toLoad = m_vecToLoad;
    }
    for (const TLoad& load : toLoad) {
        for (int attempt = 0; attempt < kLoadTries; ++attempt) {
            if ((quit && quit->load()) || g_bITLoadAbort.load()) return;
            if (std::shared_ptr<TImageInfo> picture = DecodePaneFile(load.file, true)) {
                {
                    std::lock_guard<std::mutex> lock(m_loadLock);
                    m_vecDecoded.push_back(TDecoded{load.paneId, load.file, std::move(picture)});
                }
                if (decoded) decoded();
                break;
            }
            ShareLog("CUIITImageSelectPane::DelayLoadImage failed, %s\n", load.file);
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
        }
    }
}

void CUIITImageSelectBody::TakeDecodedImages() {
    std::vector<TDecoded> done;
    {
        std::lock_guard<std::mutex> lock(m_loadLock);
        done.swap(m_vecDecoded);
    }
    for (TDecoded& d : done) {
        if (d.paneId < 0 || d.paneId >= int(m_vecPanes.size())) continue;
        CUIITImageSelectPane* pane = m_vecPanes[size_t(d.paneId)];
        if (!pane->TakePicture(d.file, std::move(d.picture)) || pane != m_pSelPane) continue;
        ShowImageName(pane);
        pane->ShowInBrowser();
    }
}

// ---- big picture ----

CUIITImageBrowseControl::CUIITImageBrowseControl() = default;
CUIITImageBrowseControl::~CUIITImageBrowseControl() = default;

LPVOID CUIITImageBrowseControl::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CControlUI::GetInterface(name);
}

bool CUIITImageBrowseControl::HasPicture() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pImage != nullptr;
}

bool CUIITImageBrowseControl::SetImage(const std::string& path, int index) {
    NcLogInfo("CUIITImageBrowseControl SetImage: OldFile:%s, NewFile=%s\n", m_strFile.c_str(), path.c_str());
    if (path == m_strFile) return false;
    int stage = 0;
    std::shared_ptr<TImageInfo> picture = DecodeFile(path, &stage);
    if (!picture) {
        const int at = stage == 0 ? 1 : stage;
        NcLogInfo("CUIITImageBrowseControl CRenderEngine::LoadImageFromFile failed%s%d, FileName=%s\n",
                  at == 2 ? "  at " : " at ", at, path.c_str());
        char line[1200];
        std::snprintf(line, sizeof line, "CUIITImageBrowseControl::SetImage failed%s%d, %s\n",
                      at == 2 ? "  at " : " at ", at, path.c_str());
        CNcGlobal::FormatSysError(line, false);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pImage = std::move(picture);
    }
    m_fZoom = 1.0f;
    m_strFile = path;
    m_nFileIndex = index;
    Invalidate();
    return true;
}

void CUIITImageBrowseControl::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pImage.reset();
    }
    m_strFile.clear();
    m_nFileIndex = -1;
    Invalidate();
}

void CUIITImageBrowseControl::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && !m_strFile.empty() && m_pView) m_pView->OnBigPictureDoubleClick(m_strFile);
    CControlUI::DoEvent(event);
}

void CUIITImageBrowseControl::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    std::shared_ptr<TImageInfo> picture;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        picture = m_pImage;
    }
    CControlUI::DoPaint(dc, rcPaint);
    if (!picture) return;
    const int w = int(float(picture->nX) * m_fZoom), h = int(float(picture->nY) * m_fZoom);
    const RECT source{0, 0, std::min(w, picture->nX), std::min(h, picture->nY)}, none{0, 0, 0, 0};
    CRenderEngine::DrawImage(dc, picture.get(), FitRect(m_rcItem, w, h), rcPaint, source, none);
}
