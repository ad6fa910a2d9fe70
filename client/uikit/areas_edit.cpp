#include "client/uikit/areas_edit.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "client/uikit/data_page.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// R2_NOTXORPEN: drawing the same thing twice removes it.
void NotXor(uint32_t* px, uint32_t rgb) { *px = 0xFF000000u | (~(*px ^ rgb) & 0x00FFFFFFu); }

}  // namespace

LPVOID CDvsVerticalLayoutUI::GetInterface(const char* name) {
    if (name && strcasecmp(name, "DvsVerticalLayout") == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

void CDvsVerticalLayoutUI::PlaceHosted() {
    if (!m_hHosted || !IsWindow(m_hHosted)) return;
    const RECT rc = GetPos();
    if (IsVisible())
        SetWindowPos(m_hHosted, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER);
    ShowWindow(m_hHosted, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CDvsVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    PlaceHosted();
}

void CDvsVerticalLayoutUI::SetVisible(bool visible) {
    CVerticalLayoutUI::SetVisible(visible);
    PlaceHosted();
}

void CDvsVerticalLayoutUI::SetInternVisible(bool visible) {
    CVerticalLayoutUI::SetInternVisible(visible);
    PlaceHosted();
}

void CDvsVerticalLayoutUI::AttachWindow(HWND hwnd) {
    m_hHosted = hwnd;
    PlaceHosted();
}

CControlUI* CWndAreasEdit::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "DvsVerticalLayout") == 0) return new CDvsVerticalLayoutUI;
    return nullptr;
}

POINT CWndAreasEdit::PixelToCell(int x, int y) {
    return POINT{std::min(x / kCellW, kCols - 1), std::min(y / kCellH, kRows - 1)};
}

POINT CWndAreasEdit::PointToCell(int x, int y) const {
    x = std::max(0, x);
    y = std::max(0, y);
    return POINT{std::min(x / PitchX(), kCols - 1), std::min(y / PitchY(), kRows - 1)};
}

RECT CWndAreasEdit::CellRect(int row, int col) const {
    int pw = PitchX(), ph = PitchY();
    RECT r{col * pw, row * ph, col * pw + pw + 2, row * ph + ph + 2};
    if (col == kCols - 1) r.right = m_rcClient.right;
    if (row == kRows - 1) r.bottom = m_rcClient.bottom;
    return r;
}

void CWndAreasEdit::SetAreas(const uint8_t* record, size_t len, int maxCount) {
    memset(m_aCells, 0, sizeof m_aCells);
    m_nMaxAreas = maxCount;
    if (m_bEditable && record && len >= 1) {
        int count = std::min<int>(record[0], int((len - 1) / 8));
        for (int i = 0; i < count; ++i) {
            const uint8_t* a = record + 1 + 8 * i;
            int x = LoadLe16(a), y = LoadLe16(a + 2), w = LoadLe16(a + 4), h = LoadLe16(a + 6);
            POINT tl = PixelToCell(x + 5, y + 5), br = PixelToCell(x + w - 5, y + h - 5);
            for (int r = tl.y; r <= br.y; ++r)
                for (int c = tl.x; c <= br.x; ++c) m_aCells[r][c] = 1;
        }
    }
    m_bModified = 0;
    if (IsWindow(m_hWnd)) InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CWndAreasEdit::TakeRect(uint32_t cells[16][16], RECT* out) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!cells[r][c]) continue;
            if (r > 0 && c > 0 && cells[r - 1][c] && cells[r][c - 1]) continue;
            int right = c;
            while (right + 1 < kCols && cells[r][right + 1]) ++right;
            int bottom = r;
            while (bottom + 1 < kRows) {
                bool full = true;
                for (int k = c; k <= right; ++k) full = full && cells[bottom + 1][k];
                if (!full) break;
                ++bottom;
            }
            for (int y = r; y <= bottom; ++y)
                for (int x = c; x <= right; ++x) cells[y][x] = 0;
            *out = RECT{c, r, right, bottom};
            return true;
        }
    return false;
}

bool CWndAreasEdit::SplitIntoRects(uint32_t cells[16][16], int n, RECT* out, int* count) {
    uint32_t copy[16][16];
    memcpy(copy, cells, sizeof copy);
    int i = 0;
    for (; i < n; ++i) {
        RECT r{};
        if (!TakeRect(copy, &r)) break;
        if (out) out[i] = r;
    }
    if (count) *count = i;
    if (i < n) return true;
    RECT extra{};
    return !TakeRect(copy, &extra);
}

bool CWndAreasEdit::FitsAreaLimit() const {
    uint32_t copy[16][16];
    memcpy(copy, m_aCells, sizeof copy);
    return SplitIntoRects(copy, m_nMaxAreas, nullptr, nullptr);
}

bool CWndAreasEdit::GetAreas(uint8_t* record, size_t len, uint8_t* flag) {
    for (auto& row : m_aCells)
        for (auto& cell : row)
            if (cell == 2) cell = 1;
    if (!FitsAreaLimit()) return false;
    RECT rects[4];
    int count = 0;
    // With a limit above 4 the first 4 rectangles are used.
    uint32_t copy[16][16];
    memcpy(copy, m_aCells, sizeof copy);
    SplitIntoRects(copy, 4, rects, &count);
    if (!m_bEditable) return true;
    if (!record || len < kAreaRecordSize(count)) return false;
    record[0] = uint8_t(count);
    for (int i = 0; i < count; ++i) {
        int x = kCellW * rects[i].left, y = kCellH * rects[i].top;
        uint8_t* a = record + 1 + 8 * i;
        StoreLe16(a, x);
        StoreLe16(a + 2, y);
        StoreLe16(a + 4, kCellW * (rects[i].right + 1) - x);
        StoreLe16(a + 6, kCellH * (rects[i].bottom + 1) - y);
    }
    if (flag) *flag = 1;
    return true;
}

int CWndAreasEdit::GetMarkedCellCount() const {
    int n = 0;
    for (auto& row : m_aCells)
        for (auto cell : row) n += cell != 0;
    return n;
}

void CWndAreasEdit::DrawGrid(const Canvas& c) const {
    const uint32_t yellow = 0xFFFF00;
    auto hline = [&](int y) {
        for (int t = y - 1; t <= y; ++t)
            if (t >= 0 && t < c.height)
                for (int x = std::max(0, int(m_rcClient.left)); x < std::min(c.width, int(m_rcClient.right)); ++x)
                    NotXor(&c.pixels[t * c.pitch + x], yellow);
    };
    auto vline = [&](int x) {
        for (int t = x - 1; t <= x; ++t)
            if (t >= 0 && t < c.width)
                for (int y = std::max(0, int(m_rcClient.top)); y < std::min(c.height, int(m_rcClient.bottom)); ++y)
                    NotXor(&c.pixels[y * c.pitch + t], yellow);
    };
    for (int k = 0; k <= 11; ++k) hline(k * PitchY());
    hline(m_rcClient.bottom);
    for (int k = 0; k <= 15; ++k) vline(k * PitchX());
    vline(m_rcClient.right);
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kCols; ++col)
            if (m_aCells[r][col]) DrawCell(c, r, col);
    // The band shows only while a drag is open; no outline of the last cell clicked stays on
    // the picture after the button is released.
    if (m_bDragging) DrawDragBand(c);
}

void CWndAreasEdit::DrawCell(const Canvas& c, int row, int col) const {
    RECT r = CellRect(row, col);
    InflateRect(&r, -2, -2);
    for (int y = std::max(0, int(r.top)); y < std::min(c.height, int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(c.width, int(r.right)); ++x)
            NotXor(&c.pixels[y * c.pitch + x], 0x00FF00);
}

void CWndAreasEdit::DrawDragBand(const Canvas& c) const {
    int r1 = std::min(m_ptDragStart.y, m_ptDragEnd.y), r2 = std::max(m_ptDragStart.y, m_ptDragEnd.y);
    int c1 = std::min(m_ptDragStart.x, m_ptDragEnd.x), c2 = std::max(m_ptDragStart.x, m_ptDragEnd.x);
    if (r1 < 0 || c1 < 0) return;
    RECT a = CellRect(r1, c1), b = CellRect(r2, c2);
    RECT r{a.left + 2, a.top + 2, b.right - 2, b.bottom - 2};
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < c.width && y < c.height) NotXor(&c.pixels[y * c.pitch + x], 0x646464);
    };
    for (int x = r.left; x < r.right; ++x)
        for (int t = 0; t < 2; ++t) {
            put(x, r.top + t);
            put(x, r.bottom - 1 - t);
        }
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int t = 0; t < 2; ++t) {
            put(r.left + t, y);
            put(r.right - 1 - t, y);
        }
}

void CWndAreasEdit::Draw(corvane::draw::DrawContext* dc) {
    if (!IsWindow(m_hWnd)) return;
    if (dc) {
        DrawGrid(Canvas{dc->pixels, dc->width, dc->height, dc->pitch});
        return;
    }
    WithOwnSurface(&CWndAreasEdit::DrawGrid);
}

void CWndAreasEdit::WithOwnSurface(void (CWndAreasEdit::*fn)(const Canvas&) const) {
    corvane::win32::SurfaceLock lock;
    if (!corvane::win32::LockWindowSurface(m_hWnd, &lock)) return;
    (this->*fn)(Canvas{lock.pixels, lock.width, lock.height, lock.pitch});
    corvane::win32::UnlockWindowSurface(m_hWnd, true);
}

void CWndAreasEdit::DrawCellOnScreen(int row, int col) {
    corvane::win32::SurfaceLock lock;
    if (!corvane::win32::LockWindowSurface(m_hWnd, &lock)) return;
    DrawCell(Canvas{lock.pixels, lock.width, lock.height, lock.pitch}, row, col);
    corvane::win32::UnlockWindowSurface(m_hWnd, true);
}

void CWndAreasEdit::BeginDrag(POINT pt) {
    SetCapture(m_hWnd);
    POINT cell = PointToCell(pt.x, pt.y);
    if (cell.x != m_ptDragStart.x || cell.y != m_ptDragStart.y) {
        m_ptDragStart = m_ptDragEnd = cell;
        WithOwnSurface(&CWndAreasEdit::DrawDragBand);
    }
    m_bDragging = 1;
}

void CWndAreasEdit::DragMove(POINT pt) {
    POINT cell = PointToCell(pt.x, pt.y);
    if (cell.x == m_ptDragEnd.x && cell.y == m_ptDragEnd.y) return;
    WithOwnSurface(&CWndAreasEdit::DrawDragBand);
    m_ptDragEnd = cell;
    WithOwnSurface(&CWndAreasEdit::DrawDragBand);
}

void CWndAreasEdit::ApplyDragRect() {
    bool mark = m_ptDragEnd.y >= m_ptDragStart.y && m_ptDragEnd.x >= m_ptDragStart.x;
    int r1 = std::min(m_ptDragStart.y, m_ptDragEnd.y), r2 = std::max(m_ptDragStart.y, m_ptDragEnd.y);
    int c1 = std::min(m_ptDragStart.x, m_ptDragEnd.x), c2 = std::max(m_ptDragStart.x, m_ptDragEnd.x);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            uint32_t want = mark ? 1 : 0;
            if ((m_aCells[r][c] != 0) == bool(want)) continue;
            m_aCells[r][c] = want;
            DrawCellOnScreen(r, c);
        }
    m_bModified = 1;
}

void CWndAreasEdit::EndDrag(POINT pt) {
    if (GetCapture() == m_hWnd) ReleaseCapture();
    if (!m_bDragging) return;
    m_ptDragEnd = PointToCell(pt.x, pt.y);
    if (m_ptDragEnd.x == m_ptDragStart.x && m_ptDragEnd.y == m_ptDragStart.y) {
        uint32_t& cell = m_aCells[m_ptDragStart.y][m_ptDragStart.x];
        cell = cell ? 0 : 1;
        DrawCellOnScreen(m_ptDragStart.y, m_ptDragStart.x);
        m_bModified = 1;  // a toggled cell is a change as much as a band
    } else {
        ApplyDragRect();
    }
    m_ptDragStart = m_ptDragEnd;
    m_bDragging = 0;
}

LRESULT CWndAreasEdit::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    LRESULT r = CWndBase::OnSize(uMsg, wParam, lParam, bHandled);
    GetClientRect(m_hWnd, &m_rcClient);
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    SetWindowLongA(m_hWnd, GWL_STYLE, m_bEditable ? (style | 0x100) : (style & ~0x100));
    return r;
}

LRESULT CWndAreasEdit::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (uMsg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(m_hWnd, &ps);
            corvane::win32::SurfaceLock lock;
            if (corvane::win32::LockWindowSurface(m_hWnd, &lock)) {
                uint32_t fill = m_bEditable ? 0xFFFFFFFF : 0xFF000000;
                for (int y = 0; y < lock.height; ++y) std::fill_n(lock.pixels + y * lock.pitch, lock.width, fill);
                if (m_bEditable) DrawGrid(Canvas{lock.pixels, lock.width, lock.height, lock.pitch});
                corvane::win32::UnlockWindowSurface(m_hWnd, true);
            }
            EndPaint(m_hWnd, &ps);
            return 1;
        }
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
            if (m_bEditable) BeginDrag(pt);
            break;
        case WM_MOUSEMOVE:
            if (m_bEditable && m_bDragging) DragMove(pt);
            break;
        case WM_LBUTTONUP:
            if (m_bEditable) EndDrag(pt);
            break;
        case WM_TIMER:
        case WM_NCLIB_BEG_VIEW_RES:
        case WM_NCLIB_END_VIEW_RES:
        case WM_NCLIB_BEG_VIEW_NTY:
            if (m_pViewHandler) {
                TNotifyUI msg;
                msg.dwTimestamp = uMsg;
                msg.wParam = wParam;
                msg.lParam = lParam;
                m_pViewHandler->Notify(msg);
            }
            break;
        default: break;
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}
