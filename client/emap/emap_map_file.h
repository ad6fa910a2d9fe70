// The data file of a picture map (".vxml": a 10240-byte head of index entries, a text item,
// the picture and the point items) and its companion ".ini" that mirrors the index and
// holds the points as text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "client/emap/emap_records.h"

constexpr int32_t EMAP_FILE_HEAD_SIZE = 10240;
constexpr int32_t EMAP_FILE_TEXT_POS = 8192;
constexpr int32_t EMAP_FILE_INDEX_POS = 128;
constexpr int32_t EMAP_FILE_FIRST_POINT_ENTRY = 10;
constexpr int32_t EMAP_FILE_ITEM_TEXT = 1;
constexpr int32_t EMAP_FILE_ITEM_PICTURE = 2;
constexpr int32_t EMAP_FILE_ITEM_POINT = 3;

using TEMapPointList = std::map<uint32_t, TEMapCameraInfoEx>;

// Results of writing a data file.
enum EEMapFileResult : int {
    EMAP_FILE_OK = 1,
    EMAP_FILE_FAILED = 0,        // the file could not be created or written
    EMAP_FILE_NOT_PICTURE = -1,  // the picture source is not an accepted picture file
    EMAP_FILE_TOO_MANY = -2,     // more points than the head has entries for
};

// The companion ".ini" of a data file named "*.vxml"; empty for any other name.
std::string CompanionIniPath(const std::string& dataFile);

bool CheckPictureSignature(const uint8_t* b, size_t n);
bool IsPictureFile(const std::string& path);

// Creates the data file of the record's data file path from its text and picture. A
// picture source that is not a picture leaves an existing data file as it was.
int WriteMapDataFile(const TEMapAddInfo& info);
// Rewrites the point items of the map after the picture, with their alarm state 0.
int WriteMapPoints(const std::string& dataFile, const TEMapPointList& points, uint8_t mapId);
// Reads the points of the companion INI file; a point is stored when accept(key) says so.
int ReadMapPoints(const std::string& dataFile, uint8_t mapId, uint8_t topMapId,
                  const std::function<bool(uint32_t key)>& accept, TEMapPointList& points);
// The bytes of the picture item; false when the head or the entry is damaged.
bool ReadPictureItem(const std::string& dataFile, std::string* bytes);
// The same checks on a data file's bytes in memory.
bool ParsePictureItem(const std::string& fileBytes, std::string* bytes);

// The 824 bytes of a point item, and back.
void StorePointRecord(const TEMapCameraInfoEx& point, uint8_t* out);
void LoadPointRecord(const uint8_t* in, TEMapCameraInfoEx* point);
void StoreIndexEntry(const TEMapFileIndex& entry, uint8_t* out);
void LoadIndexEntry(const uint8_t* in, TEMapFileIndex* entry);

// Creates the folder of a path (up to its last separator) when it is missing.
bool EnsureFolderOfPath(const std::string& path);
