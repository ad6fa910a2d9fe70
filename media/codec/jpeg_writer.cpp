/*
 * Turns the picture into RGB in a temporary copy, then feeds libjpeg one scanline at a time into
 * the opened file. It returns 0 for bad arguments or a file that cannot be opened.
 */
#include "media/codec/jpeg_writer.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

int32_t SaveBgrAsJpeg(const uint8_t* pbyBgr, int32_t nWidth, int32_t nHeight, const char* pszPath) {
    if (!pbyBgr || !pszPath || nWidth <= 0 || nHeight <= 0) return 0;
    // Rows are packed without padding: a width of 5 gives 15 bytes, not 16.
    const size_t row = size_t(nWidth) * 3;
    std::vector<uint8_t> rgb(row * size_t(nHeight));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = pbyBgr[i + 2];
        rgb[i + 1] = pbyBgr[i + 1];
        rgb[i + 2] = pbyBgr[i];
    }
    FILE* f = std::fopen(pszPath, "wb");
    if (!f) return 0;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(nWidth);
    cinfo.image_height = JDIMENSION(nHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and overwrite the quality tables, so this call
    // stands between those two settings.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The picture is stored bottom row first: the top scanline is its last row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = rgb.data() + row * (size_t(nHeight) - 1 - cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    return 1;
}
