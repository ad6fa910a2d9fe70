/*
 * Loads a picture file into memory and decodes it to packed three-channel rows. The bytes are read
 * through the file layer and handed to stb_image as a buffer, so the decoder never opens the path
 * itself.
 */
#include "client/intelligent/facecmp/facecmp_picture.h"

#include <stb/stb_image.h>

#include <memory>

#include "compat/win32/win32.h"

namespace {

// The whole file through the file layer, so that share paths reach their folder.
bool ReadFileBytes(const char* path, std::vector<uint8_t>* out) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    std::unique_ptr<void, BOOL (*)(HANDLE)> guard(f, CloseHandle);
    const DWORD size = GetFileSize(f, nullptr);
    // An empty file is refused here, before the decoder is asked.
    if (size == INVALID_FILE_SIZE || size == 0) return false;
    out->resize(size);
    DWORD read = 0;
    return ReadFile(f, out->data(), size, &read, nullptr) && read == size;
}

}  // namespace

bool LoadFacePicture(const char* path, TFacePicture* picture) {
    std::vector<uint8_t> bytes;
    if (!path || !picture || !ReadFileBytes(path, &bytes)) return false;
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3), stbi_image_free);
    if (!pixels || w <= 0 || h <= 0) return false;
    picture->width = w;
    picture->height = h;
    // The decoder was told to give three channels, so the size uses 3 and not the file's own
    // channel count.
    picture->rgb.assign(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 3);
    return true;
}
