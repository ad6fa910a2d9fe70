# zlib: message compression of the messaging platform.
find_package(ZLIB REQUIRED)
