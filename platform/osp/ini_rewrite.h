// Crash-safe rewrite of a settings file: the change is made on a copy beside the file,
// which then replaces it in one rename, so an interrupted rewrite never leaves a partial file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace osp::ini {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

class IniRewrite {
public:
    IniRewrite() = default;
    IniRewrite(const IniRewrite&) = delete;
    IniRewrite& operator=(const IniRewrite&) = delete;
    ~IniRewrite();  // discards the copy unless it was committed

    // Opens the existing file for update and copies it into the working copy; false when the
    // file cannot be opened for update (it is never created).
    bool Open(const char* path);
    // The working copy, open for reading and writing.
    FILE* file() const { return work_.get(); }
    // Cuts the working copy to `length` bytes and puts it in place of the file.
    bool Commit(long length);

private:
    bool CommitInPlace(long length);

    FilePtr original_;
    FilePtr work_;
    std::string target_;  // the file that is replaced (symbolic links resolved)
    std::string temp_;    // the copy beside it; empty when only an anonymous copy could be made
};

}  // namespace osp::ini
