// Pictures made on the fly for tests, through stb_image_write: gradients with noise
// (thousands of colours) written as PNG, JPEG or 24-bit BMP.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

std::vector<unsigned char> Photo(int w, int h, unsigned seed = 1);  // RGB, 3 bytes a pixel
std::string PngOf(const std::vector<unsigned char>& rgb, int w, int h);
std::string JpegOf(const std::vector<unsigned char>& rgb, int w, int h, int quality);
std::string BmpOf(const std::vector<unsigned char>& rgb, int w, int h);

}  // namespace qv::test
