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
struct TFaceLibPutParam;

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
    // The comparison client's listing of a library (1 blacklist, 2 whitelist, 3 real-time):
    // its slots in order, a cleared slot with image id 0; false when it cannot be listed.
    std::function<bool(int lib, std::vector<TFacePerson>& slots)> queryLibrary;
    // Removes one picture from a library; false with the client's code.
    std::function<bool(uint32_t imageId, int lib, uint32_t& code)> deleteImage;
    // The open-file dialog for a picture over a window; empty when the operator cancelled.
    std::function<std::string(HWND owner)> choosePicture;
    // The add-picture dialog: the NVR's share partition (0 when it answered) and the put of
    // a picture record through that share into a library.
    std::function<int(int ins, std::string& path)> sambaPath;
    std::function<bool(const TFaceLibPutParam& param, int lib, uint32_t& code)> putToShare;
    // The looping alarm sound; false stops it.
    std::function<void(bool on)> alarmSound;
    std::function<void(const std::string& text)> message;
};
