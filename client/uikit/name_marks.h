// The characters the name edits of devices and cameras refuse: ASCII marks and spaces, and the
// full-width marks of code page 936 (two bytes each).
#pragma once

#include <string>

extern const char kNameRefusedAscii[];
// The two bytes at `pair` are one of the refused full-width marks.
bool IsNameRefusedMark(const char* pair);
// Every refused character, as an edit's filter takes them.
std::string NameRefusedChars();
