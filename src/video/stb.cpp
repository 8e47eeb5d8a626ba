// The PNG reader and writer of the stb headers, compiled once for the
// program. On Windows the reader's file names are UTF-8, opened as
// wide-character paths, like every other file the program opens; the writer
// only encodes into memory.
#if defined(_WIN32)
#define STBI_WINDOWS_UTF8
#define STBIW_WINDOWS_UTF8
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
