// The records and texts of the tracking view: the 58-byte query and monitor records, the
// result file the NVR writes for a query, the entries of a live-picture announcement and the
// shown name of a result picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"

using TITRecord = std::array<uint8_t, 58>;

// Flags of the record.
constexpr uint32_t kITFlagBase = 0x1, kITFlagQuery = 0x2, kITFlagTimeAsc = 0x4, kITFlagTimeSegment = 0x8,
                   kITFlagClarity = 0x10, kITFlagObject = 0x20, kITFlagColour = 0x40, kITFlagDirection = 0x80,
                   kITFlagSpeed = 0x200, kITFlagRegion = 0x400, kITFlagHuman = 0x800;

struct TITTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What a filled form gives; a mask counts only with its valid flag among the flags.
struct TITQueryParam {
    uint32_t flags = 0;
    TITTime start, end;
    uint32_t device = 0;
    uint32_t objectMask = 0, colourMask = 0, directionMask = 0, speedMask = 0, regionMask = 0, humanMask = 0;
};

// The record in its wire layout: little-endian, the end year unaligned at byte 11, byte 54
// all ones.
TITRecord ITPackRecord(const TITQueryParam& p);
// The record that stops the monitoring of a camera: only its device number.
TITRecord ITStopRecord(uint32_t device);
// The plate text beside a query: at most 19 characters, zero-filled to 20 bytes.
std::array<uint32_t, 5> ITPlateField(const std::string& text);

// A result file read against the NVR's share base ("\\" + address): the UNC paths of its
// pictures in file order. Lines end with a line feed; a last line without one is read too;
// lines of 256 bytes or more are skipped; `invalid` receives the lines of no known kind.
std::vector<std::string> ITParseResultText(const std::string& base, const std::string& text,
                                           std::vector<std::string>* invalid = nullptr);

// One entry of a live-picture announcement: "file#kind#plate#colour".
struct TITMonitorEntry {
    std::string file;
    int kind = 0;  // 1 person, 2 vehicle
    bool hasPlate = false;
    std::string plate;
    uint32_t colour = 0;
};
constexpr size_t kITMonitorFolder = 512, kITMonitorEntry = 1024, kITMonitorEntries = 5;
constexpr size_t kITMonitorBody = kITMonitorFolder + kITMonitorEntries * kITMonitorEntry;
bool ITParseMonitorEntry(const char* text, size_t size, TITMonitorEntry* out);
// The string number of a vehicle's colour code.
CTextNo ITColourText(uint32_t code);

// The shown name of a result picture: the date and time of a "number_text_seconds.jpg" name
// in local time, any other file name as it is.
std::string ITImageName(const std::string& path);
// The leading record key of a result picture's file name; false for a name of another form.
bool ITImageKey(const std::string& path, uint32_t* key);
