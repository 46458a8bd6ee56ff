/*
 * Compresses one picture into a JPEG in memory by driving libjpeg from setup to finish. The spec
 * becomes compressor settings first, then the comment markers and the rows are sent, and the
 * finished bytes are copied into a vector. Fatal libjpeg errors surface as std::runtime_error.
 */
#include "writers/jpeg_file_writer.h"

#include <cstdlib>
#include <stdexcept>

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace kov {

namespace {

// libjpeg requires that error_exit does not return; throwing meets that and carries the library's
// own message.
[[noreturn]] void ThrowOnError(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  throw std::runtime_error(text);
}

}  // namespace

std::vector<uint8_t> WriteJpegFile(const JpegFileSpec& spec) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  err.error_exit = ThrowOnError;
  jpeg_create_compress(&cinfo);
  // Null and 0 make jpeg_mem_dest allocate the buffer itself with malloc, hence the free below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  try {
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    switch (spec.color) {
      case JpegTestColor::kGrey:
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
      case JpegTestColor::kRgb:
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        break;
      case JpegTestColor::kCmyk:
      case JpegTestColor::kYcck:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        break;
    }
    // Reads in_color_space, and resets quality, JFIF and density, so the spec's values have to be
    // set after it.
    jpeg_set_defaults(&cinfo);
    if (spec.color == JpegTestColor::kYcck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    cinfo.write_JFIF_header = spec.jfif ? TRUE : FALSE;
    cinfo.density_unit = static_cast<UINT8>(spec.densityUnit);
    cinfo.X_density = static_cast<UINT16>(spec.xDensity);
    cinfo.Y_density = static_cast<UINT16>(spec.yDensity);
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts extra markers between jpeg_start_compress and the first scanline.
    for (const std::string& c : spec.comments)
      jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(c.data()),
                        static_cast<unsigned>(c.size()));
    const size_t rowSamples = static_cast<size_t>(spec.width) * cinfo.input_components;
    while (cinfo.next_scanline < cinfo.image_height) {
      // For RGB of width 5 a row is 15 samples, so row 2 starts at sample 30; samples must hold
      // height × rowSamples values.
      JSAMPROW row = const_cast<JSAMPLE*>(&spec.samples[cinfo.next_scanline * rowSamples]);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final once jpeg_finish_compress has flushed the output.
    out.assign(buffer, buffer + size);
  } catch (...) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    throw;
  }
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace kov
