// Codec handlers of the MP4 writer: how a frame becomes one sample, and the sample entry
// with its configuration box. Byte-stream video (start-code separated units) is stored as
// units with 4-byte length prefixes; other frames are stored unchanged.
#pragma once

#include <memory>
#include <vector>

#include "media/record/mp4_box.h"
#include "media/record/record_types.h"

class IWriteTypeHandler {
public:
    virtual ~IWriteTypeHandler() = default;
    virtual const char* GetHandlerType() const = 0;
    virtual bool IsVideo() const = 0;
    virtual bool IsAudio() const { return !IsVideo(); }
    virtual void WriteSampleEntry(CBoxWriter& stsd, u32 trackPosition, u16 dataReference, u32 timeScale) = 0;
    virtual u32 GetDefaultRate() const { return IsVideo() ? 30 : 50; }
    virtual u32 GetTimeScale() const = 0;
    virtual u32 GetWidth() const { return 0; }
    virtual u32 GetHeight() const { return 0; }
    // 100 ns units.
    virtual s64 GetDefaultDuration() const { return 10000000 / GetDefaultRate(); }
    // Appends the sample's bytes to out; 0 or an error (22: no unit in a byte-stream frame).
    virtual u16 WriteSample(const u8* data, u32 size, std::vector<u8>& out) = 0;
};

// The handler for a stream, or null when no handler takes it.
std::unique_ptr<IWriteTypeHandler> MakeWriteHandler(const TStreamProperty& stream);

// The units of an Annex B buffer: (offset, length) after each start code.
std::vector<std::pair<size_t, size_t>> FindStartCodeUnits(const u8* data, size_t size);
