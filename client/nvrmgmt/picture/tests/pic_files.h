// Picture files for the picture window tests, written by ffmpeg: one colour over the whole
// picture, in JPEG.
#pragma once

#include <cstdlib>
#include <string>

namespace pictest {

inline bool WriteJpeg(const std::string& path, int width, int height, const char* colour) {
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i color=" + std::string(colour) +
                            ":s=" + std::to_string(width) + "x" + std::to_string(height) + " -frames:v 1 '" + path +
                            "'";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace pictest
