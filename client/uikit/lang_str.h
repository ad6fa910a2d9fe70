// Texts of the language tables by number, in the current language. Code asks for a text as
// LangStr(number) with the number written out, so that the language check of the build
// (client/skin/tools/langtool.py) finds every number in use and fails on one the tables lack.
#pragma once

// The text, or "" (and a log line) when the tables lack the number; never null.
const char* LangStr(int number);
