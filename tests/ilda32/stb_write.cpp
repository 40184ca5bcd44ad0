// stb_image_write for the tests: PNG and JPEG files made on the fly.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
