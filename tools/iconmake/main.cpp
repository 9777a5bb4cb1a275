// iconmake: the program's icon from one of the show's pictures. Reads a
// 320x200 snapshot and writes it as a square PNG of the given size, shown at
// the VGA's 4:3 as a monitor shows it, with transparent bands above and below.
//
//   iconmake SNAPSHOT.png SIZE ICON.png
//
// Each icon pixel is the average of the picture's pixels it covers, weighted
// by how much of each it covers, so thin strokes fade rather than vanish.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

bool Read(const char* path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

bool Write(const char* path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&png, path, 0, image.rgba.data(), 0, nullptr) != 0;
}

// How much of source cell [i, i+1) the span [from, to) covers.
double Overlap(double from, double to, int i) {
  double a = from > i ? from : i;
  double b = to < i + 1 ? to : i + 1;
  return b > a ? b - a : 0.0;
}

// `source` averaged into a width x height picture.
Image Resample(const Image& source, int width, int height) {
  Image out{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  double sx = double(source.width) / width, sy = double(source.height) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum[4] = {}, weight = 0;
      for (int j = int(y * sy); j < source.height && j < (y + 1) * sy; ++j) {
        double wy = Overlap(y * sy, (y + 1) * sy, j);
        for (int i = int(x * sx); i < source.width && i < (x + 1) * sx; ++i) {
          double w = wy * Overlap(x * sx, (x + 1) * sx, i);
          const uint8_t* p = &source.rgba[(size_t(j) * size_t(source.width) + size_t(i)) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
          weight += w;
        }
      }
      uint8_t* q = &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      for (int c = 0; c < 4; ++c) q[c] = uint8_t(sum[c] / weight + 0.5);
    }
  }
  return out;
}

// `picture` at 4:3 in the middle of a transparent size x size square.
Image Icon(const Image& picture, int size) {
  int height = size * 3 / 4;
  Image shown = Resample(picture, size, height);
  Image icon{size, size, std::vector<uint8_t>(size_t(size) * size_t(size) * 4, 0)};
  int top = (size - height) / 2;
  std::copy(shown.rgba.begin(), shown.rgba.end(),
            icon.rgba.begin() + size_t(top) * size_t(size) * 4);
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconmake SNAPSHOT.png SIZE ICON.png\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "iconmake: SIZE must be 16 to 1024, not %s\n", argv[2]);
    return 2;
  }
  Image picture;
  if (!Read(argv[1], picture)) {
    std::fprintf(stderr, "iconmake: cannot read %s as a PNG\n", argv[1]);
    return 1;
  }
  if (!Write(argv[3], Icon(picture, size))) {
    std::fprintf(stderr, "iconmake: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
