# libcurl: the FTP and HTTP client layer.
find_package(CURL REQUIRED)
