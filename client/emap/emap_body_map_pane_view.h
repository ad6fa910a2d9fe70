// The picture side of a map pane: the map's picture scaled into the pane, its name over it
// and the hover frame with its hint. The picture is read and decoded on a thread of its own
// when the data manager's load queue calls on the pane's show index; the thread only fills
// its own request and posts the end to the pane's window, where the result is taken, the
// queue moved on and any failure reported.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "client/emap/emap_dynamic_ui.h"
#include "client/emap/emap_wait_thread.h"
#include "client/uikit/subject.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/ui_base.h"

class CControlUI;
class CNCDataEMapManagerEx;
class CUiCanvas;

// The rectangle a picture of w x h takes in rc with its proportions kept, centred with bars
// on two sides (the odd pixel to the right or bottom bar).
RECT EMapFitRect(RECT rc, int w, int h);
// The short name a failed picture is reported by: the data file's name cut before its last
// "_" (the parent's and the map's name for the data manager's file names).
std::string EMapPictureShortName(const std::string& dataFile);

class CEMapBodyMapPaneViewUI : public CObserver, public IMessageFilterUI, public CEmapDynamicEnd {
public:
    CEMapBodyMapPaneViewUI(CControlUI* pane, CNCDataEMapManagerEx* manager);
    ~CEMapBodyMapPaneViewUI() override;
    CEMapBodyMapPaneViewUI(const CEMapBodyMapPaneViewUI&) = delete;
    CEMapBodyMapPaneViewUI& operator=(const CEMapBodyMapPaneViewUI&) = delete;

    void SetMapId(uint32_t id);
    void RefreshName(uint32_t id);
    void SetShowIndex(uint32_t index) { m_nShowIndex = index; }
    // The control that shows the busy picture over the pane while its picture loads.
    void SetWaitImage(CControlUI* image) { m_pWaitImage = image; }
    bool IsWaiting() const { return m_wait.IsWaiting(); }
    // 1 when a load thread was started; 0 when the pane's mark is to be cleared at once.
    int LoadBmp();
    void PaintPicture(CUiCanvas* dc);
    void PaintOverlay(CUiCanvas* dc);
    void OnMouseMove();
    void OnMouseLeave();
    // Flies the picture from the pane over the whole area view, then opens the map; nothing
    // while the picture loads or another flight runs.
    void OnDblClick();
    void OnDynamicEnd(uint32_t value, uint32_t second) override;
    // The data manager goes first: the view stops listening and waits for its thread.
    void ReleaseManager();

    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;
    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    // What the pane and the tests read.
    uint32_t MapId() const { return m_dwMapId; }
    const std::string& MapName() const { return m_strName; }
    bool HasPicture() const { return m_pPicture != nullptr; }
    bool IsLoading() const { return m_thread.joinable(); }
    bool IsHovered() const { return m_bHover != 0; }
    int PictureWidth() const { return m_nPicW; }
    int PictureHeight() const { return m_nPicH; }
    // Where the picture is drawn in the pane's rectangle (empty without a picture).
    RECT PictureRect() const;
    RECT NameRect() const;

private:
    // What the load thread is given and gives back; the thread touches nothing else.
    struct TLoadRequest {
        std::string dataFile;
        int wantW = 0, wantH = 0;
        uint64_t number = 0;
        HWND reply = nullptr;
        std::mutex lock;
        std::unique_ptr<TImageInfo> result;
    };
    static void LoadPicThreadPro(std::shared_ptr<TLoadRequest> request);
    void OnLoadEnd();
    void OnLoadFail(const std::string& dataFile);
    void JoinLoad();
    void ReleaseBmp() { m_pPicture.reset(); }
    void MeasureName();
    // The names' font at a height (the hint's is smaller); -1 without a paint manager.
    int NameFont(int height) const;
    void Invalidate();
    bool Listening();

    CControlUI* m_pPane;
    CNCDataEMapManagerEx* m_pManager;
    CPaintManagerUI* m_pFiltered = nullptr;
    uint32_t m_dwMapId = 0;
    std::unique_ptr<TImageInfo> m_pPicture;
    std::string m_strName;
    int m_nPicW = 0, m_nPicH = 0;
    std::thread m_thread;
    std::shared_ptr<TLoadRequest> m_pRequest;
    uint32_t m_nShowIndex = 0;
    uint32_t m_bReload = 0;
    SIZE m_szName{};
    uint32_t m_bHover = 0;
    uint32_t m_bFlying = 0;
    CControlUI* m_pWaitImage = nullptr;
    CEMapWaitThread m_wait;
};
