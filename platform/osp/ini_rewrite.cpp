#include "platform/osp/ini_rewrite.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace osp::ini {
namespace {

bool CopyStream(FILE* from, FILE* to, long length) {
    std::vector<char> chunk(16 * 1024);
    while (length != 0) {
        const size_t want = length < 0 ? chunk.size() : std::min(chunk.size(), static_cast<size_t>(length));
        const size_t got = std::fread(chunk.data(), 1, want, from);
        if (got == 0) return length < 0 && !std::ferror(from);
        if (std::fwrite(chunk.data(), 1, got, to) != got) return false;
        if (length > 0) length -= static_cast<long>(got);
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

IniRewrite::~IniRewrite() {
    work_.reset();
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool IniRewrite::Open(const char* path) {
    if (path == nullptr) return false;
    original_.reset(std::fopen(path, "rb+"));
    if (!original_) return false;

    char resolved[PATH_MAX];
    target_ = ::realpath(path, resolved) != nullptr ? resolved : path;
    struct stat info {};
    const bool haveInfo = ::fstat(::fileno(original_.get()), &info) == 0;

    std::string pattern = target_ + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
        temp_ = pattern;
        if (haveInfo) {
            // Keeps the owner where we may; a user who cannot chown keeps the file as theirs.
            [[maybe_unused]] const int owned = ::fchown(fd, info.st_uid, info.st_gid);
            ::fchmod(fd, info.st_mode & 07777);
        }
        work_.reset(::fdopen(fd, "wb+"));
        if (!work_) {
            ::close(fd);
            return false;
        }
    } else {
        // The folder is not writable: work on an anonymous copy and write it back in place.
        work_.reset(std::tmpfile());
        if (!work_) return false;
    }
    return CopyStream(original_.get(), work_.get(), -1) && std::fflush(work_.get()) == 0;
}

bool IniRewrite::Commit(long length) {
    if (!work_ || length < 0) return false;
    FILE* work = work_.get();
    if (std::fflush(work) != 0 || ::ftruncate(::fileno(work), length) != 0) return false;
    if (temp_.empty()) return CommitInPlace(length);

    if (::fsync(::fileno(work)) != 0) return false;
    work_.reset();
    original_.reset();
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    SyncFolderOf(target_);
    return true;
}

bool IniRewrite::CommitInPlace(long length) {
    FILE* work = work_.get();
    FILE* original = original_.get();
    if (std::fseek(work, 0, SEEK_SET) != 0 || std::fseek(original, 0, SEEK_SET) != 0) return false;
    if (!CopyStream(work, original, length) || std::fflush(original) != 0) return false;
    return ::ftruncate(::fileno(original), length) == 0;
}

}  // namespace osp::ini
