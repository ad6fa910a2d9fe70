# libjpeg (libjpeg62-turbo): JPEG snapshots of the decoder library.
if(NOT TARGET JPEG::JPEG)
  find_package(JPEG)
endif()
