// The synopsis player: session, filter pass, planning and the paced frame loop.
#include "client/summary/summary_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/summary/summary_show_pane.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/text_engine.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr float kSpeedMin = 0.25f, kSpeedMax = 4.0f;
// A plan is asked again while the composer has not read the pass's groups yet.
constexpr int kStartPlayTries = 200;
constexpr auto kReportWait = std::chrono::seconds(2);
// A filter pass of a long recording takes its time; a pass that never ends fails the start.
constexpr auto kFilterWait = std::chrono::minutes(2);

size_t PictureBytes(int32_t w, int32_t h) { return size_t(w) * size_t(h) * 3 / 2; }

}  // namespace

CWndVideoSummaryShow::CWndVideoSummaryShow() : m_vecOut(PictureBytes(1920, 1080)), m_vecDisplay(m_vecOut.size()) {
    if (const char* every = std::getenv(kDrawLogVar)) m_nDrawLogEvery = std::max(0, std::atoi(every));
    m_thFeed = std::thread([this] { ThreadFeedFrame(); });
}

CWndVideoSummaryShow::~CWndVideoSummaryShow() {
    // A pass still being opened ends before the session goes.
    if (m_thOpen.joinable()) m_thOpen.join();
    // The feed loop ends before the session and the buffers it uses go.
    {
        std::lock_guard<std::mutex> g(m_mu);
        m_bQuit = true, m_bStopReq = true;
    }
    m_cv.notify_all();
    if (m_thFeed.joinable()) m_thFeed.join();
    CloseSession();
    m_pDecoder.reset();
}

TOAFilterTerms CWndVideoSummaryShow::DefaultTerms() {
    TOAFilterTerms t{};
    t.s64StartTime = t.s64EndTime = -1;
    return t;
}

void CWndVideoSummaryShow::InitWindow() {
    m_pFont = CUiFont::Create(synoverlay::kFontFace, synoverlay::kFontPx, false, false, false);
    m_tStamps.Make(m_pFont.get(), synoverlay::kStampChars);
    if (std::unique_ptr<CUiFont> small =
            CUiFont::Create(synoverlay::kFontFace, synoverlay::kSmallFontPx, false, false, false))
        m_tSmallStamps.Make(small.get(), synoverlay::kStampChars);
}

void CWndVideoSummaryShow::OnFinalMessage(HWND hWnd) {
    StopFeeding();
    // The panes let go of the pictures before these go.
    ClearPanes();
    FreeSnapshots();
    CWndBase::OnFinalMessage(hWnd);
}

LRESULT CWndVideoSummaryShow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_SETCURSOR) return 1;
    if (uMsg == kOpenedMsg) {
        OnOpened(int32_t(lParam));
        return 0;
    }
    const POINT pt{LONG(LOWORD(lParam)), LONG(HIWORD(lParam))};
    // Escape and a double click leave the full screen.
    if (m_bFullScreen && m_pShowPane && ((uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) || uMsg == WM_LBUTTONDBLCLK)) {
        m_pShowPane->ExitFullScreen();
        // A double click then acts as in the page.
        if (uMsg != WM_LBUTTONDBLCLK) return 0;
    }
    // The mouse edits on the video; the skin's controls (the picture panes) see it too.
    switch (uMsg) {
        case WM_MOUSEMOVE: OnMouseMove(wParam, pt); break;
        case WM_LBUTTONDOWN:
            // Run inside the browser, two quick clicks are turned into a double click here.
            if (EmulateDoubleClick(uMsg, wParam, lParam)) return 0;
            OnLButtonDown(pt);
            break;
        case WM_LBUTTONUP: OnLButtonUp(pt); break;
        case WM_RBUTTONUP: OnRButtonUp(pt); break;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(pt); break;
        default: break;
    }
    // Over a drawn frame the decoder paints the window; the skin shows only the notice.
    if (uMsg == WM_PAINT && !m_bBlank.load() && m_pDecoder && m_pDecoder->m_pVxvDecoder) {
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        m_pDecoder->m_pVxvDecoder->RedrawLastFrame();
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    if (uMsg == WM_ERASEBKGND && !m_bBlank.load()) return 1;
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

// The window shows its skin in place of the last frame. The decoder's own clear is not used:
// it paints the window black later, from the decoder's thread, and may land after the skin
// (the notice or the picture grid) was painted, leaving the window black.
void CWndVideoSummaryShow::BlankWindow() {
    m_bBlank = true;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWndVideoSummaryShow::ShowNotice(bool on) {
    if (CControlUI* pane = m_PaintManager.FindControl("SummaryVideoPane")) pane->SetVisible(on);
}

void CWndVideoSummaryShow::CloseSession() {
    if (m_pSession && OASynopClose(m_pSession) == 0) m_pSession = nullptr;
}

void CWndVideoSummaryShow::ResetMergeParam() {
    std::memset(&m_tFilterIn, 0, sizeof m_tFilterIn);
    m_tFilterIn.u32StructSize = sizeof m_tFilterIn;
    m_tFilterIn.l32FilterMode = 1;
    m_tFilterIn.tFilterTerms = DefaultTerms();
    m_tFilterIn.pfGetObjNumFunc = &CWndVideoSummaryShow::OnFilterStatus;
    m_tFilterIn.pvGetObjNumContext = this;
    m_tFilterIn.pfGetDirInfoFunc = [](TOADirReport*, void*) {};
    m_tFilterIn.pvGetDirInfoContext = this;
    std::memset(&m_tLastTerms, 0, sizeof m_tLastTerms);
    m_nLevel = kLevelStart;
}

void CWndVideoSummaryShow::StopFeeding() {
    std::unique_lock<std::mutex> g(m_mu);
    // A run the feed thread has not taken up yet is simply withdrawn.
    if (m_bStartFeed) {
        m_bStartFeed = m_bFeeding = false;
        return;
    }
    if (!m_bFeeding) return;
    m_bStopReq = true;
    m_cv.notify_all();
    m_cv.wait(g, [this] { return !m_bFeeding; });
    m_bStopReq = false;
}

bool CWndVideoSummaryShow::OpenSummary(const std::string& folder) {
    if (m_bOpening) return false;
    StopFeeding();
    ResetMergeParam();
    CloseSession();
    if (folder.size() >= OA_DATA_DIR_LEN) {
        NcLogError("synopsis player: folder %s is too long", folder.c_str());
        return false;
    }
    m_vecDirs.assign(OA_DATA_DIR_LEN, 0);
    std::memcpy(m_vecDirs.data(), folder.data(), folder.size());
    TOASynopOpenIn in{};
    in.u32StructSize = sizeof in;
    in.l32DataDirNum = 1;
    in.ps8DataDir = m_vecDirs.data();
    const int32_t r = OASynopOpen(&m_pSession, &in);
    if (r != 0) {
        m_pSession = nullptr;
        NcLogError("VSMergeOpen failed, return value = 0x%x\n", unsigned(r));
        return false;
    }
    return true;
}

void CWndVideoSummaryShow::OnFilterStatus(TOAFilterStatus* status, void* context) {
    if (!status || !context) return;
    auto* self = static_cast<CWndVideoSummaryShow*>(context);
    {
        std::lock_guard<std::mutex> g(self->m_mu);
        self->m_tFilterStatus = *status;
        if (status->l32ObjNum > 0) ++self->m_nReportsWithObjects;
    }
    self->m_cv.notify_all();
}

void CWndVideoSummaryShow::OnStartPlayStatus(TOAStartPlayStatus* status, void* context) {
    if (!status || !context) return;
    auto* self = static_cast<CWndVideoSummaryShow*>(context);
    {
        std::lock_guard<std::mutex> g(self->m_mu);
        self->m_tStartStatus = *status;
        self->m_bStartReported = true;
    }
    self->m_cv.notify_all();
}

bool CWndVideoSummaryShow::PlaySummary(TOAFilterTerms terms) {
    if (!PrepareStart(terms)) return false;
    TOAFilterStatus pass{};
    const int32_t r = FilterAndPlan(&pass);
    return FinishStart(r, pass);
}

bool CWndVideoSummaryShow::OpenAndPlay(const std::string& folder, std::function<void(bool)> done) {
    if (m_bOpening) {
        NcLogError("synopsis player: %s waits for the folder opened before\n", folder.c_str());
        return false;
    }
    if (!OpenSummary(folder) || !PrepareStart(DefaultTerms())) return false;
    // The pass over the folder and the plan take their time off the UI thread; the start is
    // finished on it when they are done.
    m_fnOpened = std::move(done);
    m_bOpening = true;
    m_thOpen = std::thread([this] {
        TOAFilterStatus pass{};
        const int32_t r = FilterAndPlan(&pass);
        {
            std::lock_guard<std::mutex> g(m_mu);
            m_tOpenPass = pass;
        }
        ::PostMessageA(m_hWnd, kOpenedMsg, 0, LPARAM(r));
    });
    return true;
}

void CWndVideoSummaryShow::OnOpened(int32_t r) {
    if (m_thOpen.joinable()) m_thOpen.join();
    m_bOpening = false;
    TOAFilterStatus pass{};
    {
        std::lock_guard<std::mutex> g(m_mu);
        pass = m_tOpenPass;
    }
    const bool ok = FinishStart(r, pass);
    if (auto done = std::move(m_fnOpened)) done(ok);
}

bool CWndVideoSummaryShow::PrepareStart(const TOAFilterTerms& terms) {
    if (!m_pSession || m_bOpening) return false;
    if (terms.s64StartTime >= 0 && terms.s64EndTime >= 0 && terms.s64StartTime == terms.s64EndTime) {
        NcLogError("CWndVideoSummaryShow::PlaySummary Invalid time.\n");
        return false;
    }
    // A restart of a paused synopsis (filter, clear, mode) plays from its start: the operator's
    // pause is over with it.
    if (Paused()) m_bUserPaused = false;
    StopFeeding();
    m_tFilterIn.tFilterTerms = terms;
    {
        std::lock_guard<std::mutex> g(m_mu);
        m_nReportsWithObjects = 0;
        m_tFilterStatus = TOAFilterStatus{};
        m_bPaused = m_bRestart = m_bSeek = false;
    }
    // The same terms again only ask for the status of the last pass.
    const bool same = std::memcmp(&m_tFilterIn.tFilterTerms, &m_tLastTerms, sizeof m_tLastTerms) == 0;
    m_tFilterIn.l32FilterMode = same ? 0 : 1;
    if (!same) m_tLastTerms = m_tFilterIn.tFilterTerms;
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        m_tOverlay.applied = m_tFilterIn.tFilterTerms;
        m_tOverlay.nPassObjects = 0;
    }
    return true;
}

int32_t CWndVideoSummaryShow::FilterAndPlan(TOAFilterStatus* pass) {
    int32_t r = OASynopFilter(m_pSession, &m_tFilterIn);
    if (r != 0) {
        NcLogError("OASynopFilter failed, return value = 0x%x\n", unsigned(r));
        pass->l32Finished = -1;
        return r;
    }
    if ((r = WaitPass(pass)) != 0 || m_nShowMode == 1) return r;
    return PlanPass();
}

bool CWndVideoSummaryShow::FinishStart(int32_t r, const TOAFilterStatus& pass) {
    if (pass.l32Finished == -1) return false;  // the pass did not start
    if (pass.l32Finished == 1) r = AfterPass(r, pass);
    if (r == kPicturesShown) return true;
    if (r != 0) {
        NcLogError("MergeStartPlay failed, return value = 0x%x\n", unsigned(r));
        return false;
    }
    if ((r = MergePlay()) != 0) {
        NcLogError("MergePlay failed, return value = 0x%x\n", unsigned(r));
        return false;
    }
    return true;
}

int32_t CWndVideoSummaryShow::MergeStartPlay() {
    TOAFilterStatus pass{};
    int32_t r = WaitPass(&pass);
    if (pass.l32Finished == 1) r = AfterPass(r, pass);
    if (r != 0 || m_nShowMode == 1) return r;
    return PlanPass();
}

int32_t CWndVideoSummaryShow::WaitPass(TOAFilterStatus* pass) {
    // The composer reports after every segment it filtered: the pass is judged when it is
    // over, by the objects it found in all.
    std::unique_lock<std::mutex> g(m_mu);
    if (!m_cv.wait_for(g, kFilterWait, [this] { return m_tFilterStatus.l32Finished == 1; })) return kNotStarted;
    *pass = m_tFilterStatus;
    if (pass->l32ObjNum > 0) return 0;
    return pass->l32ErrCode != 0 ? pass->l32ErrCode : kNotStarted;
}

int32_t CWndVideoSummaryShow::AfterPass(int32_t r, const TOAFilterStatus& status) {
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        m_tOverlay.nPassObjects = status.l32ObjNum;
    }
    if (status.l32ObjNum <= 0) {
        LeaveEditModes();
        BlankWindow();
        if (m_nShowMode == 1) {
            ClearPanes();
            FreeSnapshots();
            NcLogError("OASynopGetFilterObj no object output\n");
            if (CControlUI* c = m_PaintManager.FindControl("summary_snapshot_child_area")) c->SetVisible(false);
            if (CControlUI* c = m_PaintManager.FindControl("summary_snapshot_no_object")) c->SetVisible(true);
        } else {
            ShowNotice(true);
        }
        if (status.l32ErrCode != 0) NcLogError("Filter test exception, value = %d\n", status.l32ErrCode);
        return r != 0 ? r : kNotStarted;
    }
    ShowNotice(false);
    if (m_nShowMode == 1) return CollectPictures(status.l32ObjNum) ? kPicturesShown : kNotStarted;
    return r;
}

int32_t CWndVideoSummaryShow::PlanPass() {
    // Planning waits for the pass's group files: a report that is not finished asks again.
    for (int k = 0; k < kStartPlayTries; ++k) {
        {
            std::lock_guard<std::mutex> g(m_mu);
            m_bStartReported = false;
            m_tStartStatus = TOAStartPlayStatus{};
        }
        TOASynopSPIn in{sizeof in, m_nLevel, &CWndVideoSummaryShow::OnStartPlayStatus, this};
        const int32_t r = OASynopStartPlay(m_pSession, &in);
        if (r != 0) {
            NcLogError("OASynopStartPlay failed, return value = 0x%x\n", unsigned(r));
            return r;
        }
        std::unique_lock<std::mutex> g(m_mu);
        m_cv.wait_for(g, kReportWait, [this] { return m_bStartReported && m_tStartStatus.l32Finished == 1; });
        if (m_tStartStatus.l32Finished == 1) {
            if (m_tStartStatus.l32ErrCode != 0) return m_tStartStatus.l32ErrCode;
            m_nPlayLen = m_tStartStatus.l32PlayLen;
            return m_nPlayLen > 0 ? 0 : kNotStarted;
        }
    }
    return kNotStarted;
}

int32_t CWndVideoSummaryShow::MergePlay() {
    TOASynopGetDirInfoIn in{sizeof in, 0};
    TOASynopGetDirInfoOut out{};
    out.u32StructSize = sizeof out;
    const int32_t r = OASynopGetInfo(m_pSession, &in, &out);
    if (r != 0) {
        NcLogError("OASynopGetInfo failed, return value = 0x%x\n", unsigned(r));
        return r;
    }
    if (!out.ptBgImg) return kNotStarted;
    const int32_t w = out.ptBgImg->atPlane[0].l32Width, h = out.ptBgImg->atPlane[0].l32Height;
    if (m_pDecoder && (w != m_nVideoW || h != m_nVideoH)) m_pDecoder.reset();
    m_nVideoW = w, m_nVideoH = h;
    if (!m_pDecoder) {
        m_pDecoder = std::make_unique<CNcVxvDecoderAdapter>();
        const int made = m_pDecoder->CreateDecoderEx(m_hWnd, w, h);
        if (made == 1 || made == -1) {
            if (made == -1) NcLogError("synopsis player: decoder made without audio, going on\n");
            m_pDecoder->SetPlayHwnd(m_hWnd);
            m_pDecoder->SetDrawCallBack(this);
            // The adapter hides the edge bands of camera pictures; a composed picture has none,
            // and the object boxes are placed over the whole of it.
            if (m_pDecoder->m_pVxvDecoder) m_pDecoder->m_pVxvDecoder->SetShowMargins(0, 0, 0, 0, 0);
        } else {
            NcLogError("synopsis player: decoder not created\n");
            m_pDecoder.reset();
            return kNotStarted;
        }
    }
    // The display places the window at the video's ratio.
    if (m_pShowPane) m_pShowPane->LayoutPlayer();
    // A start that ends while the page shows its running tasks, or another page, plays on
    // unseen: the player stays hidden until the finished tasks are shown again.
    if (m_pShowPane && !m_bFullScreen && !m_pShowPane->ShownInPage() && ::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
    // A new run leaves the editing of regions and lines.
    LeaveEditModes();
    {
        std::lock_guard<std::mutex> g(m_mu);
        m_fSpeed = 1.0f;
        m_bStartFeed = m_bFeeding = true;
    }
    m_cv.notify_all();
    return 0;
}

void CWndVideoSummaryShow::Pause() {
    bool feeding;
    {
        std::lock_guard<std::mutex> g(m_mu);
        feeding = m_bFeeding;
    }
    if (!feeding) return;
    StopFeeding();
    std::lock_guard<std::mutex> g(m_mu);
    m_bPaused = true;
}

void CWndVideoSummaryShow::Resume() {
    {
        std::lock_guard<std::mutex> g(m_mu);
        if (!m_bPaused || m_nPlayLen <= 0 || m_bFeeding) return;
        m_bStartFeed = m_bFeeding = true;
    }
    m_cv.notify_all();
}

void CWndVideoSummaryShow::Stop() {
    StopFeeding();
    {
        std::lock_guard<std::mutex> g(m_mu);
        m_bPaused = false;
        m_nCurrent = 0;
    }
    m_nLevel = kLevelStart;  // the next fresh start plays at the first density again
    BlankWindow();
}

void CWndVideoSummaryShow::SpeedUp() {
    // Only a running synopsis goes faster; stopped or paused, the speed stays.
    std::lock_guard<std::mutex> g(m_mu);
    if (m_bFeeding && m_fSpeed < kSpeedMax) m_fSpeed *= 2;
}

void CWndVideoSummaryShow::SlowDown() {
    std::lock_guard<std::mutex> g(m_mu);
    if (m_fSpeed > kSpeedMin) m_fSpeed /= 2;
}

bool CWndVideoSummaryShow::SetPlayLevel(int level) {
    if (m_bOpening) return false;
    // The plan is made again only over a pass whose objects came in one report.
    if (Locked(m_nReportsWithObjects) != 1) return false;
    if (level < kLevelMin || level > kLevelMax || level == m_nLevel || !m_pSession) return false;
    if (Paused()) m_bUserPaused = false;
    StopFeeding();
    m_nLevel = level;
    {
        std::lock_guard<std::mutex> g(m_mu);
        m_bPaused = m_bSeek = false;
    }
    // The pass stays: only the plan is made again, from frame 0.
    return MergeStartPlay() == 0 && MergePlay() == 0;
}

void CWndVideoSummaryShow::SeekTo(int frame) {
    std::lock_guard<std::mutex> g(m_mu);
    if (frame < 1 || frame > m_nPlayLen) return;
    // The slider counts from 1, the frames from 0.
    m_nSeek = frame - 1;
    m_bSeek = true;
}

bool CWndVideoSummaryShow::Feeding() const { return Locked(m_bFeeding); }
bool CWndVideoSummaryShow::Paused() const { return Locked(m_bPaused); }
int CWndVideoSummaryShow::FrameCount() const { return Locked(m_nPlayLen); }
int CWndVideoSummaryShow::CurrentFrame() const { return Locked(m_nCurrent); }
float CWndVideoSummaryShow::Speed() const { return Locked(m_fSpeed); }

void CWndVideoSummaryShow::FrameTime(int frames, int32_t hms[3]) {
    // One rule for every shown time: the frames as they are paced at speed 1, one every
    // kFramePeriodMs. A nominal 12 frames a second would make the shown clock run about an
    // eighth slower than the picture it stands beside.
    const int64_t seconds = int64_t(frames) * kFramePeriodMs / 1000;
    hms[0] = int32_t(seconds / 3600), hms[1] = int32_t(seconds / 60 % 60), hms[2] = int32_t(seconds % 60);
}

void CWndVideoSummaryShow::ThreadFeedFrame() {
    for (;;) {
        {
            std::unique_lock<std::mutex> g(m_mu);
            m_cv.wait(g, [this] { return m_bQuit || m_bStartFeed; });
            if (m_bQuit) return;
            m_bStartFeed = false;
        }
        FeedFrames();
        {
            std::lock_guard<std::mutex> g(m_mu);
            m_bFeeding = false;
            m_bStopReq = false;
        }
        m_cv.notify_all();
    }
}

void CWndVideoSummaryShow::FeedFrames() {
    float p = 0;
    int len = 0;
    {
        std::lock_guard<std::mutex> g(m_mu);
        len = m_nPlayLen;
        if (m_bPaused && !m_bRestart) p = float(m_nCurrent);
        m_bPaused = m_bRestart = false;
    }
    LeaveEditModes();
    using clock = std::chrono::steady_clock;
    while (len > 0) {
        float speed;
        {
            std::lock_guard<std::mutex> g(m_mu);
            if (m_bStopReq) return;
            if (m_bSeek) p = float(m_nSeek), m_bSeek = false;
            // At the end the synopsis plays again from its first frame.
            if (p >= float(len)) p = 0;
            m_nCurrent = int(p);
            speed = m_fSpeed;
        }
        const int n = int(p);
        TOASynopIn in{sizeof in, n};
        TOASynopOut out{};
        out.u32StructSize = sizeof out;
        UtiSetTImage(&out.tSynopImg, 0, UTI_FMT_I420, m_nOutW, m_nOutH, m_vecOut.data(), nullptr, nullptr, nullptr, 0,
                     0, 0, 0);
        const auto before = clock::now();
        const int32_t r = OASynopPlay(m_pSession, &in, &out);
        if (r == 0) {
            {
                std::lock_guard<std::mutex> g(m_muOverlay);
                m_tOverlay.nPicW = out.tSynopImg.atPlane[0].l32Width,
                m_tOverlay.nPicH = out.tSynopImg.atPlane[0].l32Height;
                m_tOverlay.objects.clear();
                const auto* objs = static_cast<const TOASynopObjInfo*>(out.ptObjInfo);
                for (int32_t k = 0; objs && k < out.l32ObjNum; ++k)
                    m_tOverlay.objects.push_back(TObjBox{objs[k].l32X, objs[k].l32Y, objs[k].l32Width,
                                                         objs[k].l32Height, objs[k].s64StartTime, objs[k].s64EndTime});
            }
            if (DrawFrame(out.tSynopImg)) LogDraw(n, len, speed);
            if (ISummaryPlayInfo* sink = m_pPlayInfo.load()) {
                TSummaryPlayInfo info{len, n, {}, {}, speed};
                FrameTime(len, info.anLength);
                FrameTime(n, info.anPosition);
                sink->OnPlayInfo(&info);
            }
            const auto spent = clock::now() - before;
            std::unique_lock<std::mutex> g(m_mu);
            if (m_cv.wait_for(g, std::chrono::milliseconds(kFramePeriodMs) - spent, [this] { return m_bStopReq; }))
                return;
        } else if (r == OA_ERR_NO_OBJECT_IN_FRAME) {
            NcLogInfo("OASynopPlay %d frame no Obj[0x%x]!\n", n, unsigned(r));
        } else if (r == OA_ERR_PICTURE_TOO_SMALL) {
            const int32_t w = out.tSynopImg.atPlane[0].l32Width, h = out.tSynopImg.atPlane[0].l32Height;
            NcLogInfo("OASynopPlay image width[%d] and height[%d] too large\n", w, h);
            if (w <= 0 || h <= 0) return;
            m_nOutW = w, m_nOutH = h;
            m_vecOut.assign(PictureBytes(w, h), 0);
            continue;  // the same frame again
        } else {
            NcLogError("OASynopPlay failed, ret = 0x%x\n", unsigned(r));
            return;
        }
        p += speed;
    }
}

void CWndVideoSummaryShow::LogDraw(int frame, int length, float speed) {
    if (m_nDrawLogEvery <= 0 || ++m_nFedDraws % m_nDrawLogEvery != 0) return;
    NcLogError("synopsis player: %d frames drawn, frame %d of %d, speed %g\n", m_nFedDraws, frame, length,
               double(speed));
}

bool CWndVideoSummaryShow::DrawFrame(const TImage& img) {
    if (!m_pDecoder || !m_pDecoder->m_pVxvDecoder) return false;
    const int32_t w = img.atPlane[0].l32Width, h = img.atPlane[0].l32Height;
    if (w != m_nVideoW || h != m_nVideoH || w <= 0 || h <= 0) return false;
    // The planes one after another, rows packed; the decoder is told the picture's real length.
    size_t bytes = 0;
    for (int plane = 0; plane < 3; ++plane)
        bytes += size_t(std::max(img.atPlane[plane].l32Width, 0)) * size_t(std::max(img.atPlane[plane].l32Height, 0));
    if (bytes == 0) return false;
    std::lock_guard<std::mutex> g(m_muDisplay);
    if (m_vecDisplay.size() < bytes) m_vecDisplay.resize(bytes);
    uint8_t* dst = m_vecDisplay.data();
    for (int plane = 0; plane < 3; ++plane) {
        const TImagePlane& pl = img.atPlane[plane];
        if (!pl.pvBuffer) return false;
        const auto* src = static_cast<const uint8_t*>(pl.pvBuffer);
        for (int32_t y = 0; y < pl.l32Height; ++y, dst += pl.l32Width)
            std::memcpy(dst, src + size_t(y) * size_t(pl.l32Stride), size_t(pl.l32Width));
    }
    m_bBlank = false;
    m_nDisplayBytes = bytes;
    return m_pDecoder->m_pVxvDecoder->InputPicture(m_vecDisplay.data(), int32_t(bytes)) == 0;
}
