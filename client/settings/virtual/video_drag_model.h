// CVideoDragPixelMgrSubject: the model of the mosaic editor. It keeps the sources of a custom
// mosaic with their places in the composite picture, the view's scale and shown part of the
// canvas and the stacking order, and serialises every change through its worker thread,
// which tells the attached observers (the editor window and its drag area) in order.
// The region computation that turns the places into video-area records is in
// mosaic_areas.cpp.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "client/settings/virtual/virtual_chn_records.h"
#include "client/uikit/subject.h"
#include "compat/win32/win32_types.h"
#include "nvrlink/core/msg/dev_records.h"

// One source as the virtual channel settings hand it over. Key: byte 0 channel index, byte 1
// device id, byte 2 NVR instance, byte 3 position in the mosaic (1-based, reading order).
struct TMosaicSource {
    uint32_t dwKey = 0;
    uint16_t wWidth = 0;
    uint16_t wHeight = 0;
};

struct TDragWindowInfo {
    uint16_t wShowWidth = 0;
    uint16_t wShowHeight = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    uint32_t dwKey = 0;
    int32_t nPosition = 0;
    int32_t nAnchorX = 0;
    int32_t nAnchorY = 0;
    int32_t nZOrder = 0;  // 1 is on top
};

// The visible region of one position: in the source's pixels and in composite units.
struct TMosaicWindowArea {
    uint16_t wWinWidth = 0;
    uint16_t wWinHeight = 0;
    int32_t nSrcX = 0;
    int32_t nSrcY = 0;
    uint16_t wSrcWidth = 0;
    uint16_t wSrcHeight = 0;
    int32_t nDstX = 0;
    int32_t nDstY = 0;
    int32_t nDstWidth = 0;
    int32_t nDstHeight = 0;
    TDevInfo tDevInfo;
};

struct TMosaicNotify {
    int32_t nParam1 = 0;
    int32_t nParam2 = 0;
    int32_t nParam3 = 0;
};

// Thread messages of the worker and the notifications they give.
enum EMosaicNotify : int {
    kMosaicScaling = 2305,
    kMosaicWindowPos = 2306,
    kMosaicShowArea = 2307,
    kMosaicAddSource = 2308,
    kMosaicLayout = 2309,
};

enum EMosaicFill : uint8_t { kFillCover = 1, kFillScaling = 2, kFillAutoCut = 3 };

// A window that hears the model. `Update` runs on the model's worker thread: it must hand
// window work over to the window's own thread.
class CVideoDragPixelMgrObserver : public CObserver {
public:
    CVideoDragPixelMgrObserver();
    void Update(CObserver*, uint32_t, uint32_t, uint32_t) override {}
    virtual void Update(int id, const TMosaicNotify* notify) = 0;
    int ObserverId() const { return m_nObserverId; }

private:
    int m_nObserverId;
};

// The model's notices as a window takes them over to its own thread: queued on the worker
// (the window is told by message `msg` that some wait) and run in order on the window's thread.
class CMosaicNoticeQueue {
public:
    void Push(HWND wnd, UINT msg, int id, const TMosaicNotify& notice);
    template <class F>
    void Drain(F&& run) {
        std::deque<std::pair<int, TMosaicNotify>> work;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            work.swap(m_pending);
        }
        for (const auto& w : work) run(w.first, w.second);
    }

private:
    std::mutex m_mutex;
    std::deque<std::pair<int, TMosaicNotify>> m_pending;
};

struct TMosaicGrid {
    int cols;
    int rows;
};

class CVideoDragPixelMgrSubject : public CSubject {
public:
    static constexpr int kBaseWidth = 1000, kBaseHeight = 750;

    CVideoDragPixelMgrSubject(uint16_t targetWidth, uint16_t targetHeight);
    ~CVideoDragPixelMgrSubject() override;

    bool StartThread();
    // Posts the end to the worker and waits for it.
    void StopThread();
    void AttachObserver(CVideoDragPixelMgrObserver* observer);

    void SetScale(int sender, float scale);
    void SetShowArea(int sender, float fx, float fy);
    void AddSources(uint8_t type, const std::vector<TMosaicSource>& sources);
    void MoveWindowTo(uint32_t key, int sender, int ax, int ay);
    void ChangeResolution(uint32_t key, int step);
    void BringToFront(uint32_t key);

    bool FindByKey(uint32_t key, TDragWindowInfo* out) const;
    bool FindByPosition(int position, TDragWindowInfo* out) const;
    std::vector<TDragWindowInfo> Sources() const;
    static TMosaicGrid GetGrid(int type);
    bool GetFirstSource(int* w, int* h, int* showW, int* showH) const;

    float Scale() const;
    float ShowX() const;
    float ShowY() const;
    float CanvasFactor() const;
    std::vector<float> ScaleSteps() const;
    int CanvasWidth() const { return int(kBaseWidth * CanvasFactor()); }
    int CanvasHeight() const { return int(kBaseHeight * CanvasFactor()); }

    // The regions of Part of the editor (mosaic_areas.cpp). `devInfo` reads a device's base
    // record, `connected` tells whether the model's NVR is reachable.
    using TDevInfoLookup = std::function<bool(uint8_t devId, TDevInfo* out)>;
    int CalcMosaicAreas(const TDevInfoLookup& devInfo, const std::function<bool()>& connected);
    bool GetMosaicOuterRect(bool scaled, int* l, int* t, int* r, int* b) const;
    std::vector<TVideoMosaicArea> BuildAreaRecords() const;
    TMosaicWindowArea Area(int position) const;

    uint8_t byNvrIndex = 0;
    uint8_t byMosaicType = 0;
    uint8_t byFillMode = kFillScaling;
    uint16_t wTargetWidth;
    uint16_t wTargetHeight;

private:
    struct TMsg {
        int id;
        int wp;
        int lp;
        bool quit;
    };
    void Post(int id, int wp, int lp);
    void Run();
    void Dispatch(const TMsg& m);
    void NotifyAll(int id, int p1, int p2, int p3);
    void OnLayout(int type);
    void OnAddVideoSource(uint32_t key);
    TDragWindowInfo* Find(uint32_t key);
    void AutoCut();
    bool OuterRect(bool scaled, int* l, int* t, int* r, int* b) const;  // lock held

    mutable std::mutex m_mutex;  // the view values, the source list and the areas
    // A field read under the lock.
    template <class T>
    T Locked(const T& field) const {
        std::lock_guard<std::mutex> g(m_mutex);
        return field;
    }
    float m_fShowX = 0, m_fShowY = 0, m_fScale = 0.1f, m_fCanvasFactor = 10.0f;
    std::vector<float> m_vScaleSteps;
    std::vector<TDragWindowInfo> m_vSources;
    TMosaicWindowArea m_aAreas[kMosaicSourceKeys];

    std::mutex m_qMutex;
    std::condition_variable m_qCond;
    std::deque<TMsg> m_queue;
    std::thread m_thread;
    std::vector<CVideoDragPixelMgrObserver*> m_vObservers;
};
