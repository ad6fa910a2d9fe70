/*
 * Forwards a flat set of record-file functions to a writer or reader object picked by the path's
 * extension. File_Open and VxmFile_Open create and open a writer in one step, and File_Close
 * destroys it. A reader is created by File_Create_Read, opened separately by File_Open_Read and
 * destroyed by File_Release_Read. The functions check the handle first, answer a missing one with
 * an error code, and otherwise return what the object returns. No state is kept here, because the
 * handle is the object itself.
 */
#include "media/record/file_facade.h"

#include <strings.h>

#include <cstring>

#include "media/record/asf_file_reader.h"
#include "media/record/asf_file_writer.h"
#include "media/record/mp4_file_reader.h"
#include "media/record/mp4_file_writer.h"
#include "media/record/record_debug.h"
#include "media/record/record_print.h"

namespace {

// Code for a missing argument in REQUIRE and the open functions. File_ChooseStream and
// File_GetStreamSeekInfo answer 10 instead.
constexpr u16 kMissing = 11;

// Zrt and Asf lead to the same classes. They are told apart because OpenWriter passes a head on
// for Zrt alone.
enum class EKind { None, Asf, Zrt, Mp4 };

EKind KindOfPath(const char* path) {
    if (!path) return EKind::None;
    // Four characters hold no more than a bare extension such as ".asf", so a name has to come
    // before it: "a.asf" passes.
    if (strlen(path) <= 4) {
        VXMFILE_PRINT("path is error too short: %s\n", path);
        return EKind::None;
    }
    // The last dot of the whole path counts, directories included: "/rec.d/clip" is judged by
    // ".d/clip" and gets no kind.
    const char* dot = strrchr(path, '.');
    if (!dot) {
        VXMFILE_PRINT("path is error no dot: %s\n", path);
        return EKind::None;
    }
    // Comparing four characters accepts longer endings, for example "a.asf_1". With a shorter
    // ending the comparison stops at the terminator.
    if (strncasecmp(dot, ".asf", 4) == 0) return EKind::Asf;
    if (strncasecmp(dot, ".zrt", 4) == 0) return EKind::Zrt;
    if (strncasecmp(dot, ".mp4", 4) == 0 || strncasecmp(dot, ".m4a", 4) == 0 || strncasecmp(dot, ".aac", 4) == 0)
        return EKind::Mp4;
    return EKind::None;
}

}  // namespace

// The result is cleared before the path is judged, so an unknown kind leaves the caller with null.
// On success the caller owns the new object.
u16 CreateWriterByPath(const char* path, IVxmFileWriter** writer) {
    if (!writer) return VXMFILE_ERR_NO_IMPLEMENTATION;
    *writer = nullptr;
    if (path && RecordSwitches().layerDebug) OspPrintf(1, 0, "IVxmFileWriter CreateNew from path: %s\n", path);
    switch (KindOfPath(path)) {
        case EKind::Asf:
        case EKind::Zrt: *writer = new CVxvASFFileWriter(); return 0;
        case EKind::Mp4: *writer = new CVxmMp4FileWriter(); return 0;
        default: return VXMFILE_ERR_NO_IMPLEMENTATION;
    }
}

u16 CreateReaderByPath(const char* path, IVxmFileReader** reader) {
    if (!reader) return VXMFILE_ERR_NO_IMPLEMENTATION;
    *reader = nullptr;
    if (path && RecordSwitches().layerDebug) OspPrintf(1, 0, "IVxmFileReader CreateNew from path: %s\n", path);
    switch (KindOfPath(path)) {
        case EKind::Asf:
        case EKind::Zrt: *reader = new CVxvASFFileReader(); return 0;
        case EKind::Mp4: *reader = new CVxmMp4FileReader(); return 0;
        default: return VXMFILE_ERR_NO_IMPLEMENTATION;
    }
}

// Picks by number where no path is at hand: 0 is ASF, 1 is MP4. The casts give the branches of the
// conditional a common pointer type.
u16 CreateWriterByType(u32 type, IVxmFileWriter** writer) {
    if (!writer) return VXMFILE_ERR_NO_IMPLEMENTATION;
    *writer = type == 0   ? static_cast<IVxmFileWriter*>(new CVxvASFFileWriter())
              : type == 1 ? static_cast<IVxmFileWriter*>(new CVxmMp4FileWriter())
                          : nullptr;
    return *writer ? 0 : VXMFILE_ERR_NO_IMPLEMENTATION;
}

// Creates and opens in one go. If opening fails, the object is closed and deleted and *writer is
// null, so the caller has nothing to release and just gets the code.
static u16 OpenWriter(const char* path, TZrtFileHead* head, u32 param, VXMFILEWRITER* writer) {
    if (!writer) return kMissing;
    IVxmFileWriter* w = nullptr;
    const u16 rc = CreateWriterByPath(path, &w);
    *writer = w;
    if (rc) return rc;
    // A ".zrt" recording gets its head before the ASF body; other files are plain.
    const u16 opened = w->Open(path, KindOfPath(path) == EKind::Zrt ? head : nullptr, param);
    if (opened) {
        w->Close();
        delete w;
        *writer = nullptr;
    }
    return opened;
}

u16 File_Open(const char* path, TZrtFileHead* head, VXMFILEWRITER* writer) {
    if (!path || !writer) {
        VXMFILE_PRINT("File_Open error\n");
        return kMissing;
    }
    return OpenWriter(path, head, 0, writer);
}

// The unnamed second parameter is ignored. A ".zrt" path opened this way reaches the writer with a
// null head.
u16 VxmFile_Open(const char* path, u32, u32 param, VXMFILEWRITER* writer) {
    if (!path || !writer) {
        VXMFILE_PRINT("VxmFile_Open error\n");
        return kMissing;
    }
    return OpenWriter(path, nullptr, param, writer);
}

// Returns from the function that uses it. The do-while makes it one statement that takes a
// semicolon, so it also works under an if without braces.
#define REQUIRE(cond, text)      \
    do {                         \
        if (!(cond)) {           \
            VXMFILE_PRINT(text); \
            return kMissing;     \
        }                        \
    } while (0)

u16 File_SetASFFileProperty(const TAsfFileProperty* property, VXMFILEWRITER w) {
    REQUIRE(property && w, "File_SetASFFileProperty  error\n");
    return w->SetASFFileProperty(property);
}

u16 File_SetContentProperty(const TContentDescriptionProperty* content, VXMFILEWRITER w) {
    REQUIRE(content && w, "File_SetContentProperty error\n");
    return w->SetContentProperty(content);
}

u16 File_AddStream(TStreamProperty* stream, VXMFILEWRITER w) {
    REQUIRE(stream && w, "File_AddStream error\n");
    return w->AddStream(stream);
}

u16 File_BeginWriting(VXMFILEWRITER w) {
    REQUIRE(w, " File_BeginWriting error\n");
    return w->BeginWriting();
}

// An empty sample is answered with ASF_ERR_PARAM, not with the code for a missing handle.
// fileLength goes on unchecked.
u16 File_WriteSample(u8 stream, const u8* data, u32 size, bool key, u32 timeStamp, u16 duration, u32* fileLength,
                     VXMFILEWRITER w) {
    REQUIRE(w, "File_WriteSample error\n");
    if (!data || size == 0) {
        VXMFILE_PRINT("File_WriteSample Data size is 0!\n");
        return ASF_ERR_PARAM;
    }
    return w->WriteSample(stream, data, size, key, timeStamp, duration, fileLength);
}

u16 File_EndWriting(VXMFILEWRITER w) {
    REQUIRE(w, "File_EndWriting error\n");
    return w->EndWriting();
}

// The handle is dead afterwards even when the returned code reports an error, because the delete
// does not depend on it.
u16 File_Close(VXMFILEWRITER w) {
    REQUIRE(w, "File_Close error\n");
    const u16 rc = w->Close();
    delete w;
    return rc;
}

// The new reader has no file yet: File_Open_Read opens one. If path is null, *reader is left
// untouched.
u16 File_Create_Read(const char* path, VXMFILEREADER* reader) {
    REQUIRE(path && reader, " File_Create_Read error\n");
    return CreateReaderByPath(path, reader);
}

// callback and head are passed on unchecked, so it is up to the reader whether they may be null.
u16 File_Open_Read(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead* head,
                   VXMFILEREADER r) {
    REQUIRE(path && r, "File_Open_Read error\n");
    return r->Open(path, callback, context, head);
}

u16 File_GetASFFileProPerty(TAsfFileProperty* property, VXMFILEREADER r) {
    REQUIRE(property && r, "File_GetASFFileProPerty error\n");
    return r->GetASFFileProperty(property);
}

u16 File_GetStreamTotal(u16* total, VXMFILEREADER r) {
    REQUIRE(total && r, "File_GetStreamTotal error\n");
    return r->GetStreamTotal(total);
}

u16 File_GetStreamPropertyRelativeFieldLenth(u8 index, u16* type, u32* errorCorrectLen, u16* codecLen,
                                             VXMFILEREADER r) {
    REQUIRE(type && errorCorrectLen && codecLen && r, "File_GetStreamPropertyRelativeFieldLenth  error\n");
    return r->GetStreamPropertyRelativeFieldLenth(index, type, errorCorrectLen, codecLen);
}

u16 File_GetStreamPropertyByIndex(u8 index, TStreamProperty* stream, VXMFILEREADER r) {
    REQUIRE(stream && r, " File_GetStreamPropertyByIndex error\n");
    return r->GetStreamPropertyByIndex(index, stream);
}

u16 File_ChooseStream(u32 value, VXMFILEREADER r) {
    if (!r) {
        VXMFILE_PRINT(" File_SetStreamNumber error\n");
        return 10;
    }
    return r->ChooseStream(value);
}

u16 File_GetStreamSeekInfo(u32 timeMs, void* info, VXMFILEREADER r) {
    if (!info || !r) {
        VXMFILE_PRINT(" File_GetStreamSeekInfo error\n");
        return 10;
    }
    return r->GetStreamSeekInfo(timeMs, info);
}

u16 File_GetLastKeyFrameTime(u32* timeMs, VXMFILEREADER r) {
    REQUIRE(timeMs && r, "File_GetLastKeyFrameTime error\n");
    return r->GetLastKeyFrameTime(timeMs);
}

u16 File_SetReloadTime(VXMFILEREADER r, u32 timeMs) {
    REQUIRE(r, " File_SetReloadTime error\n");
    return r->SetReloadTime(timeMs);
}

// The MP4 reader returns the mode it applied, so a nonzero result is not necessarily an error.
u16 File_SetPlayRate(u16 mode, u32 factor, VXMFILEREADER r) {
    REQUIRE(r, "File_SetPlayRate error\n");
    return r->SetPlayRate(mode, factor);
}

// With the MP4 reader, autoPlay chooses between frames pushed to the callback and frames fetched
// with File_GetNextFrame.
u16 File_Start(u32 timeMs, VXMFILEREADER r, bool autoPlay, bool keySeek) {
    REQUIRE(r, "File_Start error\n");
    return r->Start(timeMs, autoPlay, keySeek);
}

u16 File_GetNextFrame(u32* state, TStreamDataPayload** frame, VXMFILEREADER r) {
    REQUIRE(state && frame && r, " File_GetNextFrame error\n");
    return r->GetNextFrame(state, frame);
}

u16 File_Pause(VXMFILEREADER r) {
    REQUIRE(r, "File_Pause error\n");
    return r->Pause();
}

u16 File_Resume(VXMFILEREADER r) {
    REQUIRE(r, "File_Resume error\n");
    return r->Resume();
}

u16 File_Stop(VXMFILEREADER r) {
    REQUIRE(r, "File_Stop error\n");
    return r->Stop();
}

// Leaves the reader object alive, so the handle still has to go to File_Release_Read.
u16 File_Close_Read(VXMFILEREADER r) {
    REQUIRE(r, " File_Close_Read error\n");
    return r->Close();
}

u16 File_Release_Read(VXMFILEREADER r) {
    REQUIRE(r, " File_Release_Read error\n");
    const u16 rc = r->Close();
    delete r;
    return rc;
}

u16 File_SetMp4MdatSize(u32 size, VXMFILEWRITER w) {
    REQUIRE(w, "File_SetMp4MdatSize error\n");
    return w->SetMp4MdatSize(size);
}

u16 File_SetMp4BufferSize(u32 size, VXMFILEWRITER w) {
    REQUIRE(w, "File_SetMp4BufferSize error\n");
    return w->SetMp4BufferSize(size);
}

u16 File_AddDropFrameTime(VXMFILEWRITER w, u32 value) {
    REQUIRE(w, "File_AddDropFrameTime error\n");
    return w->AddDropFrameTime(value);
}

u16 File_SetMoovFreq(VXMFILEWRITER w, u32 frequency) {
    REQUIRE(w, "File_SetMoovFreq error\n");
    return w->SetMoovFreq(frequency);
}

u16 File_SetIndexBufSize(VXMFILEWRITER w, u32 size) {
    REQUIRE(w, "File_SetIndexBufSize error\n");
    return w->SetIndexBufSize(size);
}

u16 File_UpdateIndex(VXMFILEWRITER w) {
    REQUIRE(w, "File_UpdateIndex error\n");
    return w->UpdateIndex();
}

// A repair needs the MP4 writer without an opened file, so it is made by type. The handle goes to
// File_FixFile and finally to File_Release_FixFile, which deletes it.
u16 File_Create_FixFile(VXMFILEWRITER* w) {
    REQUIRE(w, "File_Create_FixFile error\n");
    return CreateWriterByType(1, w);
}

u16 File_FixFile(VXMFILEWRITER w, const char* fileName, const char* moovName) {
    REQUIRE(w && fileName && moovName, "File_FixFile error !\n");
    return w->FixFile(fileName, moovName);
}

u16 File_Release_FixFile(VXMFILEWRITER w) {
    REQUIRE(w, " File_Release_FixFile!\n");
    const u16 rc = w->Close();
    delete w;
    return rc;
}
