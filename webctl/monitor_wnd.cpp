/*
 * Runs one video cell of the control: a child window with a title bar and a close button, into
 * which a decoder draws live or recorded video. StartPreview and StartPlayback stop what runs, set
 * up a decoder and a stream task at the NVR, and on failure undo both through StopPlay. The
 * decoder handle and the two task ids are the shared state, with kIdNone for nothing held. Clicks
 * are posted to the control window, while a timer shows and hides the title bar. File names for
 * pictures and recordings reach the decoder after folder checks, and empty when those fail.
 */
#include "webctl/monitor_wnd.h"

#include <arpa/inet.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "compat/framedec/framedec.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_module.h"
#include "sdk/recsdk.h"
#include "webctl/webctl_ids.h"
#include "webctl/webctl_lang.h"
#include "webctl/webctl_log.h"
#include "webctl/webctl_param.h"

namespace webctl {

namespace {

using namespace NORV_RECSDK;

const char kMonitorClass[] = "WebctlMonitorWnd";
const char kTitleClass[] = "WebctlMonitorTitle";
const char kCloseClass[] = "WebctlMonitorClose";
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverMs = 10;
constexpr uint32_t kBlack = 0xFF000000u, kTitleGrey = 0xFF303030u, kCloseFace = 0xFF606060u,
                   kCloseDisabled = 0xFF404040u, kTitleText = 0xFFFFFFFFu;
// The close button starts 17 pixels from the right edge, so text clipped at 20 leaves a gap of 3
// pixels.
constexpr int kTitleTextX = 4, kTitleFontPx = 12, kCloseRoom = 20, kCrossInset = 4;

// One step of the speed table: the decoder's factor, mode and key-frame-only flag.
struct TSpeedStep {
    int step;
    float factor;
    int mode;
    int keyOnly;
};
// Steps run from 10 to 90 in tens, with factor 1.0 at 50. From 70 the mode changes from 2 to 3,
// and step 90 goes back to factor 1.0 but decodes key frames alone. PlaybackControl leaves the
// decoder as it was for a step that has no row.
constexpr TSpeedStep kSpeedTable[] = {{10, 0.0625f, 2, 0}, {20, 0.125f, 2, 0}, {30, 0.25f, 2, 0},
                                      {40, 0.5f, 2, 0},    {50, 1.0f, 2, 0},   {60, 2.0f, 2, 0},
                                      {70, 4.0f, 3, 0},    {80, 8.0f, 3, 0},   {90, 1.0f, 1, 1}};
constexpr int kCmdSpeed = 3, kCmdSeek = 4, kCmdValue7 = 7, kCmdValue8 = 8, kCmdParamByte = 9;

void Fill(HWND hwnd, uint32_t argb) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) s.pixels[static_cast<size_t>(y) * s.pitch + x] = argb;
    corvane::win32::UnlockWindowSurface(hwnd, true);
}

// The title bar's font, made on first use (windows are painted on the control's thread).
CUiFont* TitleFont() {
    static std::unique_ptr<CUiFont> font = CUiFont::Create("Sans", kTitleFontPx, false, false, false);
    return font.get();
}

// Grey bar, the title text in white from the left, clipped before the close button.
void PaintTitleBar(HWND hwnd, const std::string& text) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) s.pixels[static_cast<size_t>(y) * s.pitch + x] = kTitleGrey;
    if (CUiFont* font = TitleFont(); font && !text.empty()) {
        CUiCanvas canvas;
        canvas.pixels = s.pixels;
        canvas.width = s.width;
        canvas.height = s.height;
        canvas.pitch = s.pitch;
        canvas.clip = {0, 0, std::max(0, s.width - kCloseRoom), s.height};
        font->DrawLine(&canvas, kTitleTextX, std::max(0, (s.height - font->Height()) / 2), UiUtf8ToUtf32(text),
                       kTitleText);
    }
    corvane::win32::UnlockWindowSurface(hwnd, true);
}

// The close button: its face, and a white cross while it can be pressed.
void PaintCloseButton(HWND hwnd) {
    const bool enabled = IsWindowEnabled(hwnd);
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) {
            // The cross is the two diagonals of the square, inset by 4. At a size of 16, x runs
            // from 4 to 11, so one stroke goes from (4,4) to (11,11) and the other from (11,4) to
            // (4,11).
            const bool cross =
                enabled && x >= kCrossInset && x < s.width - kCrossInset && (x == y || x == s.width - 1 - y);
            s.pixels[static_cast<size_t>(y) * s.pitch + x] =
                cross ? kTitleText : (enabled ? kCloseFace : kCloseDisabled);
        }
    corvane::win32::UnlockWindowSurface(hwnd, true);
}

LRESULT CALLBACK MonitorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CMonitorWnd* w = WindowOwner<CMonitorWnd>(hwnd, msg, lp);
    // WindowOwner is given WM_NCCREATE first, with the creation data in lp. The answer must be
    // TRUE, since FALSE makes the window creation fail.
    if (msg == WM_NCCREATE) return TRUE;
    return w ? w->HandleMessage(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TitleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CMonitorWnd* w = WindowOwner<CMonitorWnd>(hwnd, msg, lp);
    if (msg == WM_NCCREATE) return TRUE;
    return w ? w->HandleTitleMessage(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

bool RegisterClasses() {
    static const bool ok = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = MonitorProc;
        wc.lpszClassName = kMonitorClass;
        bool r = RegisterClassExA(&wc) != 0;
        wc.lpfnWndProc = TitleProc;
        wc.lpszClassName = kTitleClass;
        // The earlier result stands last, so that each class is registered even after a failure.
        r = RegisterClassExA(&wc) != 0 && r;
        wc.lpszClassName = kCloseClass;
        return RegisterClassExA(&wc) != 0 && r;
    }();
    return ok;
}

// Resolves links, so that the result can be compared with a resolved media path. A folder that
// cannot be resolved, for example because it does not exist, is returned as the system names it. A
// failed lookup gives an empty text, which Under rejects.
std::string Folder(int csidl) {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, path) != 0) return "";
    char real[PATH_MAX];
    return realpath(path, real) ? real : path;
}

// The slash test keeps out a neighbour with the same beginning: for the root /home/u/Pictures,
// /home/u/Pictures/a.jpg passes, while /home/u/Pictures2/a.jpg has a 2 at that position.
bool Under(const std::string& path, const std::string& root) {
    return !root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

}  // namespace

// Tests one part of a file name, such as a device name from the NVR, before it is joined into a
// path. Two dots in a row are refused anywhere, so a..b fails too.
bool IsSafeFilePart(const std::string& part) {
    if (part.empty() || part == "." || part.find("..") != std::string::npos) return false;
    // The unsigned type matters: as signed char, the bytes of non-ASCII UTF-8 names would be
    // negative and fail the test against 0x20.
    for (unsigned char c : part)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

bool IsAllowedMediaPath(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find("/../") != std::string::npos ||
        path.find("/./") != std::string::npos)
        return false;
    // The folder must exist; the file itself may not yet.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string leaf = path.substr(slash + 1);
    if (!leaf.empty() && (leaf == ".." || leaf == ".")) return false;
    char real[PATH_MAX];
    // The folder is resolved before the comparison, so a linked folder that leads out of the
    // permitted ones is judged by its target.
    if (!realpath(folder.c_str(), real)) return false;
    const std::string resolved = std::string(real) + "/" + leaf;
    const std::string downloads = Folder(CSIDL_PERSONAL);
    for (const std::string& root : {Folder(CSIDL_MYPICTURES), Folder(CSIDL_MYVIDEO), downloads})
        if (Under(resolved, root) || (leaf.empty() && resolved == root + "/")) return true;
    return false;
}

// The cell passes itself as creation data to its three windows, so that their procedures can find
// it. The index doubles as the child window id. The cell and its title bar start at 1 by 1 pixel
// and are laid out on WM_SIZE.
CMonitorWnd::CMonitorWnd(int index, HWND control) : m_nWndIndex(index), m_hControl(control) {
    if (!RegisterClasses()) return;
    m_hWnd = CreateWindowExA(0, kMonitorClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1, 1, control,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(index)), nullptr, this);
    if (!m_hWnd) return;
    m_hTitle = CreateWindowExA(0, kTitleClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(kTitleId)), nullptr, this);
    if (m_hTitle)
        m_hClose = CreateWindowExA(0, kCloseClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 16, 16, m_hTitle,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(kCloseId)), nullptr, this);
    SetIdleTitle();
    if (m_hTitle) ShowWindow(m_hTitle, SW_HIDE);
}

CMonitorWnd::~CMonitorWnd() {
    // Playback ends first, while the window the decoder was given still exists. The owner pointers
    // are then cleared, because DestroyWindow sends messages to these windows at once and they
    // must not reach an object that is being destroyed.
    StopPlay();
    if (m_hWnd && IsWindow(m_hWnd)) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        if (m_hTitle) SetWindowLongPtrA(m_hTitle, GWLP_USERDATA, 0);
        if (m_hClose) SetWindowLongPtrA(m_hClose, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CMonitorWnd::CloseEnabled() const { return m_hClose && IsWindowEnabled(m_hClose); }

void CMonitorWnd::SetTitle(const std::string& text, bool closeEnabled) {
    m_strTitle = text.substr(0, kTitleBytes);
    if (m_hTitle) {
        SetWindowTextA(m_hTitle, m_strTitle.c_str());
        InvalidateRect(m_hTitle, nullptr, TRUE);
    }
    if (m_hClose) {
        EnableWindow(m_hClose, closeEnabled ? TRUE : FALSE);
        InvalidateRect(m_hClose, nullptr, TRUE);
    }
}

void CMonitorWnd::SetIdleTitle() { SetTitle(Format("%02d %s", m_nWndIndex, LangText(kStrNoCamera).c_str()), false); }

void CMonitorWnd::PlaceTitle() {
    if (!m_hTitle) return;
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    MoveWindow(m_hTitle, 0, 0, rc.right, kTitleHeight, TRUE);
    // The 16-pixel button keeps a margin of 1 pixel at the top and right: in a cell 352 pixels
    // wide it starts at 335 and covers x up to 350.
    if (m_hClose) MoveWindow(m_hClose, rc.right - 17, 1, 16, 16, TRUE);
}

bool CMonitorWnd::DeviceName(std::string* name, int* error) const {
    TSDK_NVRDevice dev;
    const int rc = NET_NVR_GetSingleDeviceInfo(m_nNvrID, m_nDvsID, &dev);
    if (rc != 0) {
        if (error) *error = rc;
        return false;
    }
    // The name may fill its array without an ending null, so strnlen bounds the length.
    name->assign(dev.tSearch.achDevName, strnlen(dev.tSearch.achDevName, sizeof dev.tSearch.achDevName));
    return true;
}

// Shows live video, sound or both from one device. Each step runs while result is 0, so the first
// failure skips the rest, and StopPlay at the end releases what was already made. The decoder is
// started before the stream is requested, so that it is ready on the port when data comes. Returns
// 0 or the code of the failed step.
int CMonitorWnd::StartPreview(int nvrId, int dvsId, bool video, bool audio, bool mainStream, const std::string* title) {
    // Both give 0, video alone 1 and sound alone 2. With neither, the call ends before StopPlay,
    // so a running picture stays.
    const int kind = video && audio ? 0 : video ? 1 : audio ? 2 : -1;
    if (kind < 0) return -1;
    // Must come before the new ids are stored, because stopping a playback uses the old m_nNvrID.
    StopPlay();
    m_nNvrID = nvrId;
    m_nDvsID = dvsId;
    uint32_t localIp = 0, nvrIp = 0, port = 0, loginIp = 0, videoPort = 0, audioPort = 0;
    NET_NVR_GetLocalIp(nvrId, &localIp, &nvrIp);
    NET_NVR_GetLocalIdleStreamPort(&port);
    NET_NVR_GetLoginIP(nvrId, &loginIp);
    NET_NVR_GetEncoderVideoRetransPort(nvrId, dvsId, mainStream ? 0 : 1, &videoPort);
    NET_NVR_GetEncoderAudioRetransPort(nvrId, dvsId, &audioPort);
    WriteLog("StartPreview m_nNvrID=%d m_nDvsID=%d dwPort=%d\n", nvrId, dvsId, static_cast<int>(port));
    int result = 0;
    m_hDecoder = FrameDec_Create(&m_hWnd, 0);
    // A failure is stored as kIdNone, the value StopPlay tests, so that it does not delete a
    // decoder that was not made.
    if (m_hDecoder == -1) {
        m_hDecoder = kIdNone;
        result = FrameDec_GetLastError();
        WriteLog("创建解码器失败 nRet=%d\n", result);
    }
    if (result == 0) {
        TDecNetParam net{};
        net.wLocalPort = static_cast<uint16_t>(port);
        net.dwLocalIp = localIp;
        net.wRemoteVideoPort = static_cast<uint16_t>(videoPort);
        net.wRemoteAudioPort = static_cast<uint16_t>(audioPort);
        net.dwRemoteIp = loginIp;
        if ((result = FrameDec_SetNetParam(m_hDecoder, &net)) != 0)
            WriteLog("设置解码器网络参数失败 nRet=%d\n", result);
    }
    if (result == 0 && (result = FrameDec_Start(m_hDecoder, video, audio)) != 0)
        WriteLog("开始解码失败 nRet=%d\n", result);
    if (result == 0) {
        TSDK_ApplyVideoStream apply;
        apply.dwDvsId = static_cast<uint32_t>(dvsId);
        apply.dwStreamContent = static_cast<uint32_t>(kind);
        apply.dwRcvIp = localIp;
        apply.wRcvPort = static_cast<uint16_t>(port);
        apply.bySecVideo = mainStream ? 0 : 1;
        m_nStreamTaskId = NET_NVR_ApplyVideoStream(nvrId, apply.SerializeParam(), nullptr, 0);
        if (m_nStreamTaskId == -1) {
            m_nStreamTaskId = kIdNone;
            result = NET_NVR_SDKGetLastError();
            WriteLog("申请码流失败 nRet=%d\n", result);
        }
    }
    if (result == 0) {
        std::string text, name;
        // Without a title from the caller the NVR is asked for the name, and a failure there fails
        // the whole start. Cell 1, NVR 2 and device 5 give a text beginning with 01 NVR-02 IPC-05.
        if (title) {
            text = Format("%02d %s", m_nWndIndex, title->c_str());
        } else if (DeviceName(&name, &result)) {
            text = Format("%02d NVR-%02d IPC-%02d %s", m_nWndIndex, nvrId, dvsId, name.c_str());
        }
        SetTitle(text, true);
    }
    if (result != 0) StopPlay();
    return result;
}

int CMonitorWnd::StartPlayback(int nvrId, int dvsId, const std::string& start, const std::string& end,
                               const std::string* title) {
    StopPlay();
    m_nNvrID = nvrId;
    m_nDvsID = dvsId;
    uint32_t localIp = 0, nvrIp = 0, port = 0, loginIp = 0;
    NET_NVR_GetLocalIp(nvrId, &localIp, &nvrIp);
    NET_NVR_GetLocalIdleStreamPort(&port);
    NET_NVR_GetLoginIP(nvrId, &loginIp);
    int result = 0;
    m_hDecoder = FrameDec_Create(&m_hWnd, 0);
    if (m_hDecoder == -1) {
        m_hDecoder = kIdNone;
        result = FrameDec_GetLastError();
    }
    if (result == 0) {
        TSDK_NVRRecordPlayback p;
        p.byDvsId = static_cast<uint8_t>(dvsId);
        p.dwRcvIp = localIp;
        p.wRcvPort = static_cast<uint16_t>(port);
        ParseTimeText(start, &p.tStartTime);
        ParseTimeText(end, &p.tEndTime);
        m_nPlaybackTaskId = NET_NVR_SingleRecordPlaybackSync(nvrId, p.SerializeParam(), nullptr);
        if (m_nPlaybackTaskId == -1) {
            m_nPlaybackTaskId = kIdNone;
            result = NET_NVR_SDKGetLastError();
        }
    }
    int32_t relay = 0, count = 1;
    // The port to receive from is known once the NVR has made the playback task, so here the
    // decoder is set up and started after the request, unlike in StartPreview.
    if (result == 0) result = NET_NVR_GetRecordRetransPort(m_nPlaybackTaskId, &relay, &count);
    if (result == 0) {
        TDecNetParam net{};
        net.wLocalPort = static_cast<uint16_t>(port);
        net.dwLocalIp = localIp;
        net.wRemoteVideoPort = static_cast<uint16_t>(relay);
        net.dwRemoteIp = loginIp;
        result = FrameDec_SetNetParam(m_hDecoder, &net);
        if (result == 0) result = FrameDec_Start(m_hDecoder, 1, 1);
    }
    if (result == 0) {
        std::string text, name;
        if (title)
            text = Format("%02d %s", m_nWndIndex, title->c_str());
        else if (DeviceName(&name, &result))
            text = Format("%02d NVR-%02d IPC-%02d %s", m_nWndIndex, nvrId, dvsId, name.c_str());
        SetTitle(text, true);
    }
    if (result != 0) StopPlay();
    return result;
}

// Stops the stream tasks at the NVR first, then deletes the decoder. Each id becomes kIdNone even
// when its stop call failed, so a second call, as from the destructor after the close button, does
// not repeat it. Failures are logged one by one because result is reused by the next step.
int CMonitorWnd::StopPlay() {
    int result = 0;
    if (m_nStreamTaskId != kIdNone) {
        result = NET_NVR_StopVideoStream(m_nStreamTaskId);
        if (result != 0)
            WriteLog("实时浏览时向NVR申请停止码流失败 m_nNvrID=%d m_nDvsID=%d nError=%d\n", m_nNvrID, m_nDvsID, result);
        m_nStreamTaskId = kIdNone;
    }
    if (m_nPlaybackTaskId != kIdNone) {
        result = NET_NVR_StopRecordPlayback(m_nNvrID, m_nPlaybackTaskId);
        if (result != 0) WriteLog("录像回放时向NVR申请停止码流失败 m_nNvrID=%d nError=%d\n", m_nNvrID, result);
        m_nPlaybackTaskId = kIdNone;
    }
    if (m_hDecoder != kIdNone) {
        result = FrameDec_Delete(m_hDecoder);
        if (result != 0) WriteLog("删除解码器失败 nError=%d\n", result);
        m_hDecoder = kIdNone;
        if (m_hTitle) SetIdleTitle();
    }
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
    return result;
}

int CMonitorWnd::PlaybackControl(int cmd, int param) {
    if (!HasDecoder()) return 0;
    TSDK_RecordPlaybackControl c;
    c.dwStreamIndex = static_cast<uint32_t>(m_nPlaybackTaskId);
    c.byCtrlType = static_cast<uint8_t>(cmd);
    c.byCtrlParam = 1;
    c.bySpeed = 0;
    c.dwCtrlValue = 0;
    if (cmd == kCmdSpeed) {
        // A param of 1 is faster and 2 slower, within 10 to 90. From step 60, param 1 gives 70:
        // the NVR is sent speed 70 and the decoder gets factor 4.0 in mode 3. At 90 another 1
        // sends 90 again.
        if (param == 1 && m_nSpeedStep < 90) m_nSpeedStep += 10;
        if (param == 2 && m_nSpeedStep > 10) m_nSpeedStep -= 10;
        c.bySpeed = static_cast<uint8_t>(m_nSpeedStep);
        for (const TSpeedStep& s : kSpeedTable) {
            if (s.step != m_nSpeedStep) continue;
            FrameDec_SetSpeed(m_hDecoder, s.mode, s.factor);
            FrameDec_SetKeyFrameOnly(m_hDecoder, s.keyOnly);
        }
    } else if (cmd == kCmdSeek || cmd == kCmdValue7 || cmd == kCmdValue8) {
        c.dwCtrlValue = static_cast<uint32_t>(param);
    } else if (cmd == kCmdParamByte) {
        c.byCtrlParam = static_cast<uint8_t>(param);
    }
    return NET_NVR_RecordPlaybackControl(m_nNvrID, c.SerializeParam());
}

// Names the picture after the given path without its extension and the device:
// /home/u/Pictures/shot.bmp and a device named Gate give /home/u/Pictures/shot-Gate.jpg. The
// decoder gets an empty name when the device name cannot be read or is refused, or when the
// finished path is outside the permitted folders.
int CMonitorWnd::Snapshot(const std::string& path) {
    if (!HasDecoder()) return 0;
    std::string cut = path.substr(0, kSnapshotPathBytes);
    const auto dot = cut.find_last_of('.');
    if (dot != std::string::npos) cut.resize(dot);
    std::string name, file;
    if (DeviceName(&name, nullptr) && IsSafeFilePart(name)) {
        file = Format("%s-%s.jpg", cut.c_str(), name.c_str()).substr(0, kFileNameBytes);
        WriteLog("%s\n", file.c_str());
    }
    if (!file.empty() && !IsAllowedMediaPath(file)) file.clear();
    return FrameDec_Snapshot(m_hDecoder, file.c_str(), 1);
}

int CMonitorWnd::StartLocalRecord(const std::string& folder, const std::string& name) {
    if (!HasDecoder()) return 0;
    std::string dev, file;
    if (DeviceName(&dev, nullptr) && IsSafeFilePart(dev) && IsSafeFilePart(name)) {
        WriteLog("%s\n", dev.c_str());
        file = Format("%s-%s", dev.c_str(), name.c_str()).substr(0, kFileNameBytes);
    }
    // The added slash makes IsAllowedMediaPath judge the folder itself; without it /home/u/Videos
    // would be taken as a file named Videos in /home/u.
    if (!IsAllowedMediaPath(folder.empty() || folder.back() == '/' ? folder : folder + "/")) file.clear();
    return FrameDec_StartLocalRecord(m_hDecoder, folder.c_str(), file.c_str());
}

int CMonitorWnd::StopLocalRecord() { return HasDecoder() ? FrameDec_StopLocalRecord(m_hDecoder) : 0; }

LRESULT CMonitorWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const WPARAM self = reinterpret_cast<WPARAM>(this);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(m_hWnd, &ps);
            // With a decoder present the fill would paint over the video. BeginPaint and EndPaint
            // run in both cases, since WM_PAINT keeps coming until the window is validated.
            if (!HasDecoder()) Fill(m_hWnd, kBlack);
            EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_SIZE: PlaceTitle(); return 0;
        // Posted, not sent, so that this handler returns before the control acts on the cell whose
        // address the message carries.
        case WM_LBUTTONDOWN: PostMessageA(m_hControl, WM_MONITOR_SELECT, self, 0); return 0;
        case WM_RBUTTONDBLCLK: PostMessageA(m_hControl, WM_MONITOR_ZOOM, self, 0); return 0;
        case WM_LBUTTONDBLCLK: PostMessageA(m_hControl, WM_MONITOR_FULLSCREEN, self, 0); return 0;
        case WM_MOUSEMOVE:
            if (!m_bMouseTrack) {
                SetTimer(m_hWnd, kHoverTimer, kHoverMs, nullptr);
                m_bMouseTrack = true;
            }
            return 0;
        // A pointer that has left sends no more WM_MOUSEMOVE here, so its position is looked up
        // every 10 ms. Outside the cell the timer hides the title bar and ends itself, and the
        // next move inside starts it again. The title bar lies within the cell's area, so it stays
        // shown while the pointer is on it.
        case WM_TIMER: {
            if (wp != kHoverTimer) return 0;
            POINT pt{};
            GetCursorPos(&pt);
            ScreenToClient(m_hWnd, &pt);
            RECT rc{};
            GetClientRect(m_hWnd, &rc);
            if (PtInRect(&rc, pt)) {
                if (m_hTitle && !IsWindowVisible(m_hTitle)) ShowWindow(m_hTitle, SW_SHOW);
            } else {
                if (m_hTitle && IsWindowVisible(m_hTitle)) ShowWindow(m_hTitle, SW_HIDE);
                KillTimer(m_hWnd, kHoverTimer);
                m_bMouseTrack = false;
            }
            return 0;
        }
        default: return DefWindowProcA(m_hWnd, msg, wp, lp);
    }
}

LRESULT CMonitorWnd::HandleTitleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        if (hwnd == m_hClose)
            PaintCloseButton(hwnd);
        else
            PaintTitleBar(hwnd, m_strTitle);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (hwnd == m_hClose && msg == WM_LBUTTONUP && IsWindowEnabled(hwnd)) {
        StopPlay();
        return 0;
    }
    // Uses the same position as PlaceTitle, so the two must be changed together.
    if (hwnd == m_hTitle && msg == WM_SIZE) {
        RECT rc{};
        GetClientRect(hwnd, &rc);
        if (m_hClose) MoveWindow(m_hClose, rc.right - 17, 1, 16, 16, TRUE);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace webctl
