// CWndVideoSummaryShow: the one player window of a finished synopsis. It opens a composer
// session on the task's folder, runs a filter pass with the operator's terms, has the
// composer plan the synopsis at a density level and then fetches the composed frames one by
// one on its feed thread, 73 ms apart, and draws each through a decoder in the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/summary/summary_overlay.h"
#include "client/summary/summary_pane_image.h"
#include "compat/draw/draw.h"
#include "client/uikit/wnd_base.h"
#include "synopsis/condenser/condenser.h"

// What the player reports for the frames it shows.
struct TSummaryPlayInfo {
    int32_t nFrameCount;
    int32_t nFrameNo;  // counted from 0
    int32_t anLength[3];
    int32_t anPosition[3];
    float fSpeed;
};

class CUiFont;
class CRecordSummaryShowPane;

class ISummaryPlayInfo {
public:
    virtual ~ISummaryPlayInfo() = default;
    // Called on the feed thread.
    virtual void OnPlayInfo(const TSummaryPlayInfo* info) = 0;
};

class CWndVideoSummaryShow : public CWndBase, public IVideoAddDraw {
public:
    static constexpr int kFramePeriodMs = 73;
    static constexpr int kInfoFramesPerSecond = 12;
    static constexpr int kLevelMin = 1, kLevelMax = 5, kLevelStart = 3;
    static constexpr int32_t kNotStarted = static_cast<int32_t>(0x80000005);
    static constexpr int32_t kPicturesShown = 1;  // a start in picture mode: no frame loop
    static constexpr UINT kOpenedMsg = WM_APP + 0x548;

    CWndVideoSummaryShow();
    ~CWndVideoSummaryShow() override;

    const char* GetWindowClassName() const override { return "WndVideoSummaryShow"; }
    LPCSTR GetSkinFile() override { return "wndvideosummaryshow.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    // After the decoder drew a frame: the lines, the regions, the object boxes and the title.
    void OnVideoDraw(uintptr_t dc) override;

    // Opens a session on the folder (the one folder of the synopsis); false on failure.
    bool OpenSummary(const std::string& folder);
    // Applies the terms and plays the synopsis from frame 0; false on failure.
    bool PlaySummary(TOAFilterTerms terms);
    // Opens the folder and plays it without filter; the pass and the plan run on a thread of
    // their own and `done` is called on the UI thread with the result. False when the start
    // could not be begun (done is then not called).
    bool OpenAndPlay(const std::string& folder, std::function<void(bool)> done);
    bool Opening() const { return m_bOpening; }
    // The terms of a synopsis without filter.
    static TOAFilterTerms DefaultTerms();
    void Pause();
    void Resume();
    void Stop();
    void SpeedUp();
    void SlowDown();
    bool SetPlayLevel(int level);

    void SetPlayInfoSink(ISummaryPlayInfo* sink) { m_pPlayInfo.store(sink); }
    // From a start until the frame loop stopped.
    bool Feeding() const;
    bool Paused() const;
    int FrameCount() const;
    int CurrentFrame() const;
    float Speed() const;
    int PlayLevel() const { return m_nLevel; }
    // Frames drawn since the window was made.
    int DrawCount() const { return m_nDraws.load(); }
    // With this variable set to N the frame loop logs every N-th frame it hands to the
    // display: "synopsis player: D frames drawn, frame F of L, speed S".
    static constexpr char kDrawLogVar[] = "CORVANE_SYNOPSIS_DRAW_LOG";
    // Asks the feed loop to go on from this frame (1 to the frame count; the last names the
    // last frame).
    void SeekTo(int frame);
    static void FrameTime(int frames, int32_t hms[3]);

    // Regions and crossing lines drawn with the mouse (play paused while editing); the
    // second press of the same toggle applies them, or cancels when none was drawn.
    static constexpr int kMaxEditShapes = 10;
    bool ToggleRoiEdit();
    bool ToggleCrossLineEdit();
    bool ApplyRoi();
    bool ApplyCrossLines();
    // Clears the kind, size, direction and colour words, the regions and the lines, and
    // plays again.
    bool ClearFilter();
    bool EditingRegions() const;
    bool EditingLines() const;
    // In window pixels; a line as {x0, y0, x1, y1}.
    std::vector<RECT> EditRects() const;
    std::vector<RECT> EditLines() const;
    // The terms of the pass in use.
    TOAFilterTerms CurrentTerms() const { return m_tFilterIn.tFilterTerms; }
    // The object of the last frame under a window point.
    bool HitTestObject(POINT pt, int* index, RECT* box) const;
    void SetShowObjectBoxes(bool on);
    bool ShowsObjectBoxes() const;
    void SetTitle(const std::string& utf8);
    // Set while the operator paused: pointing at objects no longer resumes play.
    void SetUserPaused(bool on);
    // Draws the last frame again, with what lies over it.
    void RedrawFrame();

    // Picture mode (1): the best picture of every object of the pass, nine a page, in place
    // of the composed video (0). A change of mode plays again without filter.
    static constexpr int kPicturesPerPage = 9;
    bool SetShowMode(int mode);
    int ShowMode() const { return m_nShowMode; }
    // Pages (pictures / 9, rounded up) and the current page from 1; both 0 without pictures.
    void GetPageInfo(int* pages, int* current) const;
    bool PrevPage();
    bool NextPage();
    size_t PictureCount() const { return m_vecSnapshots.size(); }
    const SnapshotImage& Picture(size_t i) const { return *m_vecSnapshots[i]; }
    void ClearPanes();
    void FreeSnapshots();
    void SelectPane(TNotifyUI& msg);

    // The page's display that places the window, and the full screen it moves into.
    void SetShowPane(CRecordSummaryShowPane* pane) { m_pShowPane = pane; }
    CRecordSummaryShowPane* ShowPane() const { return m_pShowPane; }
    bool FullScreen() const { return m_bFullScreen; }
    void SetFullScreen(bool on) { m_bFullScreen = on; }
    int VideoWidth() const { return m_nVideoW; }
    int VideoHeight() const { return m_nVideoH; }

    void OnMouseMove(WPARAM keys, POINT pt);
    void OnLButtonDown(POINT pt);
    void OnLButtonUp(POINT pt);
    void OnRButtonUp(POINT pt);
    void OnLButtonDblClk(POINT pt);

    // The page under the player: the opened task's stretch (false while a task loads), the
    // tag window at an object's time (mode 1 from the playing video), the operator's pause,
    // and the record playback marked and sought to an object's stretch.
    std::function<bool(uint32_t* start, uint32_t* end)> m_fnTaskSpan;
    std::function<void(uint32_t time, int mode)> m_fnOpenTagWindow;
    std::function<void(bool paused)> m_fnUserPaused;
    std::function<void(uint32_t start, uint32_t end)> m_fnPlayRecordSpan;
    // The time of the picture under a point of picture mode; false when none.
    bool PictureTimeAt(POINT pt, uint32_t* seconds);

private:
    struct TObjBox {
        int32_t x, y, w, h;
        int64_t begin, end;  // milliseconds
    };
    // What the drawing reads: the edits, the last frame's objects and the applied terms.
    struct TOverlayState {
        bool bRectEdit = false, bLineEdit = false, bDragging = false, bShowBoxes = true;
        int nRoiType = -1;
        std::vector<RECT> rects, lines;
        POINT ptDragStart{}, ptDragEnd{};
        std::vector<TObjBox> objects;
        int32_t nPicW = 0, nPicH = 0;
        TOAFilterTerms applied{};
        int32_t nPassObjects = 0;
        synoverlay::TTextMask title;
    };
    // Plays the filter terms after `fill` has written the drawn shapes into them, under the
    // overlay's lock, with the client size the shapes were drawn in.
    bool PlayWithOverlay(const std::function<void(TOAFilterTerms&, const TOverlayState&, SIZE)>& fill);
    // The top left and bottom right of a shape drawn in the client area `c`, in picture pixels.
    static std::pair<POINT, POINT> PictureCorners(const RECT& r, const TOverlayState& s, SIZE c);
    void DrawCrossLines(corvane::draw::DrawContext* dc, const TOverlayState& s);
    void DrawRegions(corvane::draw::DrawContext* dc, const TOverlayState& s);
    void DrawObjects(corvane::draw::DrawContext* dc, const TOverlayState& s);
    void LeaveEditModes();
    // Gathers the pictures of the finished pass; false when there is none.
    bool CollectPictures(int32_t objects);
    void FillPage();
    // The page is loading a synopsis: the pictures neither turn nor take a selection.
    bool PageLoading();
    void ShowPicturePane(bool on);
    // Ends the frame loop for an edit: true when it was feeding.
    bool HaltForEdit();
    // Play goes on after an edit unless the operator paused.
    void ResumeAfterEdit();
    // The press of one edit mode's toggle: `mode` and `other` are the two modes' flags,
    // `drawn` says what is drawn can be applied, `start` clears the shapes of a new edit.
    bool ToggleEdit(bool TOverlayState::*mode, bool TOverlayState::*other, bool (CWndVideoSummaryShow::*apply)(),
                    const std::function<bool(const TOverlayState&)>& drawn,
                    const std::function<void(TOverlayState&)>& start);
    SIZE ClientSize() const;
    bool InsideClient(POINT pt) const;

    static void OnFilterStatus(TOAFilterStatus* status, void* context);
    static void OnStartPlayStatus(TOAStartPlayStatus* status, void* context);
    void CloseSession();
    void ResetMergeParam();
    // Asks a running frame loop to stop and waits until it did.
    void StopFeeding();
    int32_t MergeStartPlay();
    // A start in three steps: the terms (UI thread), the pass and the plan (any thread), the
    // display of the outcome and the frame loop (UI thread).
    bool PrepareStart(const TOAFilterTerms& terms);
    int32_t FilterAndPlan(TOAFilterStatus* pass);
    bool FinishStart(int32_t r, const TOAFilterStatus& pass);
    int32_t WaitPass(TOAFilterStatus* pass);
    int32_t AfterPass(int32_t r, const TOAFilterStatus& pass);
    int32_t PlanPass();
    void OnOpened(int32_t r);
    int32_t MergePlay();
    void ThreadFeedFrame();
    void FeedFrames();
    // True when the display took the frame.
    bool DrawFrame(const TImage& img);
    void LogDraw(int frame, int length, float speed);
    void ShowNotice(bool on);
    // The skin in place of the last frame, painted by this window's own paint.
    void BlankWindow();

    mutable std::mutex m_mu;
    // A field of the play state read under its lock.
    template <class T>
    T Locked(const T& field) const {
        std::lock_guard<std::mutex> g(m_mu);
        return field;
    }
    std::condition_variable m_cv;
    std::thread m_thFeed;
    bool m_bQuit = false, m_bStartFeed = false, m_bStopReq = false, m_bFeeding = false, m_bPaused = false;
    bool m_bRestart = false, m_bSeek = false;
    int m_nSeek = 0, m_nCurrent = 0, m_nPlayLen = 0;
    float m_fSpeed = 1.0f;
    int m_nLevel = kLevelStart;

    // Reports of the composer's threads.
    TOAFilterStatus m_tFilterStatus{};
    int m_nReportsWithObjects = 0;
    TOAStartPlayStatus m_tStartStatus{};
    bool m_bStartReported = false;

    void* m_pSession = nullptr;
    std::vector<char> m_vecDirs;
    TOAFilterIn m_tFilterIn{};
    TOAFilterTerms m_tLastTerms{};
    std::vector<uint8_t> m_vecOut, m_vecDisplay;
    int32_t m_nOutW = 1920, m_nOutH = 1080;
    int32_t m_nVideoW = 0, m_nVideoH = 0;
    std::unique_ptr<CNcVxvDecoderAdapter> m_pDecoder;
    std::atomic<ISummaryPlayInfo*> m_pPlayInfo{nullptr};
    std::atomic<int> m_nDraws{0};
    int m_nDrawLogEvery = 0, m_nFedDraws = 0;  // the frame loop's own
    std::atomic<bool> m_bBlank{true};
    bool m_bUserPaused = false;  // UI thread
    bool m_bFullScreen = false;
    CRecordSummaryShowPane* m_pShowPane = nullptr;
    int m_nShowMode = 0, m_nPage = 0;
    // An open whose pass runs on m_thOpen (UI thread's flag).
    bool m_bOpening = false;
    std::thread m_thOpen;
    std::function<void(bool)> m_fnOpened;
    TOAFilterStatus m_tOpenPass{};  // under m_mu
    std::vector<std::unique_ptr<SnapshotImage>> m_vecSnapshots;

    mutable std::mutex m_muOverlay;
    TOverlayState m_tOverlay;
    std::unique_ptr<CUiFont> m_pFont;        // UI thread
    synoverlay::CTextStamps m_tStamps;       // made at InitWindow, read only then
    synoverlay::CTextStamps m_tSmallStamps;  // the same in small letters, for small boxes
    // The display buffer and its length, shared by the feed thread's draws and redraws.
    std::mutex m_muDisplay;
    size_t m_nDisplayBytes = 0;
};
