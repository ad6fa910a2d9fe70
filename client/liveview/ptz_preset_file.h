// The preset files of the preset window: one profile file per camera in the preset folder,
// named by the camera key, with the saved presets 1..12 and the picture of each. The
// pictures named in a file are only deleted or loaded when they lie inside the preset
// folder: the file is outside input (it can be edited or copied in) and must not make the
// client delete or read anything else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0x15000000 + instance x 65536 + device x 256 + channel.
int32_t PtzCameraKey(uint8_t ins, uint8_t dev, uint8_t chn);
// The camera's preset file: the folder, then "<key>.ini".
std::string PtzPresetFilePath(const std::string& folder, int32_t key);

class CPtzPresetFile {
public:
    CPtzPresetFile(std::string folder, std::string file) : m_strFolder(std::move(folder)), m_strFile(std::move(file)) {}

    // The "Preset" list (at most 12 numbers, in file order); empty for "0" or none.
    std::vector<int> Presets() const;
    // The picture of preset n, when the file names one inside the preset folder.
    std::string PicturePath(int n) const;
    // Stores the picture of preset n; a picture stored before for n is deleted.
    void WriteEntry(int32_t key, int n, const std::string& picture);
    // Removes preset n, its picture and its section.
    void DeleteEntry(int n);

    // Whether `path` is a file inside the preset folder (after resolving "..", links).
    bool InsideFolder(const std::string& path) const;

private:
    std::string Get(const char* section, const char* key, const char* dflt) const;
    void Put(const char* section, const char* key, const char* value);
    void WriteList(const std::vector<int>& list);

    std::string m_strFolder;
    std::string m_strFile;
};
