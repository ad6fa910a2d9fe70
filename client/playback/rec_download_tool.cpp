#include "client/playback/rec_download_tool.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compat/win32/win32_window.h"
#include "media/recorder/ftp_rcv_api.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The tool exists once; the recorder's user-data word is too narrow for a pointer.
std::atomic<CRecPlaybackDownloadTool*> g_pTool{nullptr};

void IgnoreFile(u32, const char*, u32) {}

uint32_t RpTaskId(const TNvrRecItem& r) { return r.dwValue8; }

// The estimate of a portion [s, e] of a record [s0, e0] of z megabytes, in 64 bits.
uint64_t PortionMb(uint32_t s, uint32_t e, uint32_t s0, uint32_t e0, uint32_t z) {
    const double v = static_cast<double>(e - s) / static_cast<double>(e0 - s0) * z * 1.1;
    return static_cast<uint64_t>(v) * 2 / 1024;
}

TNvrRecItem Piece(const TNvrRecItem& r, uint32_t s, uint32_t e) {
    TNvrRecItem p = r;
    p.dwStart = s;
    p.dwEnd = e;
    return p;
}

// An NVR time as the NVR's wall clock: the fourteen digits of the file name.
std::string Stamp(uint32_t t, int biasHours) {
    std::time_t tt = static_cast<std::time_t>(static_cast<int64_t>(t) - 3600LL * biasHours);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char b[32];
    std::snprintf(b, sizeof b, "%.4d%.2d%.2d%.2d%.2d%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return b;
}

bool EnsureDir(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(dir.c_str(), 0755) == 0;
}

}  // namespace

// The models whose senders keep the shifted clock are those the client's time-zone bias
// leaves alone (their times are already the NVR's own).
uint32_t RecordSenderShift(const CNCLibData& lib) { return lib.IsSupportedNvr() ? kRecordSenderAheadSeconds : 0; }

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) ? '_' : static_cast<char>(c);
    if (out.find_first_not_of('.') == std::string::npos) out = "_";
    return out;
}

CRecPlaybackDownloadTool::CRecPlaybackDownloadTool() { g_pTool = this; }

CRecPlaybackDownloadTool::~CRecPlaybackDownloadTool() {
    CRecPlaybackDownloadTool* self = this;
    g_pTool.compare_exchange_strong(self, nullptr);
}

bool CRecPlaybackDownloadTool::FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

uint32_t CRecPlaybackDownloadTool::GetTotalDuration() const {
    uint32_t sum = 0;
    for (const TNvrRecItem& s : m_vecSegment) sum += s.dwEnd - s.dwStart;
    return sum;
}

void CRecPlaybackDownloadTool::GetValidRange(uint32_t* start, uint32_t* end) const {
    if (m_vecSegment.empty()) return;
    *start = m_vecSegment.front().dwStart;
    *end = m_vecSegment.back().dwEnd;
}

void CRecPlaybackDownloadTool::CutSegments(const TRecDayInfo& day, uint32_t lo, uint32_t hi, uint64_t* total,
                                           uint32_t* last) {
    for (const TNvrRecItem& r : day.m_vecRec) {
        const uint32_t s0 = r.dwStart, e0 = r.dwEnd;
        if (s0 > hi || e0 < lo || s0 == e0) continue;
        uint32_t s = std::max(s0, lo);
        const uint32_t e = std::min(e0, hi);
        if (*last > 0) {
            if (e <= *last) continue;
            s = std::max(s, *last);
        }
        // A record that only touches the range (it ends at its first second or starts at its
        // last) leaves nothing to ask for: a segment whose start is its end is refused.
        if (s >= e) continue;
        const uint64_t u = PortionMb(s, e, s0, e0, RecSize(r) & 0x0FFFFFFF);
        if (*total + u <= kMaxSegmentMb) {
            m_vecSegment.push_back(Piece(r, s, e));
            *total += u;
            *last = e;
            continue;
        }
        // The portion does not fit: fill the rest of the running segment, then cut what
        // remains into pieces of at most 2048 MB each, evenly over the time left.
        const uint64_t free = kMaxSegmentMb - *total;
        const uint32_t d = e - s;
        const uint32_t t1 = s + static_cast<uint32_t>(static_cast<double>(d) * free / u);
        m_vecSegment.push_back(Piece(r, s, t1));
        const uint64_t rest = std::max<uint64_t>(u - free, 1);
        const uint64_t n = (rest + kMaxSegmentMb - 1) / kMaxSegmentMb;
        if (n == 1) {
            m_vecSegment.push_back(Piece(r, t1 > e ? e - 1 : t1, e));
        } else {
            const uint32_t span = e - t1;
            for (uint64_t k = 0; k < n; ++k) {
                const uint32_t a = t1 + static_cast<uint32_t>(span * k / n);
                const uint32_t b = k + 1 == n ? e : t1 + static_cast<uint32_t>(span * (k + 1) / n);
                m_vecSegment.push_back(Piece(r, a, b));
            }
        }
        *total = rest % kMaxSegmentMb;
        *last = e;
    }
}

int CRecPlaybackDownloadTool::PrepareDownload(TPlaybackContext& ctx, const TDownloadNvr& nvr,
                                              const std::string& recPath) {
    m_tParam = {};
    m_vecSegment.clear();
    m_dwSsid = 0;
    m_dwTotalDuration = 0;
    m_dwFinishedSeconds = 0;
    m_nSegmentNo = 1;
    TRecDownloadTask* task = ctx.FindDownloadTask(m_dwTaskId);
    if (!task || task->m_byNvrId < 1 || task->m_byNvrId > 128) return 0;
    m_tParam.m_tLocalAddr = {nvr.dwLocalIp, nvr.wLocalPort};
    m_tParam.m_tRemoteAddr = {nvr.dwNvrIp, nvr.wNvrPort};
    if (nvr.dwProxyIp) {
        // The SOCKS5 UDP request header that addresses the NVR.
        uint8_t* h = m_tParam.m_abyProxyUserData;
        h[3] = 1;
        std::memcpy(h + 4, &nvr.dwNvrIp, 4);
        const uint16_t port = htons(nvr.wNvrPort);
        std::memcpy(h + 8, &port, 2);
        m_tParam.m_dwProxyUserDataLen = 10;
        m_tParam.m_tRemoteAddr = {nvr.dwProxyIp, nvr.wProxyPort};
    }
    m_tParam.m_dwGran = 10;
    m_tParam.m_nCutfilelen = 2048;
    m_tParam.m_bAutoCutFileName_AddOne = 1;
    // The record folder (the part up to its last separator) must exist or be made.
    const size_t cut = recPath.find_last_of('/');
    const std::string folder = cut == std::string::npos ? recPath : recPath.substr(0, cut);
    if (folder.empty() || !EnsureDir(folder)) return 0;
    const uint32_t lo = task->m_dwStartTime, hi = task->m_dwEndTime;
    int y1, m1, d1, y2, m2, d2;
    // The day groups are filed by the NVR's calendar date.
    auto split = [&nvr](uint32_t t, int* y, int* m, int* d) {
        std::time_t tt = static_cast<std::time_t>(static_cast<int64_t>(t) - 3600LL * nvr.nTimeBias);
        std::tm tm{};
        localtime_r(&tt, &tm);
        *y = tm.tm_year + 1900, *m = tm.tm_mon + 1, *d = tm.tm_mday;
    };
    split(lo, &y1, &m1, &d1);
    split(hi, &y2, &m2, &d2);
    uint64_t total = 0;
    uint32_t last = 0;
    const TRecDayInfo* a = task->FindDayInfo(y1, m1, d1);
    if (d1 == d2) {
        if (!a) return 0;
        CutSegments(*a, lo, hi, &total, &last);
        return 1;
    }
    const TRecDayInfo* b = task->FindDayInfo(y2, m2, d2);
    if (!a && !b) return 0;
    if (a) CutSegments(*a, lo, hi, &total, &last);
    if (b) CutSegments(*b, lo, hi, &total, &last);
    return 1;
}

void CRecPlaybackDownloadTool::SetSegmentTimes(const TNvrRecItem& seg, uint32_t shift) {
    m_dwCurStart = seg.dwStart + shift;
    m_dwCurEnd = seg.dwEnd + shift;
    m_tParam.m_dwStartTime = m_dwCurStart;
    m_tParam.m_dwStopTime = m_dwCurEnd;
    std::snprintf(m_tParam.m_abyRequestFileName, sizeof m_tParam.m_abyRequestFileName, "20100904023000_%u",
                  RpTaskId(seg));
}

int CRecPlaybackDownloadTool::StartFtpUdpDownload(TPlaybackContext& ctx, const TDownloadNvr& nvr,
                                                  const std::string& recPath) {
    m_nSegmentNo = 1;
    m_dwTotalDuration = GetTotalDuration();
    m_dwFinishedSeconds = 0;
    TRecDownloadTask* task = ctx.FindDownloadTask(m_dwTaskId);
    if (!task) return 0;
    if (!m_vecSegment.empty()) {
        const TNvrRecItem h = m_vecSegment.front();
        SetSegmentTimes(h, nvr.dwSenderShift);
        NcLogDebug("(%d)开始下载时间 %d 结束下载时间 %d \n", m_nSegmentNo, static_cast<int>(h.dwStart),
                   static_cast<int>(h.dwEnd));
        std::string folder = recPath;
        if (task->m_bAutoDownload) {
            // Camera, date and sub folders below the record folder; their names come from
            // the NVR and the task, so each is made a single safe folder name.
            std::string dir = folder;
            if (!dir.empty() && dir.back() == '/') dir.pop_back();
            const std::string f1 = dir + "/" + SafeFileName(nvr.strChannelName) + "/";
            const std::string f2 = f1 + SafeFileName(task->m_strDateDir) + "/";
            const std::string f3 = f2 + SafeFileName(task->m_strSubDir) + "/";
            EnsureDir(f1);
            EnsureDir(f2);
            if (EnsureDir(f3)) folder = f3;
        }
        uint32_t vs = 0, ve = 0;
        GetValidRange(&vs, &ve);
        NcLogDebug("(%d)有效开始下载时间 %d 结束下载时间 %d \n", m_nSegmentNo, static_cast<int>(vs),
                   static_cast<int>(ve));
        m_strNameStem.clear();
        if (!nvr.strDeviceName.empty()) {
            NcLogDebug("strAliasName=%s \n", nvr.strDeviceName.c_str());
            m_strNameStem =
                SafeFileName(nvr.strDeviceName) + "_" + Stamp(vs, nvr.nTimeBias) + "_" + Stamp(ve, nvr.nTimeBias);
        }
        if (folder.size() > 254) {
            NcLogError("Download Fail: the folder does not fit: %s\n", folder.c_str());
            return 0;
        }
        std::snprintf(m_tParam.m_abyLocalFilePath, sizeof m_tParam.m_abyLocalFilePath, "%s", folder.c_str());
        if (!NameSegmentFile()) return 0;
        m_tParam.m_pRcvCallBack = &CRecPlaybackDownloadTool::RecDownloadCallback;
        m_tParam.pfFileCallBack = &IgnoreFile;
        m_vecSegment.erase(m_vecSegment.begin());
    }
    u16 rc = RpFtpRcvCreate(&m_tParam.m_tLocalAddr, &m_dwSsid);
    if (rc != 0) {
        NcLogError("Download Fail:RpFtpRcvCreate result is %d.\n", rc);
        return 0;
    }
    rc = RpFtpStartRcv(&m_tParam, m_dwSsid, 0);
    if (rc != 0) {
        NcLogError("Download Fail:RpFtpStartRcv result is %d.\n", rc);
        return 0;
    }
    task->m_strFilePath = std::string(m_tParam.m_abyLocalFilePath) + m_tParam.m_abyLocalFileName;
    return 1;
}

bool CRecPlaybackDownloadTool::NameSegmentFile() {
    // device_start_end_segment: the range of the whole download and the segment's number. A
    // name taken (an earlier download of the range) gets "_1", "_2"... after it.
    const std::string name = m_strNameStem.empty() ? std::string() : m_strNameStem + "_" + std::to_string(m_nSegmentNo);
    const std::string folder = m_tParam.m_abyLocalFilePath;
    std::string tryName = name;
    for (int k = 1; FileExists(folder + tryName + ".asf"); ++k) tryName = name + "_" + std::to_string(k);
    if (tryName.size() + 4 > 255) {
        NcLogError("Download Fail: the file name does not fit: %s%s.asf\n", folder.c_str(), tryName.c_str());
        return false;
    }
    std::snprintf(m_tParam.m_abyLocalFileName, sizeof m_tParam.m_abyLocalFileName, "%s.asf", tryName.c_str());
    NcLogDebug("LocalFileName=%s \n", m_tParam.m_abyLocalFileName);
    return true;
}

std::string CRecPlaybackDownloadTool::SegmentFilePath() const {
    return std::string(m_tParam.m_abyLocalFilePath) + m_tParam.m_abyLocalFileName;
}

int CRecPlaybackDownloadTool::StartNextSegment(const TDownloadNvr& nvr) {
    if (m_vecSegment.empty()) return 0;
    SetSegmentTimes(m_vecSegment.front(), nvr.dwSenderShift);
    // Each segment has a file of its own: a receiver finds the name of the one before taken and
    // would write over it.
    ++m_nSegmentNo;
    if (!NameSegmentFile()) return 0;
    u16 rc = RpFtpRcvCreate(&m_tParam.m_tLocalAddr, &m_dwSsid);
    if (rc != 0) {
        NcLogError("Download Fail:RpFtpRcvCreate result is %d.\n", rc);
        return 0;
    }
    NcLogDebug("下载开始时间 %d --- 下载结束时间 %d\n", static_cast<int>(m_dwCurStart), static_cast<int>(m_dwCurEnd));
    if (m_dwCurStart >= m_dwCurEnd) std::swap(m_dwCurStart, m_dwCurEnd);
    rc = RpFtpStartRcv(&m_tParam, m_dwSsid, 0);
    if (rc != 0) {
        NcLogError("Download Fail:RpFtpStartRcv result is %d.\n", rc);
        return 0;
    }
    m_vecSegment.erase(m_vecSegment.begin());
    return 1;
}

int CRecPlaybackDownloadTool::StopFtpUdpDownloadBySsid(uint32_t ssid) {
    if (u16 rc = RpFtpStopRcv(ssid)) NcLogDebug("BOOL CRecPlaybackDownloadTool::StopFtpUdpDownloadBySsid() %d \n", rc);
    return 1;
}

int CRecPlaybackDownloadTool::StopFtpUdpDownload() {
    m_vecSegment.clear();
    if (u16 rc = RpFtpStopRcv(m_dwSsid)) NcLogDebug("BOOL CRecPlaybackDownloadTool::StopFtpUdpDownload() %d \n", rc);
    return 1;
}

void CRecPlaybackDownloadTool::RecDownloadCallback(u32 event, u32 ssid, u32 time, u32) {
    CRecPlaybackDownloadTool* tool = g_pTool.load();
    if (!tool) return;
    tool->m_dwRecDownloadPos = time;
    if (tool->m_hNotifyWnd) PostMessageA(tool->m_hNotifyWnd, kEventMessage, event, ssid);
}
