// The writer and reader interfaces every record-file container implements, in their fixed
// virtual order. An operation a container lacks returns 0 and does nothing.
#pragma once

#include "media/record/record_types.h"

// Callers reach an implementation through its place in the virtual table. Adding, removing or
// moving a method shifts the places after it, so callers and containers must then be rebuilt
// together. The pure methods are the ones a container has to supply.
class IVxmFileWriter {
public:
    // Virtual, so that deleting through the interface runs the container's own destructor.
    virtual ~IVxmFileWriter() = default;
    virtual u16 Open(const char* path, TZrtFileHead* head, u32 param) = 0;
    virtual u16 AddStream(TStreamProperty* stream) = 0;
    // With this default a result of 0 does not show that the size was applied; the same goes for
    // the other optional setters.
    virtual u16 SetMp4MdatSize(u32) { return 0; }
    virtual u16 BeginWriting() = 0;
    virtual u16 WriteSample(u8 streamNumber, const u8* data, u32 size, bool key, u32 timeStamp, u16 duration,
                            u32* fileLength) = 0;
    virtual u16 EndWriting() = 0;
    virtual u16 Close() = 0;
    virtual u16 SetASFFileProperty(const TAsfFileProperty*) { return 0; }
    virtual u16 SetContentProperty(const TContentDescriptionProperty*) { return 0; }
    virtual u16 SetAsfParam(u32) { return 0; }
    virtual u16 SetPrintLevel(u32) { return 0; }
    // The default looks the code up in the shared table and gives null beyond it. A container with
    // codes of its own has to override this.
    virtual const char* GetErrorString(u16 code);
    virtual void PrintHex(const u8* data, u32 length);
    virtual u16 DumpFile() { return 0; }
    virtual u16 AddDropFrameTime(u32) { return 0; }
    virtual u16 SetMoovFreq(u32) { return 0; }
    virtual u16 SetIndexBufSize(u32) { return 0; }
    virtual u16 SetMp4BufferSize(u32) { return 0; }
    virtual u16 UpdateIndex() { return 0; }
    virtual u16 FixFile(const char*, const char*) { return 0; }
};

// The same rule on the virtual order holds here. The optional getters differ in how they refuse:
// some return 0 and leave the output untouched, others return ASF_ERR_NO_VALUE.
class IVxmFileReader {
public:
    virtual ~IVxmFileReader() = default;
    virtual u16 Open(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead* head) = 0;
    // Takes the context before the callback, the reverse of the order in Open.
    virtual u16 SetFrameCallBack(uintptr_t context, VxmFrameCallBack callback) = 0;
    virtual u16 GetASFFileProperty(TAsfFileProperty* property) = 0;
    virtual u16 GetStreamTotal(u16* total) = 0;
    virtual u16 GetStreamPropertyRelativeFieldLenth(u8 index, u16* type, u32* errorCorrectLen, u16* codecLen) = 0;
    virtual u16 GetStreamPropertyByIndex(u8 index, TStreamProperty* stream) = 0;
    virtual u16 GetStreamSeekInfo(u32, void*) { return 0; }
    virtual u16 ChooseStream(u32) { return 0; }
    virtual u16 SetPlayRate(u16 mode, u32 factor) = 0;
    virtual u16 Start(u32 timeMs, bool autoPlay, bool keySeek) = 0;
    virtual u16 GetNextFrame(u32* state, TStreamDataPayload** frame) = 0;
    virtual u16 Pause() = 0;
    virtual u16 Resume() = 0;
    virtual u16 Stop() = 0;
    virtual u16 Close() = 0;
    virtual u16 SetReloadTime(u32) { return 0; }
    // The default reports success without writing the count, so the caller should initialise it
    // first.
    virtual u16 GetHeaderObjectCount(u32*) { return 0; }
    // Holds a place in the virtual order; removing it would move every method declared below.
    virtual u16 ReservedA(u32) { return 0; }
    virtual u16 ReservedB(u32, u32) { return 0; }
    // An error rather than 0, so that the caller does not take its unwritten variable for a value.
    virtual u16 GetErrorCorrectionType(u16*) { return ASF_ERR_NO_VALUE; }
    virtual u16 GetErrorCorrectionDataLen(u32*) { return ASF_ERR_NO_VALUE; }
    virtual u16 GetErrorCorrectionData(u8*, u32) { return ASF_ERR_NO_VALUE; }
    virtual u16 SetPrintLevel(u32) { return 0; }
    virtual u16 DumpTOC() { return 0; }
    virtual const char* GetErrorString(u16 code);
    virtual void PrintHex(const u8* data, u32 length);
    virtual u16 GetMediaTypeByCodecId(u8 isVideo, u32 codecId, u8* out);
    virtual u16 GetContentDescriptionLength(u16*, u16*, u16*, u16*) { return ASF_ERR_NO_VALUE; }
    virtual u16 GetContentDescription(TContentDescriptionProperty*) { return ASF_ERR_NO_VALUE; }
    // Returns 0 without storing a time when not overridden; preset the variable to tell the two
    // cases apart.
    virtual u16 GetLastKeyFrameTime(u32*) { return 0; }
};

// The text of a result code of the ASF containers (codes 0 to 19), else null.
const char* VxmFileErrorString(u16 code);
