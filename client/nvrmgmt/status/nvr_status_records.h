// The records of the NVR status window: the 42-byte status, the P2P registration record,
// the release label of a software version text (labels from a table file), the QR-code
// bitmap as the NVR sends it, and the placement of a picture in its control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

struct TImageInfo;

constexpr size_t kNvrStatusLen = 42, kP2PStatusLen = 326, kDeviceBlockLen = 52, kHardVerLen = 16;

struct TNvrStatus {
    uint8_t cpu = 0, ram = 0, internet = 0, disk = 0;
    std::string version;  // software version text
    uint32_t webVersion = 0;
    std::string serial;
};
// False (and nothing read) when the record is shorter than 42 bytes.
bool ParseNvrStatus(const uint8_t* rec, size_t len, TNvrStatus* out);

struct TP2PStatus {
    bool enabled = false, online = false;
    std::string qrPath, iceId;
};
bool ParseP2PStatus(const uint8_t* rec, size_t len, TP2PStatus* out);

// The release label table: "KEY<TAB>LABEL" lines, "#" comments; the first key (in the
// order the status window tries them) found in the lower-cased version text decides.
struct TReleaseLabels {
    std::vector<std::pair<std::string, std::string>> rows;
};
TReleaseLabels ParseReleaseLabels(const std::string& text);
// The program's table ("nvrstatus_labels.tsv" in the skin folder), read once.
const TReleaseLabels& ReleaseLabelTable();
// The four fixed model names some NVRs go by ("nvrstatus_models.tsv": code, name), read once;
// the name of a code 8656 to 8659 ("" for other codes and codes the table lacks).
constexpr uint32_t kFixedModelFirst = 8656, kFixedModelLast = 8659;
const TReleaseLabels& FixedModelTable();
std::string FixedModelName(const TReleaseLabels& table, uint32_t code);
// The label of a version text: the key's label, with " (i)" when the third dot-separated
// field is "10"; "V1.0" for the newer keys on NVRs of set E; the text itself without a key.
std::string ReleaseLabel(const TReleaseLabels& table, const std::string& version, bool setE);

// A BMP file image: "BM", the pixel offset and file size inside the image, a 40-byte (or
// longer) information header, 1, 4, 8, 24 or 32 bits per pixel without compression, the
// rows inside the pixel bytes. False for anything else; nothing is read outside `len`.
bool DecodeNvrBmp(const uint8_t* data, size_t len, TImageInfo* out);
// The rectangle a bw x bh picture takes in a control rectangle, whole and centred.
RECT FitPicture(int bw, int bh, const RECT& control);
