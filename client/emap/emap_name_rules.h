// The rules of the names that the e-map's dialogs take for maps and areas.
#pragma once

#include <cstddef>
#include <string>

// Map names are cut to 80 characters, area names to 32.
constexpr size_t EMAP_MAP_NAME_CHARS = 80, EMAP_AREA_NAME_CHARS = 32;

// The typed name cut to `maxChars` characters (UTF-8 sequences are kept whole) with the
// characters that no file name may hold (" * / : < > ? \ |) taken out.
std::string CleanEMapEntryName(const std::string& typed, size_t maxChars);
// The number of characters of a UTF-8 text.
size_t EMapNameChars(const std::string& text);
