#include "imaging/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "imaging/debug_output.h"
#include "imaging/image_limits.h"
#include "imaging/image_thread_state.h"
#include "imaging/jpeg_library.h"
#include "imaging/jpeg_memory_source.h"
#include "platform/base/regular_file.h"

namespace kov {

namespace {

constexpr int kJpegComMarker = JPEG_COM;
constexpr unsigned kJpegCommentLimit = 0xFFFF;
// A progressive picture keeps all its coefficients in memory: at the largest picture size
// 6 bytes a pixel for three full-size components. Anything beyond that is a hostile file.
constexpr long kJpegMaxMemory = 512L * 1024 * 1024;
// Each scan of a progressive file passes over the whole coefficient buffer; files with
// thousands of tiny scans cost minutes for nothing.
constexpr int kJpegMaxScans = 1000;

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf recovery;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  WriteDebugOutput(text);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->recovery, 1);
}

void JpegOutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX + 1];
  (*cinfo->err->format_message)(cinfo, text);
  std::strcat(text, "\n");
  WriteDebugOutput(text);
}

void JpegScanLimit(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scan <= kJpegMaxScans) return;
  char text[80];
  std::snprintf(text, sizeof text, "JPEG scan %d exceeds the limit of %d scans\n", scan, kJpegMaxScans);
  WriteDebugOutput(text);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->recovery, 1);
}

void ResetJpegTexts() {
  GetImageThreadState().jpegComments.clear();
}

bool StoreJpegComments(j_decompress_ptr cinfo) {
  auto& comments = GetImageThreadState().jpegComments;
  try {
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
      if (!m->data) continue;
      const char* text = reinterpret_cast<const char*>(m->data);
      comments.emplace_back(text, strnlen(text, m->data_length));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void StoreJpegDensity(j_decompress_ptr cinfo) {
  ImageThreadState& state = GetImageThreadState();
  state.jpegDensityUnit = cinfo->density_unit;
  state.jpegXDensity = cinfo->X_density;
  state.jpegYDensity = cinfo->Y_density;
}

// Everything the decode changes lives here, in the caller's frame, so that nothing the
// recovery point reads is a local of the function that called setjmp, and that function
// holds no object with a destructor for longjmp to skip.
struct JpegJob {
  FILE* file = nullptr;
  const uint8_t* data = nullptr;
  size_t length = 0;
  DecodeResult* result = nullptr;
  RgbImage* picture = nullptr;
  jpeg_decompress_struct cinfo;
  JpegErrorManager error;
  jpeg_progress_mgr scanLimit;
};

// Returns the picture, owned by the caller, or null with the code in the result.
RgbImage* DecodeJpeg(JpegJob& job) {
  DecodeResult& result = *job.result;
  j_decompress_ptr cinfo = &job.cinfo;
  std::memset(cinfo, 0, sizeof *cinfo);
  cinfo->err = jpeg_std_error(&job.error.pub);
  job.error.pub.error_exit = JpegErrorExit;
  job.error.pub.output_message = JpegOutputMessage;
  if (setjmp(job.error.recovery)) {
    job.result->code = IMAGE_ERR_JPEG;
    jpeg_destroy_decompress(&job.cinfo);
    delete job.picture;
    job.picture = nullptr;
    return nullptr;
  }
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kJpegMaxMemory;
  job.scanLimit.progress_monitor = JpegScanLimit;
  cinfo->progress = &job.scanLimit;
  if (job.file)
    jpeg_stdio_src(cinfo, job.file);
  else
    JpegMemorySource(cinfo, job.data, job.length);
  jpeg_save_markers(cinfo, kJpegComMarker, kJpegCommentLimit);
  jpeg_read_header(cinfo, TRUE);

  if (!StoreJpegComments(cinfo)) {
    result.code = IMAGE_ERR_MEMORY;
    jpeg_destroy_decompress(cinfo);
    return nullptr;
  }
  StoreJpegDensity(cinfo);
  // Refuse a picture too large to hold before the library sets up its own buffers for it.
  if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    result.code = IMAGE_ERR_MEMORY;
    jpeg_destroy_decompress(cinfo);
    return nullptr;
  }

  jpeg_start_decompress(cinfo);
  // Grey, RGB and CMYK rows are all written in full; a picture of any other component count
  // keeps its zeroed rows (black).
  const bool everyRowWritten =
      cinfo->output_components == 1 || cinfo->output_components == 3 || cinfo->output_components == 4;
  job.picture = (everyRowWritten ? RgbImage::CreateForOverwrite(cinfo->output_width, cinfo->output_height)
                                 : RgbImage::Create(cinfo->output_width, cinfo->output_height))
                    .release();
  if (!job.picture) {
    result.code = IMAGE_ERR_MEMORY;
    jpeg_destroy_decompress(cinfo);
    return nullptr;
  }
  const auto width = static_cast<int32_t>(cinfo->output_width);
  const auto height = static_cast<int32_t>(cinfo->output_height);
  result.width = width;
  result.height = height;
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * cinfo->output_components, 1);
  while (cinfo->output_scanline < cinfo->output_height) {
    if (!ImageReportProgress(static_cast<int32_t>(cinfo->output_scanline), height)) {
      result.code = IMAGE_ERR_CANCELLED;
      jpeg_destroy_decompress(cinfo);
      delete job.picture;
      job.picture = nullptr;
      return nullptr;
    }
    const auto y = static_cast<int32_t>(cinfo->output_scanline);
    if (cinfo->output_components == 3) {
      // R, G, B samples already have the picture's layout: decode straight into its row.
      JSAMPROW direct = job.picture->Row(y);
      jpeg_read_scanlines(cinfo, &direct, 1);
      continue;
    }
    jpeg_read_scanlines(cinfo, row, 1);
    switch (cinfo->output_components) {
      case 1:
        ExpandGreyRow(row[0], width, job.picture->Pixels(), y);
        break;
      case 4:
        ConvertInvertedCmykRow(row[0], width, job.picture->Pixels(), y);
        break;
      default:
        break;
    }
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  RgbImage* picture = job.picture;
  job.picture = nullptr;
  return picture;
}

}  // namespace

void ExpandGreyRow(const uint8_t* samples, int32_t width, uint8_t* pixels, int32_t row) {
  uint8_t* dst = pixels + static_cast<size_t>(row) * width * 3;
  for (int32_t i = 0; i < width; ++i, dst += 3) dst[0] = dst[1] = dst[2] = samples[i];
}

void ConvertInvertedCmykRow(const uint8_t* samples, int32_t width, uint8_t* pixels, int32_t row) {
  uint8_t* dst = pixels + static_cast<size_t>(row) * width * 3;
  for (int32_t i = 0; i < width; ++i, samples += 4, dst += 3) {
    const unsigned k = samples[3];
    dst[0] = static_cast<uint8_t>((samples[0] * k + 127) / 255);
    dst[1] = static_cast<uint8_t>((samples[1] * k + 127) / 255);
    dst[2] = static_cast<uint8_t>((samples[2] * k + 127) / 255);
  }
}

DecodeResult ReadJpegFile(const char* path) {
  ResetJpegTexts();
  DecodeResult result;
  // A named pipe or a device would block the read, or never end.
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenRegularFileForReading(path), std::fclose);
  if (!file) return std::move(result).Fail(IMAGE_ERR_OPEN);
  JpegJob job;
  job.file = file.get();
  job.result = &result;
  result.picture.reset(DecodeJpeg(job));
  return result;
}

DecodeResult ReadJpegMemory(const uint8_t* data, size_t length) {
  ResetJpegTexts();
  DecodeResult result;
  JpegJob job;
  job.data = data;
  job.length = length;
  job.result = &result;
  result.picture.reset(DecodeJpeg(job));
  return result;
}

}  // namespace kov
