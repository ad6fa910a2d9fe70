// The process-wide debug dumps of the codec wrappers: compressed video frames, decoded
// pictures and the audio conversion. Every dump file lives in one private dump folder; a
// name given on the shell's command line keeps only its last component there.
#pragma once

#include <cstdint>
#include <string>

// The dump folder (default: "decoder_dumps" in the program's data folder). Tests point it
// at a folder of their own.
void DecSetDumpDir(const char* pszDir);
std::string DecDumpDir();
// The path inside the dump folder for a name as typed (its folder part, a drive letter and
// "." or ".." are not kept); empty when nothing usable is left.
std::string DecDumpPath(const char* pszName);

// Called by the video codec wrapper for each compressed frame (while its raw-dump gate is
// 1) and each decoded picture.
void VxvDumpRawFrame(const uint8_t* pbyData, int32_t nLen);
void VxvDumpDecodedPicture(const uint8_t* pbyPic, int32_t nLen);
// Whether decoded pictures are being dumped (the codec then makes a contiguous copy for it).
bool VxvDumpingDecodedPictures();
// Called by the audio codec wrapper around each conversion (at debug level 20 only).
void VxvDumpAudioConvert(const uint8_t* pbySrc, int32_t nSrcLen, const uint8_t* pbyPcm, int32_t nPcmLen);

// Shell commands.
void rpset(int32_t nCount, const char* pszBasePath);
void rpopen();
void rpclose();
void rdopen(int32_t nCount);
void rdclose();
void savebit(int32_t nCount);
void setmix(int32_t nValue);
int32_t VxvMixValue();
