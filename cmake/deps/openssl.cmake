# OpenSSL libcrypto: password hashes and the protection of stored passwords.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
