// Opening the files that scripts name. Relative names are taken from the current directory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// Opens a file named by a script; null with errno set when it cannot be opened (or, under a
// harness file root, when the name leaves that folder).
FilePtr OpenScriptFile(const std::string& strName, const char* pszMode);

// The whole content of an open file, read to its end, with CR LF turned into LF.
std::string ReadWholeFile(std::FILE* pFile);
