// What the face-recognition page asks of the rest of the client: the NVRs of the data
// centre, their requests, the comparison client, the sound and the message box. The main
// window fills it; tests fill it with fakes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/intelligent/face_person.h"
#include "client/intelligent/fr_monitor_play_wnd.h"

// The 58-byte tracking query record the monitor requests carry.
using TITQueryBytes = std::array<uint8_t, 58>;

struct TFacePageEnv {
    std::function<bool(int ins)> nvrExists;
    std::function<bool(int ins, int dev)> deviceOnline;
    // Right 16 of the NVR's user; shows its own message when missing.
    std::function<bool(int ins)> hasMonitorRight;
    // Sends one start (flag 1) or stop (flag 0); the NVR's result code.
    std::function<int(int ins, const TITQueryBytes& query, int flag)> monitorRequest;
    std::function<std::string(int ins)> nvrAddress;
    // A face NVR: protocol version 12841 or later and device type 115, 116 or 117.
    std::function<bool(int ins)> faceNvr;
    // The NVR's face-capture cameras (front-end device numbers), in channel order.
    std::function<std::vector<uint16_t>(int ins)> faceCameras;
    // The NVR side of the monitor area's play window.
    TFRPlayEnv play;
    // The comparison client: enrolment into the real-time library and the blacklist check.
    std::function<bool(const std::string& path)> putRealTime;
    std::function<bool(const std::string& path, float threshold, TFaceMatch& match)> compareBlacklist;
    // The looping alarm sound; false stops it.
    std::function<void(bool on)> alarmSound;
    std::function<void(const std::string& text)> message;
};
