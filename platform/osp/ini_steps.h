// The three file steps behind the settings helpers: find a section, find (and read, replace,
// insert or delete) a key line in it, and rewrite the tail of the file behind a change.
// All work on an open file and return a file position, or -1.
#pragma once

#include <cstdint>
#include <cstdio>

namespace osp::ini {

// Longest section name or key that is compared; longer names in a file match nothing.
inline constexpr size_t kMaxNameLen = 50;
// Lines are read in pieces of at most this size minus one characters.
inline constexpr size_t kLineBufSize = 1024;

// Copies at most size - 1 characters of `text` into `out` and terminates it.
void CopyTruncated(char* out, uint32_t size, const char* text);

// Returns the position just after the header line of `section` (the first match from the top
// of the file). When there is none and `create` is set, appends "\r\n[section]\r\n" and
// returns the new end of the file.
long FindIniSection(FILE* file, const char* section, bool create);

// Looks for `key` in the section that starts at `sectionPos`.
// Read mode (`write` false): copies the trimmed value into `out` (at most size - 1
// characters, terminated) and returns the position after the key line.
// Write mode: replaces the key line by "key = value\r\n", removes it when `value` is null,
// or inserts a new line (directly under the header when another section follows, else at
// the end of the file); returns the new end of the file. The file is not shortened.
long FindIniKey(FILE* file, const char* key, const char* value, char* out, long sectionPos, uint32_t size, bool write);

// Writes the line "key = value\r\n" (when `value` is not null) at `writePos`, followed by the
// file's contents from `restPos` to its end; returns the position after what was written.
long RewriteIniTail(FILE* file, long writePos, long restPos, const char* key, const char* value);

}  // namespace osp::ini
