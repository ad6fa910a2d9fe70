/*
 * Turns detail-reply bytes, picture paths and body rectangles into plain values, keeping no state
 * and calling no window function. The two parsers report failure by returning false, and their
 * outputs count only when they return true. The two layout functions work one after the other: the
 * first places the panes in the body, the second places a video inside one pane.
 */
#include "client/intelligent/tracking/it_playback_layout.h"

#include <cstdlib>
#include <cstring>

bool ITSightingOfReply(const uint8_t* reply, size_t size, TITSighting* out) {
    constexpr size_t kTimeAt = 4, kDevicesAt = 13, kDeviceStride = 4;
    if (!reply || !out || size < kITImageDetailSize) return false;
    std::memcpy(&out->time, reply + kTimeAt, sizeof out->time);
    // Takes one byte from each four-byte slot, at offsets 13, 17, 21 and 25, which the size check
    // above covers.
    for (int i = 0; i < kITPlaybackPanes; ++i) out->devices[size_t(i)] = reply[kDevicesAt + size_t(i) * kDeviceStride];
    return true;
}

bool ITRecordKeyAndFolder(const std::string& path, uint32_t* key, std::string* folder) {
    // For "\\a.b\rec\12_car_99.jpg" the text between the last "\" and the last "_" is "12_car";
    // strtoul stops at its "_", so the key is 12 and the folder "/rec".
    const size_t slash = path.rfind('\\'), under = path.rfind('_');
    if (slash == std::string::npos || under == std::string::npos || under < slash) return false;
    const std::string digits = path.substr(slash + 1, under - slash - 1);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
    *key = uint32_t(std::strtoul(digits.c_str(), nullptr, 10));
    // The folder starts at the first "\" after the host's dotted address.
    const size_t dot = path.find('.');
    const size_t start = dot == std::string::npos ? std::string::npos : path.find('\\', dot);
    if (path.rfind("\\\\", 0) != 0 || start == std::string::npos || start >= slash) return false;
    *folder = path.substr(start, slash - start);
    for (char& c : *folder)
        if (c == '\\') c = '/';
    return true;
}

std::array<TITPanePlace, kITPlaybackPanes> ITPlaybackLayout(const TITRect& body, int maxPane, int cameras) {
    std::array<TITPanePlace, kITPlaybackPanes> out{};
    const int l = body.l, t = body.t, r = body.r, b = body.b;
    if (maxPane >= 1 && maxPane <= kITPlaybackPanes) {
        out[size_t(maxPane - 1)] = {{l + 1, t + 1, r - 1, b - 1}, true};
        return out;
    }
    if (cameras == 1 || cameras == 2) {
        const int mid = t + (b - t) / 2;
        out[0] = {{l + 1, t + 1, r - 1, mid}, true};
        out[1] = {{l + 1, mid + 2, r - 1, b - 1}, true};
        return out;
    }
    // A body from 0 to 101 gives w = 50: the left pane runs from 1 to 50 and the right one from 51
    // to 100, its edge taken from the body so that the odd pixel goes to it.
    const int w = (r - l) / 2, h = (b - t) / 2;
    for (int i = 0; i < kITPlaybackPanes; ++i) {
        const int col = i % 2, row = i / 2;
        TITRect rc{l + col * w + 1, t + row * h + 1, l + (col + 1) * w, t + (row + 1) * h};
        if (col == 1) rc.r = r - 1;
        if (row == 1) rc.b = b - 1;
        out[size_t(i)] = {rc, true};
    }
    return out;
}

TITRect ITMediaPlace(const TITRect& pane, bool keepRatio, int videoW, int videoH) {
    TITRect rc{pane.l + 1, pane.t + 1, pane.r - 1, pane.b - 1};
    const int w = rc.r - rc.l, h = rc.b - rc.t;
    if (!keepRatio || videoW <= 0 || videoH <= 0 || w <= 0 || h <= 0) return rc;
    // Compares the two ratios by cross-multiplying in 64 bits, without rounding. A 1920x1080 video
    // in a 400x400 place is the wider one: its height becomes 225 and its top moves down by 87.
    if (int64_t(videoW) * h > int64_t(videoH) * w) {
        const int nh = int(int64_t(w) * videoH / videoW);
        rc.t += (h - nh) / 2;
        rc.b = rc.t + nh;
    } else {
        const int nw = int(int64_t(h) * videoW / videoH);
        rc.l += (w - nw) / 2;
        rc.r = rc.l + nw;
    }
    return rc;
}
