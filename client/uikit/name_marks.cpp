#include "client/uikit/name_marks.h"

#include <cstring>

namespace {

const char* const kRefusedMarks[] = {
    "\xA3\xAC", "\xA1\xA3", "\xA3\xA1", "\xA1\xAD", "\xA1\xAA", "\xA3\xA4", "\xA3\xA8", "\xA3\xA9",
    "\xA1\xA2", "\xA3\xBF", "\xA3\xBA", "\xA3\xBB", "\xA1\xB0", "\xA1\xB1", "\xA3\xA6", "\xA1\xAB",
    "\xA3\xA5", "\xA1\xC1", "\xA3\xC0", "\xA3\xA3", "\xA3\xAB", "\xA3\xAD", "\xA3\xBD", "\xA3\xBC",
    "\xA3\xBE", "\xA3\xAE", "\xA1\xA4", "\xA1\xB6", "\xA1\xB7",
};

}  // namespace

const char kNameRefusedAscii[] = "@#$&()*/:;~\\|'[]{}<>!?\" \t";

bool IsNameRefusedMark(const char* pair) {
    for (const char* m : kRefusedMarks)
        if (std::strncmp(pair, m, 2) == 0) return true;
    return false;
}

std::string NameRefusedChars() {
    std::string set = kNameRefusedAscii;
    for (const char* m : kRefusedMarks) set += m;
    return set;
}
