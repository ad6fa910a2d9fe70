// What the writer and reader interfaces share: result texts, hex dumps, codec mapping.
#include "media/record/vxm_file.h"

#include <cstdio>

#include "media/record/asf_stream.h"
#include "media/record/record_print.h"

namespace {

// The position in the table is the result code: 0 gives the "No Error" text and 18 "to file end!".
// A text inserted in the middle would shift the meaning of every code after it.
constexpr const char* kErrorTexts[] = {
    "No Error, return OK!",
    "Open the file FAILED for ASF file does not exist or the file cannot be open with \"rb\" mode!",
    "The opened file is invalid, it may not follow the ASF format, or an error occurred when parsing the file !",
    "Cannot find Object by the given index!",
    "It is a wrong index of Object!",
    "Cannot get value by the given index!",
    "The input parameter is illegal,for example pointer is NULL or parameter is not in the range!",
    "The file is only for reading!",
    "There is not enough space for write or new!",
    "Failed in newing space for pointer!",
    "Read file ERROR for the get bytes is not equal to the one that should get!",
    "Write file ERROR for the put bytes is not equal to the one that should put!",
    "Seek file ERROR !",
    "Create file ERROR !",
    "Create thread ERROR!",
    "Input pointer is NULL!",
    "there is too much stream or video stream!",
    "not supported codec format id, cannot play the asf file!",
    "to file end!",
    "There is an unknown Error!",
};

struct TVideoType {
    u32 fourcc;
    u8 mediaType;
};
// Searched from the front by fourcc. The codes are unique, so the order of the entries does not
// affect the result.
constexpr TVideoType kVideoTypes[] = {
    {FourCC('V', 'X', 'H', '1'), 31},  {FourCC('V', 'X', 'M', '2'), 33},  {FourCC('V', 'X', 'H', '3'), 34},
    {FourCC('V', 'X', 'H', '4'), 106}, {FourCC('V', 'X', 'M', '4'), 97},  {FourCC('V', 'X', 'H', '5'), 111},
    {FourCC('S', 'V', 'A', 'C'), 26},  {FourCC('M', 'J', 'P', 'G'), 107},
};
// Audio needs a second byte beside the media type; the lookup passes both back side by side.
struct TAudioType {
    u16 tag;
    u8 mediaType;
    u8 mode;
};
constexpr TAudioType kAudioTypes[] = {
    {6, 8, 5},    {7, 0, 6},     {65, 15, 9},  {68, 18, 11},    {85, 99, 4},
    {101, 9, 10}, {112, 98, 12}, {4116, 4, 7}, {0xA110, 5, 13},
};

}  // namespace

// The bound follows the table's size, so code 19 gives the last text and 20 gives null. Callers
// must test for null before they print the result.
const char* VxmFileErrorString(u16 code) { return code < std::size(kErrorTexts) ? kErrorTexts[code] : nullptr; }

// Prints 16 bytes to a row, with "--" between the eighth and the ninth. A null pointer prints just
// the closing line break.
static void DumpHex(const u8* data, u32 length) {
    for (u32 i = 0; data && i < length; ++i) {
        if (i % 16 == 8) printf("--  ");
        printf("%02X  ", data[i]);
        if (i % 16 == 15) printf("\n");
    }
    // Ends a partly filled row; after a full row, as with 16 bytes, it leaves an empty line.
    printf("\n");
}

const char* IVxmFileWriter::GetErrorString(u16 code) { return VxmFileErrorString(code); }
void IVxmFileWriter::PrintHex(const u8* data, u32 length) { DumpHex(data, length); }
const char* IVxmFileReader::GetErrorString(u16 code) { return VxmFileErrorString(code); }
void IVxmFileReader::PrintHex(const u8* data, u32 length) { DumpHex(data, length); }

// Writes one byte to out when isVideo is 1, and two when it is 0 or when any other value is
// refused, so callers should provide two. The bytes are set on failure as well: 255 marks an
// unknown type.
u16 IVxmFileReader::GetMediaTypeByCodecId(u8 isVideo, u32 codecId, u8* out) {
    if (!out) return ASF_ERR_PARAM;
    if (isVideo == 1) {
        for (const TVideoType& v : kVideoTypes)
            if (v.fourcc == codecId) {
                out[0] = v.mediaType;
                return 0;
            }
        out[0] = 255;
    } else if (isVideo == 0) {
        // The tag is widened for the comparison, so a codecId with high bits set, such as 0x10006,
        // does not match tag 6.
        for (const TAudioType& a : kAudioTypes)
            if (a.tag == codecId) {
                out[0] = a.mediaType;
                out[1] = a.mode;
                return 0;
            }
        out[0] = 255;
        // Mode 4 is also the valid mode of tag 85, so failure shows in the first byte or the
        // return value, not in the mode.
        out[1] = 4;
    } else {
        out[0] = out[1] = 255;
    }
    OspPrintf(1, 0, "the codec format ID [%d] cannot find peer media type!, in fileReader\n", codecId);
    return ASF_ERR_CODEC;
}
