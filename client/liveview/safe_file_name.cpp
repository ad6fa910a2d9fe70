/*
 * Replaces control and forbidden characters one for one, keeping the name's length.
 */
#include "client/liveview/safe_file_name.h"

#include <cstring>

std::string SafeFileNamePart(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if ((unsigned char)c < 0x20 || std::strchr("\\/:*?\"<>|", c)) c = '_';
    return out;
}
