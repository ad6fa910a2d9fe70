// Settings in INI-style text files and small in-place text helpers.
//
// Despite "RegKey" in their names these functions touch no registry: each works on a text
// file named by a path, or (the two ending in "2") on a file the caller has already opened.
// Section names and keys are matched without regard to ASCII case and after trimming blanks
// (space and tab); values are taken literally. Lines written end with "\r\n".
// Results typed BOOL32 are 1 for success and 0 for failure. No state is kept between calls.
#pragma once

#include <cstdio>

#include "platform/osp/osp.h"

extern "C" {

// Reads the value of `key` in `section` into `buf` (at most size - 1 characters, always
// terminated). A non-null `def` is copied into `buf` first; 1 when the key was found.
// When the file cannot be opened, returns 0 and leaves `buf` as it was.
OSP_API BOOL32 GetRegKeyString(const char* path, const char* section, const char* key, const char* def, char* buf,
                               u32 size);
// The same on a file the caller has opened for reading; moves the file's position.
OSP_API BOOL32 GetRegKeyString2(FILE* file, const char* section, const char* key, const char* def, char* buf, u32 size);

// Stores `def` in *value, then the key's value converted as decimal text when it is found.
OSP_API BOOL32 GetRegKeyInt(const char* path, const char* section, const char* key, s32 def, s32* value);
OSP_API BOOL32 GetRegKeyInt2(FILE* file, const char* section, const char* key, s32 def, s32* value);

// Writes, replaces or (value null) deletes the line "key = value" of `section`, appending the
// section when it is missing. The file must exist; it is never created. The new contents go
// to a temporary file beside it that then replaces it, so an interrupted rewrite leaves
// either the old or the new file, never a partial one.
OSP_API BOOL32 SetRegKeyString(const char* path, const char* section, const char* key, const char* value);
OSP_API BOOL32 SetRegKeyInt(const char* path, const char* section, const char* key, s32 value);
// Removes the key's line; 0 when the key is not there.
OSP_API BOOL32 DeleteRegKey(const char* path, const char* section, const char* key);

// Reads the list stored as "EntryNum" and "Entry0", "Entry1", ... of `section` into
// `buffers` (each `size` bytes). *count holds the number of buffers on entry and the number
// of entries found on return; found values fill the buffers from the first one on, and the
// buffers behind them hold `def` (when given). 0 when "EntryNum" is missing.
OSP_API BOOL32 GetRegKeyStringTable(const char* path, const char* section, const char* def, char** buffers, u32* count,
                                    u32 size);

// Removes leading and trailing blanks in place, moving the text to the start of the buffer.
OSP_API char* Trim(char* text);
// Turn ASCII letters to upper or lower case in place; other bytes stay as they are.
OSP_API char* StrUpper(char* text);
OSP_API char* StrLower(char* text);

// 1 when the six values form a valid Gregorian date and time of day (any year 0..65535).
OSP_API BOOL32 IsValidTime(u16 year, u8 month, u8 day, u8 hour, u8 minute, u8 second);

}  // extern "C"
