/*
 * Loads a map's picture on a worker thread, draws it with its name and hover frame, and flies it
 * open on a double click. SetMapId asks the manager to queue a load; the manager answers with
 * HINT_EMAP_LOADPIC for this show index, and Update starts LoadBmp. The thread fills a shared
 * request and posts its number, MessageHandler matches it, and OnLoadEnd takes the picture and
 * moves the queue on. Each way a load can end has to clear the pane's mark with AreaPicLoaded.
 * Apart from the request, the state belongs to the window's thread and has no lock.
 */
#include "client/emap/emap_body_map_pane_view.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "client/core/nclib_msg_handle.h"
#include "client/emap/emap_map_file.h"
#include "client/emap/emap_messages.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/container.h"
#include "compat/uitk/control.h"
#include "compat/uitk/paint_manager.h"
#include "client/emap/emap_font.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The names' olive yellow: red and green 0xC4, blue 0x19 (the toolkit takes 0xAARRGGBB).
constexpr DWORD kNameColour = 0xFFC4C419;
constexpr DWORD kHoverColour = 0xFFFFFF00;
constexpr int kHoverPen = 2, kNameAboveMiddle = 25, kHintBelowName = 20;
constexpr int kTextLoadFailed = 41135, kTextHint = 41136;
// The hint under the name is written in the names' face, smaller; bold from weight 700.
constexpr int kHintHeight = 14, kBoldWeight = 700;
constexpr uint32_t kViewArea = 1;

// Every load gets a number of its own, so that the end of a load whose view has gone (or
// has started another load) is never taken by the wrong view.
std::atomic<uint64_t> g_nextLoad{1};

// Scales a decoded picture down so that it still covers want (its proportions kept).
void ShrinkToCover(TImageInfo* img, int wantW, int wantH) {
    // Only a picture larger than wanted in both directions is shrunk. The larger of the two ratios
    // wins, so both sides stay covered: 4000 x 2000 for a wanted 640 x 480 gives 0.24 and becomes
    // 960 x 480.
    if (!img || wantW < 1 || wantH < 1 || img->nX <= wantW || img->nY <= wantH) return;
    const double s = std::max(double(wantW) / img->nX, double(wantH) / img->nY);
    const int w = std::max(1, int(img->nX * s + 0.5)), h = std::max(1, int(img->nY * s + 0.5));
    // Each target pixel takes one source pixel, without blending: row 100 of 480 reads row 416 of
    // 2000. The products are 64 bits wide because two sides near 65535 would overflow an int.
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = img->pixels[size_t(int64_t(y) * img->nY / h) * img->nX + int64_t(x) * img->nX / w];
    img->pixels = std::move(px);
    img->nX = w;
    img->nY = h;
}

}  // namespace

// Compares the height ratio with the width ratio and shrinks the side that has room to spare; an
// empty picture or rectangle gives rc back. In 400 x 300 a picture of 800 x 300 gets hh = 150 and
// d = 75, so it runs from 75 to 225. An odd rest stays in the result: hh = 151 gives d = 74 and a
// height of 152.
RECT EMapFitRect(RECT rc, int w, int h) {
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    if (w < 1 || h < 1 || W < 1 || H < 1) return rc;
    if (float(h) / float(H) < float(w) / float(W)) {
        const int hh = W * h / w, d = (rc.bottom - hh - rc.top) / 2;
        rc.top += d;
        rc.bottom -= d;
    } else {
        const int ww = H * w / h, d = (rc.right - ww - rc.left) / 2;
        rc.left += d;
        rc.right -= d;
    }
    return rc;
}

// "maps\Site_Hall_7.dat" gives "Site_Hall". A file name without "_" gives an empty string.
std::string EMapPictureShortName(const std::string& dataFile) {
    const size_t slash = dataFile.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? dataFile : dataFile.substr(slash + 1);
    const size_t cut = file.rfind('_');
    return cut == std::string::npos ? std::string() : file.substr(0, cut);
}

CEMapBodyMapPaneViewUI::CEMapBodyMapPaneViewUI(CControlUI* pane, CNCDataEMapManagerEx* manager)
    : m_pPane(pane), m_pManager(manager) {
    if (m_pManager) m_pManager->Attach(this);
}

CEMapBodyMapPaneViewUI::~CEMapBodyMapPaneViewUI() { ReleaseManager(); }

// May run twice, as the destructor calls it again. The flight is removed only if m_bFlying says it
// is this view's own, so another pane's flight goes on.
void CEMapBodyMapPaneViewUI::ReleaseManager() {
    // A flight that would call back on this view ends with it.
    if (m_bFlying) CEMapDynamicUI::Remove();
    m_bFlying = 0;
    m_wait.StopWait();
    // The thread writes only its request, which it shares; waiting for it keeps no decode
    // running behind a view that is gone.
    JoinLoad();
    // With the request gone, an end message that is still in the queue finds nothing to match.
    m_pRequest.reset();
    if (m_pFiltered) m_pFiltered->RemoveMessageFilter(this);
    m_pFiltered = nullptr;
    if (m_pManager) m_pManager->Detach(this);
    m_pManager = nullptr;
}

// IsLoading asks whether the thread is joinable, so a load counts as running until it is joined
// here, even when the thread's work is long done.
void CEMapBodyMapPaneViewUI::JoinLoad() {
    if (m_thread.joinable()) m_thread.join();
}

// The pane may have no paint manager yet when the view is built, so the message filter is set at
// the first load, and moved if the pane has changed its manager since. The result is true only if
// there is a window to post to.
bool CEMapBodyMapPaneViewUI::Listening() {
    CPaintManagerUI* pm = m_pPane ? m_pPane->GetManager() : nullptr;
    if (pm && pm != m_pFiltered) {
        if (m_pFiltered) m_pFiltered->RemoveMessageFilter(this);
        pm->AddMessageFilter(this);
        m_pFiltered = pm;
    }
    return m_pFiltered && m_pFiltered->GetPaintWindow();
}

void CEMapBodyMapPaneViewUI::Invalidate() {
    if (m_pPane) m_pPane->Invalidate();
}

void CEMapBodyMapPaneViewUI::SetMapId(uint32_t id) {
    m_dwMapId = id;
    m_strName.clear();
    // A running load cannot be stopped, so its result is marked as outdated: if map 5 is set while
    // map 3 loads, OnLoadEnd drops the picture of 3 and queues the pane again. With id 0 no mark
    // is needed, since OnLoadEnd keeps no picture for an empty pane.
    m_bReload = IsLoading() && id ? 1 : 0;
    if (!IsLoading()) ReleaseBmp();
    if (id && m_pManager) {
        RefreshName(id);
        // The busy picture shows until the picture has loaded.
        m_wait.StartWait(m_pPane, m_pWaitImage);
        m_pManager->ReloadAreaPic(m_nShowIndex);
    } else {
        m_wait.StopWait();
    }
    NcLogDebug("设置窗口 %d ID %d end", int(m_nShowIndex), int(id));
    Invalidate();
}

void CEMapBodyMapPaneViewUI::RefreshName(uint32_t id) {
    m_strName.clear();
    TEMapInfo map;
    if (m_pManager && m_pManager->GetEMapInfo(id, &map)) m_strName = map.EMapName;
    // NameRect works from the size cached here, so each change of m_strName has to be followed by
    // a new measurement.
    MeasureName();
    Invalidate();
}

int CEMapBodyMapPaneViewUI::NameFont(int height) const {
    CPaintManagerUI* pm = m_pPane ? m_pPane->GetManager() : nullptr;
    if (!pm || !m_pManager) return -1;
    const TEMapFont& f = m_pManager->m_tMapNameFont;
    // Face and weight come from the manager's name font, and only the height is the caller's, so
    // the hint matches the name.
    return EMapFontIndex(pm, f.lfFaceName, height, f.lfWeight >= kBoldWeight);
}

void CEMapBodyMapPaneViewUI::MeasureName() {
    CPaintManagerUI* pm = m_pPane ? m_pPane->GetManager() : nullptr;
    m_szName = pm && !m_strName.empty() && m_pManager
                   ? CRenderEngine::GetTextSize(pm, m_strName.c_str(), NameFont(m_pManager->m_tMapNameFont.lfHeight),
                                                DT_SINGLELINE)
                   : SIZE{0, 0};
}

// A name of 100 x 16 in a pane of 0,0 to 400,300 lies at 150,125 to 250,141. A name wider than the
// pane starts at its left edge and runs past the right one.
RECT CEMapBodyMapPaneViewUI::NameRect() const {
    const RECT pane = m_pPane ? m_pPane->GetPos() : RECT{};
    const int W = pane.right - pane.left, H = pane.bottom - pane.top;
    const int left = std::max(0, (W - int(m_szName.cx)) / 2), top = H / 2 - kNameAboveMiddle;
    return {pane.left + left, pane.top + top, pane.left + left + int(m_szName.cx), pane.top + top + int(m_szName.cy)};
}

// A 0 has two meanings that the caller tells apart by IsLoading: an earlier load is still running,
// or no load could be started.
int CEMapBodyMapPaneViewUI::LoadBmp() {
    NcLogDebug("CEMapBodyMapPaneViewUI::LoadBmp called");
    if (IsLoading()) {
        NcLogDebug("LoadBmp: the picture of pane %d is still loading", int(m_nShowIndex));
        return 0;
    }
    TEMapInfo map;
    if (!m_pManager || !m_pManager->GetEMapInfo(m_dwMapId, &map)) {
        NcLogDebug("LoadBmp failed, GetEMapInfo return false, Map ID = %d", int(m_dwMapId));
        return 0;
    }
    if (!Listening()) {
        NcLogWarning("LoadBmp: pane %d has no window to report its load to", int(m_nShowIndex));
        return 0;
    }
    // View and thread share the request, so it lives until both have let go. Everything the thread
    // needs is copied in before it starts, which keeps it away from the manager and the view.
    auto request = std::make_shared<TLoadRequest>();
    request->dataFile = map.EMapConfigFile;
    request->wantW = m_pManager->m_nScreenThirdW;
    request->wantH = m_pManager->m_nScreenThirdH;
    request->number = g_nextLoad++;
    request->reply = m_pFiltered->GetPaintWindow();
    try {
        m_thread = std::thread(LoadPicThreadPro, request);
    } catch (const std::system_error& e) {
        // No thread: the caller clears the pane's mark so that the queue goes on.
        NcLogError("LoadBmp: no load thread for pane %d: %s", int(m_nShowIndex), e.what());
        return 0;
    }
    // Set only after the thread has started, so a failed start leaves no request behind. The end
    // message cannot overtake this line as long as LoadBmp runs on the window's own thread, which
    // takes posted messages only after returning to its loop.
    m_pRequest = std::move(request);
    NcLogDebug("LoadPicThread [%llu]启动, 窗口[%d]", static_cast<unsigned long long>(m_pRequest->number),
               int(m_nShowIndex));
    return 1;
}

// The end is posted whether or not there is a picture; a null result stands for a failed read, a
// failed decode or a refused size. Without the post, the pane would count as loading until
// ReleaseManager.
void CEMapBodyMapPaneViewUI::LoadPicThreadPro(std::shared_ptr<TLoadRequest> request) {
    std::string bytes;
    std::unique_ptr<TImageInfo> img;
    if (ReadPictureItem(request->dataFile, &bytes))
        img = CRenderEngine::LoadImageFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    if (img && (img->nX < 1 || img->nY < 1 || img->nX > 0xFFFF || img->nY > 0xFFFF)) img.reset();
    ShrinkToCover(img.get(), request->wantW, request->wantH);
    {
        // The result is stored before the message is posted, and the lock is let go in between.
        std::lock_guard<std::mutex> hold(request->lock);
        request->result = std::move(img);
    }
    ::PostMessageA(request->reply, WM_NC_EMAP_PIC_LOADED, WPARAM(request->number), 0);
}

LRESULT CEMapBodyMapPaneViewUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
    // A message with another number belongs to another view or an earlier load, so handled is left
    // alone for it.
    if (msg != WM_NC_EMAP_PIC_LOADED || !m_pRequest || uint64_t(wParam) != m_pRequest->number) return 0;
    handled = true;
    OnLoadEnd();
    return 0;
}

void CEMapBodyMapPaneViewUI::OnLoadEnd() {
    // The post is the thread's last step, so this wait is short. It also makes IsLoading false,
    // without which the next LoadBmp would refuse to start.
    JoinLoad();
    const std::shared_ptr<TLoadRequest> request = std::move(m_pRequest);
    std::unique_ptr<TImageInfo> img;
    {
        std::lock_guard<std::mutex> hold(request->lock);
        img = std::move(request->result);
    }
    NcLogDebug("LoadPicThread [%llu]结束, 窗口[%d]", static_cast<unsigned long long>(request->number),
               int(m_nShowIndex));
    if (!m_pManager) return;
    // A picture that cannot be read is reported; the map itself stays as it is.
    if (!img && !m_bReload && m_dwMapId) OnLoadFail(request->dataFile);
    m_pManager->AreaPicLoaded(m_nShowIndex);
    // This is the size after shrinking. EMapFitRect needs only the proportions, so that is enough.
    m_nPicW = img ? img->nX : 0;
    m_nPicH = img ? img->nY : 0;
    if (!m_dwMapId) m_bReload = 0;
    if (m_bReload) {
        // A newer map came while this one loaded: its picture is queued in place of this one.
        m_bReload = 0;
        ReleaseBmp();
        m_pManager->ReloadAreaPic(m_nShowIndex);
        Invalidate();
        // The busy picture stays and the queue is not moved on here, because this pane's own new
        // load is due.
        return;
    }
    // If the pane was emptied during the load, the picture is dropped here.
    m_pPicture = m_dwMapId ? std::move(img) : nullptr;
    m_wait.StopWait();
    Invalidate();
    // Outside the area view the chain of loads stops at this pane.
    if (m_pManager->m_byViewType == kViewArea) m_pManager->MoveToNextAreaLoadPic();
}

void CEMapBodyMapPaneViewUI::OnLoadFail(const std::string& dataFile) {
    NcLogWarning("LoadPicThreadPro: the picture of map %d cannot be loaded from %s", int(m_dwMapId), dataFile.c_str());
    m_pManager->ShowMessageText(kTextLoadFailed,
                                NcFormatLangText(TextNo(kTextLoadFailed), {EMapPictureShortName(dataFile)}));
}

void CEMapBodyMapPaneViewUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    // The area is left before this pane's turn came: nothing loads, so nothing waits.
    if (event == HINT_EMAP_VIEWTYPE && value == 0 && IsWaiting() && !IsLoading()) m_wait.StopWait();
    // The hint names one show index, and the views with another index ignore it.
    if (event != HINT_EMAP_LOADPIC || value != m_nShowIndex || !m_pManager) return;
    NcLogDebug("LoadBmp HINT_EMAP_LOADPIC, nShowIndex = %d, EMapID = %d", int(m_nShowIndex), int(m_dwMapId));
    if (!IsLoading()) ReleaseBmp();
    if (LoadBmp()) return;
    // If nothing is loading, the start failed and the pane's mark is cleared at once. If an
    // earlier load still runs, the mark is left to its OnLoadEnd. After a successful start, too,
    // it is OnLoadEnd that moves the queue on.
    if (!IsLoading()) {
        ReleaseBmp();
        m_wait.StopWait();
        m_pManager->AreaPicLoaded(m_nShowIndex);
    }
    m_pManager->MoveToNextAreaLoadPic();
}

RECT CEMapBodyMapPaneViewUI::PictureRect() const {
    if (!m_pPicture || !m_pPane) return RECT{};
    const RECT pane = m_pPane->GetPos();
    // View type 0 stretches the picture over the whole pane; other types keep its proportions.
    if (m_pManager && m_pManager->m_nAreaViewType == 0) return pane;
    return EMapFitRect(pane, m_nPicW, m_nPicH);
}

void CEMapBodyMapPaneViewUI::PaintPicture(CUiCanvas* dc) {
    if (!m_pPicture || m_nPicW < 1 || m_nPicH < 1) return;
    const RECT dest = PictureRect();
    CRenderEngine::DrawImage(dc, m_pPicture.get(), dest, m_pPane->GetPos(), RECT{0, 0, m_pPicture->nX, m_pPicture->nY},
                             RECT{});
}

void CEMapBodyMapPaneViewUI::PaintOverlay(CUiCanvas* dc) {
    CPaintManagerUI* pm = m_pPane ? m_pPane->GetManager() : nullptr;
    if (!pm) return;
    const RECT pane = m_pPane->GetPos();
    if (m_dwMapId && m_pPicture && m_pManager && !m_strName.empty()) {
        RECT name = NameRect();
        CRenderEngine::DrawText(dc, pm, name, m_strName.c_str(), kNameColour,
                                NameFont(m_pManager->m_tMapNameFont.lfHeight), DT_SINGLELINE | DT_VCENTER);
        if (m_bHover) {
            // The hint spans the pane's width and is as high as the name: under a name from 125 to
            // 141 it runs from 161 to 177.
            RECT hint{pane.left, name.bottom + kHintBelowName, pane.right,
                      name.bottom + kHintBelowName + (name.bottom - name.top)};
            CRenderEngine::DrawText(dc, pm, hint, LangStr(kTextHint), kNameColour, NameFont(kHintHeight),
                                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // The frame does not depend on a picture, so an empty pane shows it as well.
    if (m_bHover)
        CRenderEngine::DrawRect(dc, RECT{pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1}, kHoverPen,
                                kHoverColour);
}

void CEMapBodyMapPaneViewUI::OnMouseMove() {
    // Only the first move after entering repaints; later ones would change nothing.
    if (m_bHover) return;
    m_bHover = 1;
    Invalidate();
}

void CEMapBodyMapPaneViewUI::OnMouseLeave() {
    m_bHover = 0;
    Invalidate();
}

void CEMapBodyMapPaneViewUI::OnDblClick() {
    if (!m_dwMapId || !m_bHover || !m_pPicture || !m_pManager || IsLoading() || IsWaiting() ||
        CEMapDynamicUI::IsRunning())
        return;
    // The area view the pane lies in, and the container the flight runs in.
    CControlUI* area = m_pPane ? m_pPane->GetParent() : nullptr;
    while (area && !area->GetInterface("EMapBodyArea")) area = area->GetParent();
    CControlUI* outer = area ? area->GetParent() : nullptr;
    auto* container = outer ? static_cast<CContainerUI*>(outer->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    // Without an area view inside a container there is nothing to fly in, so the map opens at
    // once.
    if (!container) {
        m_pManager->SelectMap(uint8_t(m_dwMapId));
        return;
    }
    const RECT whole = area->GetPos();
    // The flight ends at the fitted rectangle even where the pane shows the picture stretched, and
    // starts from where the pane draws it.
    const RECT target = EMapFitRect(whole, m_nPicW, m_nPicH);
    const RECT start = PictureRect();
    area->SetVisible(false);
    // Set before Start, so that ReleaseManager knows whose flight is running. If Start fails, the
    // flag and the hidden area are put back and the map opens without a flight.
    m_bFlying = 1;
    if (!CEMapDynamicUI::Start(0, container, this, m_pPicture.get(), whole, target, start)) {
        m_bFlying = 0;
        area->SetVisible(true);
        m_pManager->SelectMap(uint8_t(m_dwMapId));
    }
}

void CEMapBodyMapPaneViewUI::OnDynamicEnd(uint32_t, uint32_t) {
    // Cleared first, so that a later ReleaseManager does not remove a flight that another view has
    // started since.
    m_bFlying = 0;
    // The flight's last frame gives way to the map body (the flight itself is still
    // running its end here and cannot be removed yet).
    if (CEMapDynamicUI* flight = CEMapDynamicUI::Current()) flight->SetVisible(false);
    if (m_pManager && m_dwMapId) m_pManager->SelectMap(uint8_t(m_dwMapId));
}
