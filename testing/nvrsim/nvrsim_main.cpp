// The standalone NVR simulator: one simulated NVR in a process with its own OSP, so that
// tests and `make run` can start several NVRs beside a client in other processes.
// SIGUSR1 makes the NVR send an alarm notification and its linkage notice (a start of alarm
// type 4 of device 1, now) to every logged-in client; SIGTERM and SIGINT end it.
#include <arpa/inet.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/transport/medianet.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_disks.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_control.h"
#include "testing/nvrsim/sim_db_backup.h"
#include "testing/nvrsim/sim_upgrade.h"
#include "testing/nvrsim/sim_tracking.h"
#include "testing/nvrsim/sim_request_log.h"
#include "testing/nvrsim/sim_clip_file.h"
#include "testing/nvrsim/sim_download_service.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_options.h"
#include "testing/nvrsim/sim_summary.h"
#include "testing/nvrsim/sim_status.h"

namespace {

constexpr uint8_t kVersionItem = 8;
constexpr size_t kVersionDateAt = 16;
constexpr uint32_t kStartFirmwareVersion = 1;

struct TClip {
    std::vector<nvrsim::TSimFrame> frames;
    uint16_t width = 0, height = 0;
};

// "--clip FILE WIDTHxHEIGHT": every live view and playback streams the H.264 clip of that
// file (Annex B with access unit delimiters, as ffmpeg writes it with aud=1), and record
// downloads send its frames. Taken out of the argument list before the simulator's own
// options are read; false on a clip that cannot be used.
bool TakeClipOption(int* argc, char** argv, TClip* out, std::string* error) {
    for (int i = 1; i < *argc; i++) {
        if (std::string(argv[i]) != "--clip") continue;
        unsigned w = 0, h = 0;
        if (i + 2 >= *argc || sscanf(argv[i + 2], "%ux%u", &w, &h) != 2 || !w || !h || w > 65535 || h > 65535) {
            *error = "option '--clip' needs a file and a size WIDTHxHEIGHT";
            return false;
        }
        std::vector<nvrsim::TSimFrame> clip = nvrsim::SimClipFrames(argv[i + 1]);
        if (clip.empty()) {
            *error = std::string("no H.264 frames in '") + argv[i + 1] + "'";
            return false;
        }
        *out = {std::move(clip), uint16_t(w), uint16_t(h)};
        for (int k = i; k + 3 <= *argc; k++) argv[k] = argv[k + 3];
        *argc -= 3;
        return true;
    }
    return true;
}

// "--clip-climate TEMPERATURE:HUMIDITY" (as "-3.25:40.5"): every frame of the clip carries
// the camera's climate values after its picture, in the block the cameras append for the
// client's intelligent drawing (a start code and a NAL header of 0x3E, the sign in bit 7 of
// byte 6, the temperature in hundredths at bytes 11 and 12, the humidity's whole and
// hundredths at bytes 13 and 14). Taken out of the argument list like "--clip".
bool TakeClimateOption(int* argc, char** argv, TClip* clip, std::string* error) {
    for (int i = 1; i < *argc; i++) {
        if (std::string(argv[i]) != "--clip-climate") continue;
        double t = 0, h = 0;
        if (i + 1 >= *argc || sscanf(argv[i + 1], "%lf:%lf", &t, &h) != 2 || t <= -650 || t >= 650 || h < 0 ||
            h >= 256) {
            *error = "option '--clip-climate' needs TEMPERATURE:HUMIDITY";
            return false;
        }
        const unsigned hundredths = unsigned(std::lround(std::fabs(t) * 100));
        const unsigned humidity = unsigned(std::lround(h * 100));
        const uint8_t block[15] = {0,
                                   0,
                                   0,
                                   1,
                                   0x3E,
                                   0,
                                   uint8_t(t < 0 ? 0x80 : 0),
                                   0,
                                   0,
                                   0,
                                   0,
                                   uint8_t(hundredths >> 8),
                                   uint8_t(hundredths),
                                   uint8_t(humidity / 100),
                                   uint8_t(humidity % 100)};
        for (nvrsim::TSimFrame& f : clip->frames) f.bytes.insert(f.bytes.end(), block, block + sizeof block);
        for (int k = i; k + 2 <= *argc; k++) argv[k] = argv[k + 2];
        *argc -= 2;
        return true;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    nvrsim::TSimOptions options;
    std::string error;
    TClip clip;
    if (!TakeClipOption(&argc, argv, &clip, &error) || !TakeClimateOption(&argc, argv, &clip, &error) ||
        !nvrsim::ParseSimOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "nvrsim: %s\n", error.c_str());
        fprintf(stderr,
                "usage: nvrsim [--config FILE] [--listen ADDR] [--port N] [--nvr-version N] [--type-code N]\n"
                "              [--max-dev N] [--user NAME:PASSWORD[:ID]]... "
                "[--device ID:ALIAS[:online|offline[:IP[:CHANNELS[:MODEL[:RIGHTS]]]]]]...\n"
                "              [--device-caps "
                "ID:AUDIO-ENCODERS:SERIAL-PORTS:CAMERA-INPUTS[:ALARM-INPUTS:ALARM-OUTPUTS]]... [--video-blocks ID]... "
                "[--second-stream ID]...\n"
                "              [--decoder ID:ALIAS[:online|offline[:IP[:OUTPUTS]]]]...\n"
                "              [--records COUNT:START[:SECONDS]]... [--clip FILE WIDTHxHEIGHT] [--clip-climate T:H]\n"
                "              [--rec-event KIND:START:END]... [--rec-tag TIME]...\n"
                "              [--request-log FILE] [--control PORT] [--ftp HOST:PORT:USER:PASSWORD] [--ftp-root DIR]\n"
                "              [--items FILE] [--share DIR] [--summary-task DIR] [--login-flag N]\n"
                "              [--plan-function N]\n");
        return 2;
    }
    // The platform's tasks inherit the blocked signals, so only the main thread takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    // The platform's server node listens on the address named here.
    setenv("CORVANE_OSP_LISTEN_ADDR", options.listen.c_str(), 1);
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Configure(options.config);
    nvrsim::ApplySimRecordStore(options);
    if (!options.alarms.empty()) nvrsim::SetSimAlarms(options.alarms);
    if (!options.items.empty()) nvrsim::SetSimItemSeeds(options.items);
    for (const auto& v : options.values) nvrsim::SetSimValue(v.first, v.second);
    if (options.bFtpGiven) nvrsim::SetSimFtp(options.ftp);
    nvrsim::SetSimDbBackupStart(options.ftpRoot);
    // With an FTP folder the NVR takes upgrade packages there, its running firmware of the
    // build date in its version record (item 8, bytes 16 to 19).
    uint32_t firmwareDate = 0;
    for (const auto& item : options.items)
        if (item.first == kVersionItem && item.second.size() >= kVersionDateAt + 4)
            for (int i = 3; i >= 0; i--) firmwareDate = firmwareDate << 8 | item.second[kVersionDateAt + size_t(i)];
    nvrsim::SetSimUpgradeStart(options.ftpRoot, firmwareDate, kStartFirmwareVersion);
    nvrsim::SetSimShareDir(options.shareDir);
    if (!options.summaryTask.empty()) {
        if (!nvrsim::PutSimSummaryFolder(options.summaryTask, &error)) {
            fprintf(stderr, "nvrsim: %s\n", error.c_str());
            return 1;
        }
    }
    nvrsim::CSimRequestLog requestLog;
    if (!options.requestLog.empty()) {
        if (!requestLog.Open(options.requestLog)) {
            fprintf(stderr, "nvrsim: cannot write the request log '%s'\n", options.requestLog.c_str());
            return 1;
        }
        sim.SetRequestObserver([&requestLog](const nvrsim::TSimRequest& r) { requestLog.Write(r); });
    }
    // A reset through the control channel returns to the state given on the command line.
    nvrsim::CSimControl control(sim, [&sim, &options] {
        sim.Reset();
        sim.Configure(options.config);
        nvrsim::ResetSimItems();
        nvrsim::ResetSimDisks();
        nvrsim::ResetSimIpSan();
        nvrsim::ResetSimSettings();
        nvrsim::ResetSimVirtual();
        nvrsim::ResetSimFaceMonitor();
        nvrsim::ResetSimTracking();
        nvrsim::SetSimRecords(options.records);
        nvrsim::ApplySimRecordStore(options);
        nvrsim::SetSimGps(options.gps);
        nvrsim::SetSimAlarms(options.alarms);
        nvrsim::SetSimStatus(options.status);
        nvrsim::RepublishDownloadService(sim);
    });
    nvrsim::SetSimStatus(options.status);
    nvrsim::SetSimGps(options.gps);
    if (options.nControlPort > 0 && !control.Start((uint16_t)options.nControlPort)) {
        fprintf(stderr, "nvrsim: cannot listen for control on 127.0.0.1:%d\n", options.nControlPort);
        return 1;
    }
    uint16_t port = sim.Start(options.wPort);
    if (port == 0) {
        fprintf(stderr, "nvrsim: cannot listen on %s:%u\n", options.listen.c_str(), (unsigned)options.wPort);
        return 1;
    }
    if (!clip.frames.empty()) {
        // The clip's RTP senders need the media library's sockets.
        VxvSocketStartup();
        nvrsim::CSimLiveMedia::Instance().SetClip(clip.frames, clip.width, clip.height);
        if (!nvrsim::StartDownloadService(sim, inet_addr(options.listen.c_str()), std::move(clip.frames), clip.width,
                                          clip.height)) {
            fprintf(stderr, "nvrsim: no UDP port for record downloads on %s\n", options.listen.c_str());
            return 1;
        }
    }
    printf("nvrsim listening on %s:%u\n", options.listen.c_str(), (unsigned)port);
    fflush(stdout);

    for (int sig = 0; sigwait(&stop, &sig) == 0 && sig == SIGUSR1;) {
        nvrsim::NotifyAlarm(sim, 0, 4, 1, 1, (uint32_t)time(nullptr));
    }
    control.Stop();
    sim.SetRequestObserver(nullptr);
    nvrsim::StopDownloadService();
    nvrsim::CSimLiveMedia::Instance().StopAll();
    OspQuit();
    return 0;
}
