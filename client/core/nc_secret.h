// Protection of the passwords the client keeps on disk.
// - Local login passwords are kept only as salted hashes (PBKDF2-HMAC-SHA256), compared in
//   constant time: "{h1}" followed by base64 of the 16-byte salt and the 32-byte hash.
// - Passwords the client must give back later (NVR logins, SOCKS5 proxies, remembered
//   logins) are encrypted with AES-256-GCM under a key kept in a file readable only by the
//   user: "{p1}" followed by base64 of the 12-byte nonce, the cipher text and the 16-byte tag.
// Values without one of these prefixes are values of an older client, kept in the clear.
#pragma once

#include <string>
#include <string_view>

// The key file: by default "corvane/secret.key" under $XDG_CONFIG_HOME (or ~/.config),
// created with 32 random bytes and mode 0600 on first use. An empty path restores the default.
void NcSecretSetKeyFile(const char* path);
std::string NcSecretKeyFile();

bool NcSecretIsHash(std::string_view stored);
// A new salted hash of the password; empty on failure of the random source.
std::string NcSecretHashPwd(std::string_view pwd);
// True when the password matches the stored form: a hash, or (older clients) clear text.
bool NcSecretCheckPwd(std::string_view stored, std::string_view pwd);

bool NcSecretIsProtected(std::string_view stored);
// The protected form of a secret; false when the key cannot be read or made.
bool NcSecretProtect(std::string_view clear, std::string* out);
// Recovers a secret from its protected form; a value without the prefix is returned as it
// is. False when the value is damaged or was protected under another key.
bool NcSecretUnprotect(std::string_view stored, std::string* clear);
