#include "media/transport/medianet_types.h"

bool MediaTypeIsAudio(u8 t)
{
    switch (t) {
    case 0: case 4: case 5: case 8: case 9: case 15: case 18: case 98: case 99: case 102: case 104:
    case 108: case 109: case 112: case 113: case 114: case 115:
        return true;
    default:
        return false;
    }
}

bool MediaTypeIsVideo(u8 t)
{
    switch (t) {
    case 26: case 31: case 33: case 34: case 97: case 101: case 106: case 107: case 111:
        return true;
    default:
        return false;
    }
}
