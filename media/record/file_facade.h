// The record-file functions callers use: the writer or reader is chosen by the file name's
// extension and every call is forwarded to it; the handle is the interface pointer.
#pragma once

#include "media/record/vxm_file.h"

typedef IVxmFileWriter* VXMFILEWRITER;
typedef IVxmFileReader* VXMFILEREADER;

// ".asf" (and ".zrt", the ASF body behind a ZRT head) select the ASF implementation,
// ".mp4", ".m4a" and ".aac" the MP4 one; only the first four characters from the last dot
// count, without regard to case.
u16 CreateWriterByPath(const char* path, IVxmFileWriter** writer);
u16 CreateReaderByPath(const char* path, IVxmFileReader** reader);
u16 CreateWriterByType(u32 type, IVxmFileWriter** writer);

u16 File_Open(const char* path, TZrtFileHead* head, VXMFILEWRITER* writer);
u16 VxmFile_Open(const char* path, u32 reserved, u32 param, VXMFILEWRITER* writer);
u16 File_SetASFFileProperty(const TAsfFileProperty* property, VXMFILEWRITER writer);
u16 File_SetContentProperty(const TContentDescriptionProperty* content, VXMFILEWRITER writer);
u16 File_AddStream(TStreamProperty* stream, VXMFILEWRITER writer);
u16 File_BeginWriting(VXMFILEWRITER writer);
u16 File_WriteSample(u8 stream, const u8* data, u32 size, bool key, u32 timeStamp, u16 duration, u32* fileLength,
                     VXMFILEWRITER writer);
u16 File_EndWriting(VXMFILEWRITER writer);
u16 File_Close(VXMFILEWRITER writer);
u16 File_SetMp4MdatSize(u32 size, VXMFILEWRITER writer);
u16 File_SetMp4BufferSize(u32 size, VXMFILEWRITER writer);
u16 File_AddDropFrameTime(VXMFILEWRITER writer, u32 value);
u16 File_SetMoovFreq(VXMFILEWRITER writer, u32 frequency);
u16 File_SetIndexBufSize(VXMFILEWRITER writer, u32 size);
u16 File_UpdateIndex(VXMFILEWRITER writer);
u16 File_Create_FixFile(VXMFILEWRITER* writer);
u16 File_FixFile(VXMFILEWRITER writer, const char* fileName, const char* moovName);
u16 File_Release_FixFile(VXMFILEWRITER writer);

u16 File_Create_Read(const char* path, VXMFILEREADER* reader);
u16 File_Open_Read(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead* head,
                   VXMFILEREADER reader);
u16 File_GetASFFileProPerty(TAsfFileProperty* property, VXMFILEREADER reader);
u16 File_GetStreamTotal(u16* total, VXMFILEREADER reader);
u16 File_GetStreamPropertyRelativeFieldLenth(u8 index, u16* type, u32* errorCorrectLen, u16* codecLen,
                                             VXMFILEREADER reader);
u16 File_GetStreamPropertyByIndex(u8 index, TStreamProperty* stream, VXMFILEREADER reader);
u16 File_ChooseStream(u32 value, VXMFILEREADER reader);
u16 File_GetStreamSeekInfo(u32 timeMs, void* info, VXMFILEREADER reader);
u16 File_GetLastKeyFrameTime(u32* timeMs, VXMFILEREADER reader);
u16 File_SetReloadTime(VXMFILEREADER reader, u32 timeMs);
u16 File_SetPlayRate(u16 mode, u32 factor, VXMFILEREADER reader);
u16 File_Start(u32 timeMs, VXMFILEREADER reader, bool autoPlay, bool keySeek);
u16 File_GetNextFrame(u32* state, TStreamDataPayload** frame, VXMFILEREADER reader);
u16 File_Pause(VXMFILEREADER reader);
u16 File_Resume(VXMFILEREADER reader);
u16 File_Stop(VXMFILEREADER reader);
u16 File_Close_Read(VXMFILEREADER reader);
u16 File_Release_Read(VXMFILEREADER reader);
