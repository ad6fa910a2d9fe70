// Printing of the encoder library under its own process-wide trace level (enclogon).
#pragma once

#include <atomic>
#include <cstdint>

// 0 = off; 1 audio traces, 2 capture start and stop, 9 every tenth buffer, 20 capture and
// coding dumps, 110 every sent frame. A trace of a level prints only at exactly that level.
extern std::atomic<int32_t> g_nEncLogLevel;  // set by the shell, read by every thread

inline bool EncTraceOn(int32_t nLevel) { return g_nEncLogLevel == nLevel; }

// Prints when the trace level is nLevel; nLevel 0 always prints.
void EncPrintf(int32_t nLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends bytes to one of the level-20 dump files ("audioprim", "audiocap", "audioenc"):
// the data to <name>.dat and its length as a line to <name>.txt, in the dump folder. The
// files are shared by all encoders and stay open once opened.
void EncDumpAppend(const char* pchName, const void* pData, uint32_t dwLen);

// Folder of the dump files: the current directory unless set (tests set their own).
void EncSetDumpFolder(const char* pchFolder);

// Shell switches of the encoder: preview drawing (preopen, initially 1), video encoding
// (encopen, initially 1) and the frame type (setftype: 3, 5 or 7, initially 7).
extern int32_t g_nEncPreviewOn;
extern int32_t g_nEncVideoEncOn;
extern int32_t g_nEncFrameType;
