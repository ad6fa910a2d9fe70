// The TV-wall body: the panes of one wall scheme of one NVR, each pane one TV of the wall on a
// virtual canvas of 2000 x 1200 pixels, with its labels, buttons, blinking and playback binding.
// The schemes live in the NVR's data cache; the body reads and changes them in place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/container.h"
#include "nvrlink/core/data/nc_output_data.h"

// What the body needs of the client: the NVR's cache and the main window's scheme state.
class ITvWallBodyEnv {
public:
    virtual ~ITvWallBodyEnv() = default;
    // The three blocks of scheme `scheme` (0..15) in the cache of NVR instance `nvr`; null when
    // the NVR, its cache or the scheme is missing.
    virtual TNcTvWallTables* SchemeBlocks(uint16_t nvr, int scheme) = 0;
    // A channel record of the NVR's cache (68 bytes encoder, 75 bytes decoder); false when
    // the channel is not found.
    virtual bool EncChnRecord(uint16_t nvr, uint8_t dev, uint8_t chn, uint8_t* rec) = 0;
    virtual bool DecChnRecord(uint16_t nvr, uint8_t dev, uint8_t chn, uint8_t* rec) = 0;
    // The cache keeps the saved state of a scheme key, or puts the saved state back.
    virtual bool CommitScheme(uint16_t nvr, uint32_t key) = 0;
    virtual bool RevertScheme(uint16_t nvr, uint32_t key) = 0;
    virtual bool IsCurTvWallScheme(int scheme) = 0;
    virtual void SetTvWallSchemeSaved(bool modified, int scheme) = 0;
    virtual void UpdateTvWallPlayTitle(int task) = 0;
    // The channel capacity of the NVR's model (0 when unknown).
    virtual int ModelChnCapacity(uint16_t nvr) = 0;
    // The main window sends the scheme to the NVR (it runs there) away from the window
    // thread; `done` runs on it with the NVR's answer, true when the NVR runs the scheme.
    // False when nothing could be sent (`done` then does not run).
    virtual bool ApplyTvWallScheme(int scheme, std::function<void(bool taken)> done) = 0;
    // The wall status asked of the NVR away from the window thread: `take` gets on the window
    // thread whether a channel roll runs on that output (1-based).
    virtual void AskChnRollRunsOnOutput(uint16_t nvr, int output, std::function<void(bool runs)> take) = 0;
    // A source of another NVR: the 143-byte record the wall NVR logs in with (address, port,
    // account, names) without the channel name; false when that NVR is unknown. And whether the
    // wall NVR's model takes no channels of other NVRs.
    virtual bool RemoteSourceRecord(uint16_t srcNvr, uint8_t* record) = 0;
    virtual bool RemoteSourcesRefused(uint16_t nvr) = 0;
    // The main window's TV-wall glue: the channel roll window of the output at pane position
    // `pane`; the first free one of its record-play tasks (-1 when all are busy); the playback
    // window of task `task` on the output (decoder channel and device of NVR instance `nvr`);
    // a task's playback stopped and its window closed.
    virtual void ShowTvWallChnRollWnd(int pane) = 0;
    virtual int FreeRecPlayTask() = 0;
    virtual void ShowTvWallPlaybackWnd(int task, uint8_t decChn, uint16_t nvr, uint8_t decDev) = 0;
    virtual void StopTvWallPlayback(int task) = 0;
    // The channel roll that runs on that output (1-based) by the cached run state is stopped
    // on the NVR: the NVR's result, or -1 when no roll of the NVR's plans runs there.
    virtual int StopChnRollOnOutput(uint16_t nvr, int output) = 0;
    // The error text of an NVR result code, and a box of it over all windows.
    virtual std::string TxtResource(uint32_t code) = 0;
    virtual void ShowBox(const std::string& text) = 0;
};

// A TV of the wall: the control its pane is drawn in, and the editing state of that control.
class CTVWallBodyPaneUI : public CVerticalLayoutUI {
public:
    explicit CTVWallBodyPaneUI(void* owner = nullptr) : m_pOwner(owner) {}
    const char* GetClass() const override { return "TVWallBodyPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    // The mouse: a click selects the pane, a drag of a selected pane moves it (snapping to its
    // nearest neighbour), a drag of one of its eight handles resizes it.
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // The handles of a pane with that rectangle, in the order top-left, left-middle,
    // bottom-left, top-middle, bottom-middle, top-right, right-middle, bottom-right.
    static void HandlesOf(const RECT& r, RECT out[8]);
    void MoveStep(POINT p);
    void ResizeStep(POINT p);
    bool m_bSelected = false;
    RECT m_arcHandles[8] = {};
    bool m_bMoving = false, m_bResizing = false;
    POINT m_ptLast{};
    int m_nHandle = 0;

private:
    void* m_pOwner;
};

// One pane of the shown scheme.
struct TTvWallPaneItem {
    uint16_t wNumber = 0;
    uint8_t byRollAllowed = 0;
    uint8_t byPlaybackAllowed = 0;
    int32_t nRemote = 0;
    int32_t nRemoteFailed = 0;
    CControlUI* pPane = nullptr;
};

class CTVWallBodyUI : public CContainerUI {
public:
    static constexpr int kCanvasWidth = 2000, kCanvasHeight = 1200;
    static constexpr uint16_t kNoNvr = 0xFFFB;
    static constexpr UINT kBlinkTimer = 1012, kBlinkMs = 500;
    static constexpr UINT kErrTextTimer = 1025, kErrTextMs = 4000;
    static constexpr DWORD kBorderNormal = 0xFF2F3235, kBorderSelected = 0xFFFFFF00, kBorderSnap = 0xFFFF0000,
                           kBlinkGreen = 0xFF00FF00, kBlinkRed = 0xFFFF0000;

    explicit CTVWallBodyUI(ITvWallBodyEnv* env = nullptr);
    ~CTVWallBodyUI() override;
    const char* GetClass() const override { return "TVWallBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetEnv(ITvWallBodyEnv* env) { m_pEnv = env; }

    void ShowScheme(uint16_t nvr, int scheme, bool force);
    void ClearScheme();
    void ResetPlayback();
    bool FindPaneIndex(CControlUI* pane, int* index) const;
    bool IsPaneRollAllowed(int index);
    bool IsPanePlaybackAllowed(int index);
    void RefreshPaneLabels(CControlUI* pane, int index, int scheme);
    // The NVR's channel lists changed (a camera or output renamed): when it is the shown NVR,
    // every pane reads its names again.
    void RefreshNvrPaneLabels(uint16_t nvr);
    void LayoutPanes(bool force);
    void SetPanePlayState(int task, int state, const std::string& name, bool showName);
    // Editing the scheme: a new pane at (10, 10), or a square layout of 1, 4, ..., 64 panes
    // that keeps the first panes' channels.
    void AddPane();
    void SetLayoutStyle(int count);
    // The pane that holds the button leaves the scheme; the panes after it move up one place.
    void ClosePane(CControlUI* button);
    void ClosePaneAt(int i);
    void SelectPane(CControlUI* pane);
    void ClearSnap();
    void StorePaneGeometry(CControlUI* pane);
    // The pane placed at `moved` snaps to its nearest visible neighbour; true and the snapped
    // rectangle when it did.
    bool SnapPane(CControlUI* pane, const RECT& moved, POINT mouse, RECT* out);
    // The area the panes move in: the body's rectangle less its horizontal scroll bar.
    RECT MovableArea() const;
    // The horizontal scroll bar over the canvas (skin attribute "hscrollbar"): shown while the
    // body is narrower than the canvas; its position is the canvas x at the body's left edge.
    static constexpr int kHScrollHeight = 14, kHScrollLine = 40;
    bool HasHScrollBar() const { return m_bHScroll; }
    bool IsHScrollVisible() const { return m_bHScroll && m_nHScrollRange > 0; }
    int HScrollPos() const { return m_nHScrollPos; }
    int HScrollRange() const { return m_nHScrollRange; }
    // Scrolls the canvas: the panes move by the change, none is placed again.
    void SetHScrollPos(int pos);
    RECT HScrollBarRect() const;
    RECT HScrollThumbRect() const;
    bool m_bHSnap = false, m_bVSnap = false;
    POINT m_ptHSnap{}, m_ptVSnap{};
    // Ends the record playback bound to the pane at that position.
    void StopPanePlayback(int index);
    // Channels dragged from the TV-wall tree onto a pane (tag "TDLDragDataObject"): kinds 2
    // and 3 a camera's main stream, 4 its sub stream, 5 an output. The key packs the NVR
    // instance (bits 16..23), the device (8..15) and the channel (0..7).
    bool DropOnPane(const char* tag, int kind, uint32_t key, CControlUI* pane);
    void PaneSelEncChn(CControlUI* pane, int kind, uint32_t key);
    void AssignDecoderChannel(uint32_t key, CControlUI* pane);
    static constexpr UINT kRefusalText = 322;
    // The buttons of a pane: its source or its output taken off ("EncClose", "DecClose"), the
    // output's channel roll ("TvChnRoll"), recordings played on the output ("TvChnPlayback"),
    // that playback ended ("StopPlay") and the pane closed ("TvPaneClose"); names compared
    // without regard to case.
    void OnPaneButtonClick(CControlUI* button);
    void StartPanePlayback(CControlUI* button);
    void CloseEncoder(CControlUI* button);
    void CloseDecoder(CControlUI* button);
    // The item index of the pane that holds a control; -1 when none.
    int PaneIndexOf(CControlUI* control) const;
    // The client core's TV results: a scheme's save result (5430) and a report of the NVR's
    // login to another NVR that a pane's source belongs to (5433).
    void OnSchemeSaveResult(WPARAM wParam, LPARAM lParam);
    void OnRemoteLoginStatus(uint32_t address, WPARAM wParam);

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void SetAttribute(const char* name, const char* value) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void ReloadLangText() override;

    uint16_t Nvr() const { return m_wNvr; }
    int Scheme() const { return m_nScheme; }
    int PaneCount() const { return static_cast<int>(m_vecItems.size()); }
    const TTvWallPaneItem* Item(int i) const { return i >= 0 && i < PaneCount() ? m_vecItems[i].get() : nullptr; }
    bool BlinkRunning() const { return m_bBlinkRunning; }
    int BlinkTick() const { return m_nBlinkTick; }
    CControlUI* EmptyTip();
    // The playback bindings of the panes (task -1 = none) and the scheme they belong to.
    std::array<int32_t, 128> m_anPlayTask;
    std::array<int32_t, 128> m_anPlayState{};
    int32_t m_nPlaybackScheme = -1;
    bool m_bErrShown = false;
    CControlUI* m_pErrPane = nullptr;
    CControlUI* m_pSnapTarget = nullptr;
    CControlUI* m_pSelectedPane = nullptr;

private:
    bool HasNvr() const;
    TNcTvWallTables* Blocks(int scheme);
    // The body shows the scheme's panes from its blocks (when it has children enough).
    void Fill(uint16_t nvr, int scheme, TNcTvWallTables* blocks);
    void FillItems(TNcTvWallTables* blocks, int count);
    // The first pane control that no item holds.
    CControlUI* FreePane() const;
    // Sends the changed pane i of the running scheme; when the wall refuses, the pane's saved
    // state goes back.
    void ApplyOrPutBack(TNcTvWallTables* t, int i, const void* saved);
    // Sends the running scheme after an edit of it. False when nothing could be sent (the
    // caller takes the edit back); a refusal that comes later puts the schemes back as
    // `before` holds them (by scheme number) and shows the panes again from the cache.
    // `refused` runs first when that refusal comes.
    bool ApplyEdit(std::shared_ptr<const std::map<int, TNcTvWallTables>> before,
                   std::function<void()> refused = nullptr);
    // The playback bindings of the panes after position i move up one place (a pane left the
    // scheme), or back down (it came back), when they belong to the shown scheme.
    void ShiftPlaybackUp(int i);
    void ShiftPlaybackDown(int i);
    void ShowRefusal(CControlUI* pane);
    void HideErrText(CControlUI* pane);
    void OnBlinkTick();
    void OnErrTextTick();
    void PlaceChild(CControlUI* child, const RECT& r, int k, const uint16_t* geo);
    // The scroll bar's range after a layout in the movable area `a`.
    void UpdateHScrollRange(const RECT& a);
    // The mouse on the scroll bar: true when the event was the bar's.
    bool HScrollEvent(TEventUI& event);

    ITvWallBodyEnv* m_pEnv;
    uint16_t m_wNvr = kNoNvr;
    int32_t m_nScheme = -1;
    std::vector<std::unique_ptr<TTvWallPaneItem>> m_vecItems;
    bool m_bBlinkRunning = false;
    int32_t m_nBlinkTick = 0;
    CControlUI* m_pEmptyTip = nullptr;
    bool m_bHScroll = false;
    int m_nHScrollPos = 0, m_nHScrollRange = 0;
    bool m_bThumbDrag = false;
    int m_nThumbDragX = 0, m_nThumbDragPos = 0;
};

// The default grid of k x k panes in an area of width w and height h: the geometry entry
// (x, y, width, height) of pane m.
void TvWallGridCell(int k, int w, int h, int m, uint16_t out[4]);
