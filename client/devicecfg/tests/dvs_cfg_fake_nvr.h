// The device configuration dialog under test: an NVR whose hooks answer from memory and
// record every write, and the fixture that opens the dialog over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/msg/dev_records.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace dvscfg_test {

namespace ua = corvane::uitk;

inline constexpr uint32_t kTagCam1 = 1u << 16 | 0u << 8 | 1u;

// The NVR as the hooks see it: one camera, its base and network blocks, and the writes it got.
struct TFakeNvr {
    std::vector<uint8_t> base = std::vector<uint8_t>(119, 0);
    std::vector<uint8_t> net = std::vector<uint8_t>(971, 0);
    std::vector<uint8_t> dns = std::vector<uint8_t>(26, 0);
    std::vector<uint8_t> ntp = std::vector<uint8_t>(152, 0);
    std::vector<uint8_t> audio = std::vector<uint8_t>(39, 0);
    // The short audio record NVRs below version 10243 answer with.
    std::vector<uint8_t> oldAudio = {2, 1, 1, 12, 0, 1, 1, 0, 0, 1, 1};
    uint8_t audioEncoders = 1;
    // The serial blocks by port: RS485 at 9600, local port 2000, to 10.0.0.9:3000, port id = index + 1.
    std::vector<std::vector<uint8_t>> serial;
    uint8_t serialPorts = 2;
    // The camera blocks by input: current entry id 5 in entry 2, PELCO_D at address 12 on
    // COM2, named "dome-" and the input number; the other entries other ids.
    std::vector<std::vector<uint8_t>> camera;
    uint8_t cameraInputs = 2;
    // The camera records asked for on the window thread (the thread that made the fake).
    std::thread::id windowThread = std::this_thread::get_id();
    int cameraReadsOnWindowThread = 0;
    // The alarm input blocks by input: detection off, normally open, linked to channel 1, no
    // output, the name "door" and the input number not shown, the network alarm on; the bytes
    // sent back as read count up.
    std::vector<std::vector<uint8_t>> alarm;
    uint8_t alarmInputs = 3, alarmOutputs = 2;
    // The main video of each encoder: H264 at 2048 kbps (highest 8000, lowest 64), 25 frames
    // a second, key frames every 50, D1; brightness 128, contrast 140, saturation 192,
    // sharpness 2; smoothness 10; its resolution list 1280*720 now, offering 1920*1080
    // (H264, H265), 1280*720 and 704*576 (H264, MJPEG).
    std::vector<std::vector<uint8_t>> video, smooth, cameraExt, resList;
    // The second stream: the same at 512 kbps, highest 2048, CIF; its list 704*576 now.
    std::vector<std::vector<uint8_t>> video2, resList2;
    uint8_t videoEncoders = 2;
    uint8_t secondStream = 1;
    // The captions: three (byte 3 of the extended capabilities), no small coordinates (byte 4).
    // Caption 1 "Gate" over "North" shown at 100, 50; caption 2 "Hall" hidden; caption 3
    // "Lobby" hidden (mode 2); the time shown at 800, 20; the alarm at 600, 600; the bytes
    // kept as read count up. The old 75-byte form: "Door" shown at 40, 30, the time shown.
    std::vector<uint8_t> osd = std::vector<uint8_t>(404, 0), oldOsd = std::vector<uint8_t>(75, 0);
    uint8_t osdCaps = 1, osdSmall = 0;
    // Motion detection by channel: channel 1 on with the area (10, 10, 100, 100) at the pair
    // of level 4, channel 2 off without areas; the bytes sent back as read count up.
    std::vector<std::vector<uint8_t>> motion;
    // Privacy masks by channel: channel 1 off, keeping the rectangle (90, 96, 90, 96);
    // channel 2 on over the whole picture. Byte 0 of the extended capabilities: 4 rectangles.
    std::vector<std::vector<uint8_t>> shade;
    uint8_t shadeCaps = 4;
    // The live-view requests and the windows registered for their answers; the client's
    // preview destination (2) receives at 127.0.0.1, port `previewPort`.
    std::vector<TBrowseParam> starts, stops;
    std::vector<std::pair<HWND, bool>> registered;
    uint16_t previewPort = 30000;
    int startResult = 0;
    std::vector<std::string> told;
    std::vector<std::vector<uint8_t>> bmpPackets;  // the caption bitmap packets posted
    // Byte 17 of the NVR's extended settings: 2 offers the bit-rate control.
    uint8_t bitRateCtrl = 2;
    uint8_t nameTimeCaps = 0x0C;  // byte 18 of the extended capabilities: DNS and NTP
    std::string typeText = "VX-IPC";
    uint8_t showModeCaps = 0;  // byte 2 of the extended capabilities: bit 0, a video show mode
    int32_t typeCode = -1;     // the NVR's type code; -1 unknown
    // An ONVIF device's extended base block (its model at byte 258), the NVR's record of
    // channel 0 (its name at byte 26) and the renames the NVR was asked for.
    std::vector<uint8_t> baseExt = std::vector<uint8_t>(903, 0);
    std::vector<uint8_t> chnRecord = std::vector<uint8_t>(68, 0);
    std::vector<std::pair<std::vector<uint8_t>, std::string>> renames;
    uint32_t version = 13000;
    bool online = true;
    int setResult = 0;
    int refusedType = -1;  // writes of this type alone get the result 43013
    std::vector<std::vector<uint8_t>> sent;
    std::vector<int> readTypes;
    std::vector<std::string> asked;
    bool answerYes = true;
    bool closed = false;
    TFakeNvr() {
        for (size_t i = 0; i < base.size(); ++i) base[i] = uint8_t(0x40 + i % 64);
        base[5] = 4;
        base[6] = 2;
        std::memset(&base[9], 0, 33);
        std::memcpy(&base[9], "nvrsim-cam1", 11);
        base[44] = 10;
        base[45] = 0;
        std::memset(&base[46], 0, 65);
        std::memcpy(&base[46], "V2.1.0", 6);
        // Address 192.168.1.64, mask /24, registration .10, multicast 239.1.1.1, gateway .1
        // (first octet in the lowest byte), PPPoE, automatic dialling and DHCP off, dial-up
        // texts empty, interval 60 s, 3 retries.
        for (size_t i = 0; i < net.size(); ++i) net[i] = uint8_t(0x20 + i % 96);
        const struct {
            size_t at;
            std::vector<uint8_t> bytes;
        } fields[] = {{0, {192, 168, 1, 64}},
                      {4, {255, 255, 255, 0}},
                      {120, {192, 168, 1, 10}},
                      {124, {239, 1, 1, 1}},
                      {541, {192, 168, 1, 1}},
                      {804, {0}},
                      {805, std::vector<uint8_t>(32, 0)},
                      {837, std::vector<uint8_t>(32, 0)},
                      {869, {0, 0, 0, 0}},
                      {877, {0, 0, 0, 0}},
                      {881, {60, 0, 0, 0}},
                      {885, {3, 0}},
                      {965, {0}}};
        for (const auto& f : fields) std::memcpy(&net[f.at], f.bytes.data(), f.bytes.size());
        // Name servers 8.8.8.8 and 8.8.4.4, two given; time from "pool.ntp.org", on.
        for (size_t i = 0; i < dns.size(); ++i) dns[i] = uint8_t(0x60 + i);
        const uint8_t servers[] = {8, 8, 8, 8, 8, 8, 4, 4, 2};
        std::memcpy(&dns[1], servers, sizeof servers);
        for (size_t i = 0; i < ntp.size(); ++i) ntp[i] = uint8_t(0x70 + i);
        const uint8_t byName[] = {2, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(&ntp[0], byName, sizeof byName);
        std::memset(&ntp[8], 0, 128);
        std::memcpy(&ntp[8], "pool.ntp.org", 12);
        const uint8_t on[] = {1, 0, 0, 0};
        std::memcpy(&ntp[136], on, sizeof on);
        // Audio: G711 from the line input, volume 12, echo cancelling on, mute off; the device
        // offers PCMA, PCMU, G722, G711 and G726.
        for (size_t i = 0; i < audio.size(); ++i) audio[i] = uint8_t(0x90 + i);
        const uint8_t head[] = {9, 0, 0, 0, 0, 1, 12, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1};
        std::memcpy(&audio[0], head, sizeof head);
        for (uint8_t p = 0; p < 9; ++p) {
            std::vector<uint8_t> s(23);
            for (size_t i = 0; i < s.size(); ++i) s[i] = uint8_t(0xB0 + i);
            const uint8_t fields[] = {3, 0x80, 0x25, 0, 0};
            std::memcpy(&s[1], fields, sizeof fields);
            const uint8_t ports[] = {0xD0, 0x07, 10, 0, 0, 9, 0xB8, 0x0B, 1, 0, uint8_t(p + 1)};
            std::memcpy(&s[12], ports, sizeof ports);
            serial.push_back(s);
            std::vector<uint8_t> c(642);
            for (size_t i = 0; i < c.size(); ++i) c[i] = uint8_t(0x11 + i % 200);
            c[17] = 5;
            for (size_t e = 0; e < 16; ++e) c[18 + e * 39] = uint8_t(e == 2 ? 5 : 100 + e);
            uint8_t* cur = &c[18 + 2 * 39];
            cur[1] = 3;
            cur[2] = 12;
            cur[3] = 1;
            std::memset(cur + 6, 0, 33);
            const std::string name = "dome-" + std::to_string(p + 1);
            std::memcpy(cur + 6, name.data(), name.size());
            camera.push_back(c);
            std::vector<uint8_t> a(178);
            for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t(0x21 + i % 90);
            std::memset(&a[0], 0, 100);
            a[100] = 0;
            a[101] = 255;
            a[103] = 0;
            std::memset(&a[108], 0, 65);
            const std::string door = "door" + std::to_string(p + 1);
            std::memcpy(&a[108], door.data(), door.size());
            a[177] = 1;
            alarm.push_back(a);
        }
        for (uint8_t c = 0; c < 4; ++c) {
            std::vector<uint8_t> m(4446);
            for (size_t i = 0; i < m.size(); ++i) m[i] = uint8_t(0x13 + i % 151);
            std::memset(&m[0], 0, 162);
            if (c == 0) {
                const uint8_t on[] = {1, 1, 10, 0, 10, 0, 100, 0, 100, 0, 20, 15};
                std::memcpy(&m[0], on, sizeof on);
            }
            motion.push_back(m);
            std::vector<uint8_t> k(129, 0);
            const uint8_t kept[] = {0, 90, 0, 96, 0, 90, 0, 96, 0};
            const uint8_t whole[] = {1, 0, 0, 0, 0, 0xD0, 0x02, 0x40, 0x02};
            std::memcpy(&k[0], c == 1 ? whole : kept, sizeof kept);
            shade.push_back(k);
        }
        for (size_t i = 0; i < osd.size(); ++i) osd[i] = uint8_t(0x30 + i % 80);
        const struct {
            uint8_t mode;
            uint16_t x, y;
            const char* text;
        } captions[] = {{1, 100, 50, "Gate\xA1\xF6North"},
                        {0, 0, 0, "Hall"},
                        {2, 10, 600, "Lobby"},
                        {1, 800, 20, ""},
                        {0, 600, 600, ""}};
        for (size_t e = 0; e < 5; ++e) {
            uint8_t* at = &osd[e * 80];
            at[0] = captions[e].mode;
            at[6] = uint8_t(captions[e].x);
            at[7] = uint8_t(captions[e].x >> 8);
            at[8] = uint8_t(captions[e].y);
            at[9] = uint8_t(captions[e].y >> 8);
            at[10] = 0;
            std::memset(at + 11, 0, 65);
            std::memcpy(at + 11, captions[e].text, std::strlen(captions[e].text));
        }
        const uint8_t oldHead[] = {1, 1, 7, 8, 9, 10, 40, 0, 30, 0, 'D', 'o', 'o', 'r'};
        std::memcpy(oldOsd.data(), oldHead, sizeof oldHead);
        for (uint8_t e = 0; e < 4; ++e) {
            std::vector<uint8_t> v(70);
            for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(0xC0 + i);
            const uint8_t head[] = {5,    0x00, 0x08, 50,  0,    51, 10,   25, 1, 5, 0xAA, 0,
                                    0xAB, 128,  140,  192, 0xAC, 10, 0xAD, 1,  1, 0, 1};
            std::memcpy(v.data(), head, sizeof head);
            std::memset(&v[23], 0, 35);
            // The H264 block offers CIF, D1 and 720P in both forms.
            const uint8_t h264[] = {0, 0, 1, 0, 1, 0, 0x02};
            std::memcpy(&v[23 + 28], h264, sizeof h264);
            const uint8_t tail[] = {2, 25, 0, 0, 0x1F, 0x40, 0, 64};
            std::memcpy(&v[58], tail, sizeof tail);
            video.push_back(v);
            smooth.push_back({10, 1, 2, 3, 4, 5, 6, 7});
            cameraExt.push_back(std::vector<uint8_t>(12, 0));
            std::vector<uint8_t> list(3000, 0);
            // The last item is the device's free size (0 x 0), for H265 only.
            const uint16_t items[][3] = {
                {1280, 720, 16}, {1920, 1080, 80}, {1280, 720, 20}, {704, 576, 20}, {0, 0, 64}};
            list[0] = 5;
            for (size_t k = 0; k < 5; ++k) {
                uint8_t* at = &list[2 + k * 10];
                for (size_t f = 0; f < 3; ++f) {
                    at[f * 2] = uint8_t(items[k][f]);
                    at[f * 2 + 1] = uint8_t(items[k][f] >> 8);
                }
                at[6] = uint8_t(0x30 + k);
            }
            resList.push_back(list);
            std::vector<uint8_t> v2 = v;
            v2[1] = 0x00;
            v2[2] = 0x02;
            v2[9] = 3;
            v2[62] = 0x08;
            v2[63] = 0x00;
            video2.push_back(v2);
            std::vector<uint8_t> list2 = list;
            std::copy(list.begin() + 32, list.begin() + 42, list2.begin() + 2);
            list2[6] = 16;  // the current setting is H264
            resList2.push_back(list2);
        }
    }
};

inline TDvsCfgEnv EnvOf(TFakeNvr& nvr) {
    TDvsCfgEnv env;
    env.nvrReady = [](uint8_t ins) { return ins == 1; };
    env.nvrVersion = [&nvr](uint8_t) { return nvr.version; };
    env.nvrTypeCode = [&nvr](uint8_t) { return nvr.typeCode; };
    env.getConfig = [&nvr](uint8_t, const uint8_t* addr, uint8_t type, void* buf, uint32_t size) {
        nvr.readTypes.push_back(type);
        if (type == 23 && std::this_thread::get_id() == nvr.windowThread) ++nvr.cameraReadsOnWindowThread;
        if (type == 3 || type == 23 || type == 22 || type == 8 || type == 10 || type == 28 || type == 30 ||
            type == 33 || type == 34 || type == 17 || type == 20) {
            const auto& blocks = type == 3    ? nvr.serial
                                 : type == 17 ? nvr.shade
                                 : type == 20 ? nvr.motion
                                 : type == 22 ? nvr.alarm
                                 : type == 23 ? nvr.camera
                                 : type == 8  ? nvr.video
                                 : type == 10 ? nvr.video2
                                 : type == 28 ? nvr.smooth
                                 : type == 30 ? nvr.cameraExt
                                 : type == 33 ? nvr.resList
                                              : nvr.resList2;
            if (addr[5] >= blocks.size() || size < blocks[addr[5]].size()) return 1;
            std::memcpy(buf, blocks[addr[5]].data(), blocks[addr[5]].size());
            return 0;
        }
        const std::vector<uint8_t>* block = type == 0    ? &nvr.base
                                            : type == 2  ? &nvr.net
                                            : type == 35 ? &nvr.dns
                                            : type == 36 ? &nvr.ntp
                                            : type == 29 ? &nvr.baseExt
                                            : type == 13 ? (size == 75 ? &nvr.oldOsd : &nvr.osd)
                                            : type == 11 ? (size == 11 ? &nvr.oldAudio : &nvr.audio)
                                                         : nullptr;
        if (!block || size < block->size()) return 1;
        std::memcpy(buf, block->data(), block->size());
        return 0;
    };
    env.systemParam = [&nvr](uint8_t, uint32_t type, void* buf, uint32_t size) {
        if (type != 54 || size < 1042) return 1;
        std::memset(buf, 0, size);
        static_cast<uint8_t*>(buf)[17] = nvr.bitRateCtrl;
        return 0;
    };
    env.sendConfig = [&nvr](uint8_t, const uint8_t* body, uint32_t len) {
        nvr.sent.emplace_back(body, body + len);
        return len > 8 && body[8] == nvr.refusedType ? 43013 : nvr.setResult;
    };
    env.channels = [&nvr](uint8_t) {
        return nvr.online ? std::vector<TDvsCfgChannel>{{kTagCam1, "01 nvrsim-cam1"}} : std::vector<TDvsCfgChannel>{};
    };
    env.device = [&nvr](uint8_t, uint8_t dev, TDvsCfgDevice* out) {
        if (dev != 1) return false;
        out->typeText = nvr.typeText;
        out->extCap[18] = nvr.nameTimeCaps;
        out->extCap[0] = nvr.shadeCaps;
        out->extCap[2] = nvr.showModeCaps;
        out->extCap[3] = nvr.osdCaps;
        out->extCap[4] = nvr.osdSmall;
        out->cap[0] = nvr.videoEncoders;
        out->secondStream = nvr.secondStream;
        out->cap[2] = nvr.audioEncoders;
        out->cap[4] = nvr.serialPorts;
        out->cap[5] = nvr.alarmInputs;
        out->cap[6] = nvr.alarmOutputs;
        out->cap[7] = nvr.cameraInputs;
        out->name = "nvrsim-cam1";
        out->online = nvr.online;
        return true;
    };
    env.errorText = [](uint32_t code) { return "refused " + std::to_string(code); };
    env.closed = [&nvr] { nvr.closed = true; };
    env.sendBmpOsd = [&nvr](uint8_t, const uint8_t* addr, const uint8_t* packet) {
        std::vector<uint8_t> p(addr, addr + 8);
        p.insert(p.end(), packet, packet + 1055);
        nvr.bmpPackets.push_back(p);
        return 0;
    };
    env.registerWnd = [&nvr](uint8_t, HWND wnd, bool on) { nvr.registered.emplace_back(wnd, on); };
    env.chnRecord = [&nvr](uint8_t, uint8_t dev, uint8_t chn, uint8_t out[68]) {
        if (dev != 1 || chn != 0) return false;
        std::memcpy(out, nvr.chnRecord.data(), 68);
        return true;
    };
    env.renameChn = [&nvr](uint8_t, const uint8_t addr[8], const char* name, uint32_t len) {
        nvr.renames.emplace_back(std::vector<uint8_t>(addr, addr + 8), std::string(name, len));
        return nvr.setResult;
    };
    env.encChnInfo = [&nvr](uint8_t, uint8_t dev, uint8_t chn, uint8_t out[16]) {
        if (dev != 1 || chn >= nvr.videoEncoders) return false;
        const uint8_t rec[16] = {1, 2, 0, 0, 1, chn, 0, 0, 64, 1, 168, 192, 0x50, 0x00, 0, 0};
        std::memcpy(out, rec, 16);
        return true;
    };
    env.monitorDst = [&nvr](uint8_t, uint32_t index, uint8_t out[16]) {
        if (index != 2) return false;
        const uint8_t dst[16] = {
            0, 3, 0, 0, 1, 2, 0, 0, 127, 0, 0, 1, uint8_t(nvr.previewPort), uint8_t(nvr.previewPort >> 8), 0, 0};
        std::memcpy(out, dst, 16);
        return true;
    };
    env.devNo = [](uint8_t, uint8_t dev, uint8_t out[4]) {
        if (dev != 1) return false;
        const uint8_t no[4] = {1, 2, 0, 4};
        std::memcpy(out, no, 4);
        return true;
    };
    env.startMonitor = [&nvr](uint8_t, const TBrowseParam& req) {
        nvr.starts.push_back(req);
        return nvr.startResult;
    };
    env.stopMonitor = [&nvr](uint8_t, const TBrowseParam& req) {
        nvr.stops.push_back(req);
        return 0;
    };
    env.nvrMediaIp = [](uint8_t) { return 0x0100007Fu; };
    env.tell = [&nvr](const std::string& text, const std::string&) { nvr.told.push_back(text); };
    env.ask = [&nvr](const std::string& text, const std::string&) {
        nvr.asked.push_back(text);
        return nvr.answerYes;
    };
    return env;
}

// The write body of a block of device 1 as the NVR gets it: the channel byte, the type, the
// length given, the data bytes, zero filling to 1,024.
inline std::vector<uint8_t> WriteBody(uint8_t chn, uint8_t type, uint16_t len, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(1024, 0);
    const uint8_t head[] = {1, 2, 0, 0, 1, chn, 0, 0, type, uint8_t(len), uint8_t(len >> 8)};
    std::memcpy(body.data(), head, sizeof head);
    std::memcpy(body.data() + sizeof head, data.data(), data.size());
    return body;
}

// Moves a combo's selection by the keyboard: n items down, or up when n is negative.
inline void MoveCombo(HWND h, const char* name, int n) {
    ASSERT_TRUE(ua::Click(h, name)) << name;
    ua::PumpMessages();
    for (int i = 0; i < (n < 0 ? -n : n); ++i) ua::PressKey(n < 0 ? VK_UP : VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
}

// With CORVANE_UPDATE_SCREENS=1 the window's picture is kept as a fixture screenshot.
#ifdef DEVICECFG_SCREENS_DIR
inline void KeepScreen(HWND h, const char* file) {
    if (std::getenv("CORVANE_UPDATE_SCREENS")) {
        EXPECT_TRUE(ua::Snapshot(h, std::string(DEVICECFG_SCREENS_DIR) + "/" + file));
    }
}
#endif

// The balloon shows the text (it wraps it and puts its icon before it).
inline bool Says(HWND h, const char* balloon, const std::string& text) {
    std::string shown = ua::GetText(h, balloon);
    std::string plain;
    for (char c : shown)
        if (c != '\n') plain += c;
    return plain.find(text) != std::string::npos;
}

class DvsCfgDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void Open() {
        TDvsCfgEnv env = EnvOf(nvr);
        if (extraEnv) extraEnv(env);
        dlg = new CDvsCfgDlg(std::move(env));
        dlg->SetTarget(1, 1);
        h = dlg->Create(nullptr, "dvscfg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    // A test's own hooks over the fake NVR's.
    std::function<void(TDvsCfgEnv&)> extraEnv;
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;  // the dialog leaves its deletion to its owner, the launcher in the program
    }
    void TypeName(const std::string& text) {
        ASSERT_TRUE(ua::Click(h, "IDC_EDIT_DVS_NAME"));
        ua::EraseText(h, "IDC_EDIT_DVS_NAME");
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void Save() {
        ASSERT_TRUE(ua::Click(h, "save"));
        ua::PumpMessages();
    }
    // The window's timers run through `ms` of the test clock, ten milliseconds at a time.
    static void Wait(int ms) {
        for (int t = 0; t < ms; t += 10) {
            ua::AdvanceClock(10);
            ua::PumpMessages();
        }
    }
    TFakeNvr nvr;
    CDvsCfgDlg* dlg = nullptr;
    HWND h = nullptr;
};

}  // namespace dvscfg_test
