// The checked formatter behind "printf" and "sprintf": the script's format text is never
// handed to the C library. Conversions d i u o x X c (integers), s (strings) and %% are
// supported with flags, field width and precision ("*" takes an integer argument); length
// modifiers are accepted and ignored, since script values are 32 bits. A conversion whose
// argument is missing or of the other kind, and any other conversion, is copied as written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scriptlog/script/value_reader.h"

// Formats at most nMaxLen characters (the rest is cut off).
std::string FormatScriptText(const std::string& strFormat, const std::vector<TScriptValue>& vecArgs, size_t nMaxLen);
