// One scan of a script text. The caller holds the scan lock and has reset the sentence
// builder; the sentences are left there. Returns 1, or 0 when the scanner met a fatal error
// (its message is on standard error).
#pragma once

int ScanScriptText(const char* pszText);
