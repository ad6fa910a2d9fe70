#include "client/core/nc_secret.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

constexpr std::string_view kHashPrefix = "{h1}";
constexpr std::string_view kProtPrefix = "{p1}";
constexpr int kSaltLen = 16;
constexpr int kHashLen = 32;
constexpr int kHashIter = 20000;
constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

std::mutex g_keyMutex;
std::string g_keyFile;

std::string Base64(const unsigned char* data, size_t len) {
    std::string out(4 * ((len + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(len));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

bool Unbase64(std::string_view text, std::vector<unsigned char>* out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    out->assign(text.size() / 4 * 3, 0);
    int n = EVP_DecodeBlock(out->data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return false;
    size_t pad = 0;
    if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    out->resize(static_cast<size_t>(n) - pad);
    return true;
}

std::string DefaultKeyFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/corvane/secret.key";
}

bool ReadExact(int fd, unsigned char* buf, size_t len) {
    size_t got = 0;
    while (got < len) {
        ssize_t n = read(fd, buf + got, len - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Reads the key, or creates it when the file does not exist. A key file that others may
// read is refused rather than used.
bool LoadKey(unsigned char key[kKeyLen]) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    std::string path = g_keyFile.empty() ? DefaultKeyFile() : g_keyFile;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        unsigned char fresh[kKeyLen];
        if (RAND_bytes(fresh, kKeyLen) != 1) return false;
        std::string tmp = path + ".tmp" + std::to_string(getpid());
        int wfd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (wfd < 0) return false;
        bool ok = write(wfd, fresh, kKeyLen) == kKeyLen && fsync(wfd) == 0;
        close(wfd);
        // link() fails when another process made the key first; then that key is used.
        if (ok) ok = link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST;
        unlink(tmp.c_str());
        OPENSSL_cleanse(fresh, sizeof fresh);
        if (!ok) return false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
              ReadExact(fd, key, kKeyLen);
    close(fd);
    return ok;
}

}  // namespace

void NcSecretSetKeyFile(const char* path) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_keyFile = path ? path : "";
}

std::string NcSecretKeyFile() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return g_keyFile.empty() ? DefaultKeyFile() : g_keyFile;
}

bool NcSecretIsHash(std::string_view stored) { return stored.starts_with(kHashPrefix); }
bool NcSecretIsProtected(std::string_view stored) { return stored.starts_with(kProtPrefix); }

static bool Derive(std::string_view pwd, const unsigned char* salt, unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(pwd.data(), static_cast<int>(pwd.size()), salt, kSaltLen, kHashIter, EVP_sha256(),
                             kHashLen, out) == 1;
}

std::string NcSecretHashPwd(std::string_view pwd) {
    unsigned char buf[kSaltLen + kHashLen];
    if (RAND_bytes(buf, kSaltLen) != 1 || !Derive(pwd, buf, buf + kSaltLen)) return {};
    return std::string(kHashPrefix) + Base64(buf, sizeof buf);
}

bool NcSecretCheckPwd(std::string_view stored, std::string_view pwd) {
    if (!NcSecretIsHash(stored)) {
        return stored.size() == pwd.size() && CRYPTO_memcmp(stored.data(), pwd.data(), pwd.size()) == 0;
    }
    std::vector<unsigned char> raw;
    if (!Unbase64(stored.substr(kHashPrefix.size()), &raw) || raw.size() != kSaltLen + kHashLen) return false;
    unsigned char hash[kHashLen];
    if (!Derive(pwd, raw.data(), hash)) return false;
    return CRYPTO_memcmp(hash, raw.data() + kSaltLen, kHashLen) == 0;
}

bool NcSecretProtect(std::string_view clear, std::string* out) {
    unsigned char key[kKeyLen];
    if (!LoadKey(key)) return false;
    std::vector<unsigned char> buf(kNonceLen + clear.size() + kTagLen);
    bool ok = RAND_bytes(buf.data(), kNonceLen) == 1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    ok = ok && ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, buf.data()) == 1 &&
         EVP_EncryptUpdate(ctx, buf.data() + kNonceLen, &len, reinterpret_cast<const unsigned char*>(clear.data()),
                           static_cast<int>(clear.size())) == 1 &&
         EVP_EncryptFinal_ex(ctx, buf.data() + kNonceLen + len, &len) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, buf.data() + kNonceLen + clear.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) return false;
    *out = std::string(kProtPrefix) + Base64(buf.data(), buf.size());
    return true;
}

bool NcSecretUnprotect(std::string_view stored, std::string* clear) {
    if (!NcSecretIsProtected(stored)) {
        clear->assign(stored);
        return true;
    }
    std::vector<unsigned char> raw;
    if (!Unbase64(stored.substr(kProtPrefix.size()), &raw) || raw.size() < kNonceLen + kTagLen) return false;
    unsigned char key[kKeyLen];
    if (!LoadKey(key)) return false;
    size_t n = raw.size() - kNonceLen - kTagLen;
    std::string text(n, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, raw.data()) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(text.data()), &len, raw.data() + kNonceLen,
                                static_cast<int>(n)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, raw.data() + kNonceLen + n) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(text.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) return false;
    *clear = std::move(text);
    return true;
}
