/*
 * Points libjpeg straight at the caller's bytes and installs the routines it calls when they run
 * out. The buffer must outlive the decode, since nothing is copied.
 */
#include "imaging/jpeg_memory_source.h"

namespace kov {

namespace {

// pub must stay first, because JpegMemoryFill casts the jpeg_source_mgr pointer back to this
// record. The marker bytes live here since libjpeg reads them after the fill returns.
struct JpegMemorySourceRecord {
  jpeg_source_mgr pub;
  JOCTET eoi[2];
};

void JpegMemoryInit(j_decompress_ptr) {}
void JpegMemoryTerm(j_decompress_ptr) {}

}  // namespace

boolean JpegMemoryFill(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<JpegMemorySourceRecord*>(cinfo->src);
  WARNMS(cinfo, JWRN_JPEG_EOF);
  src->eoi[0] = 0xFF;
  src->eoi[1] = JPEG_EOI;
  src->pub.next_input_byte = src->eoi;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

void JpegMemorySkip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  size_t left = static_cast<size_t>(count);
  // Skipping 10 with 4 bytes left uses those 4, then three two-byte refills, and ends with an
  // empty buffer.
  while (left > src->bytes_in_buffer) {
    left -= src->bytes_in_buffer;
    JpegMemoryFill(cinfo);
  }
  src->next_input_byte += left;
  src->bytes_in_buffer -= left;
}

void JpegMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t length) {
  // Allocated once from the permanent pool, so it is freed with the decompressor.
  if (!cinfo->src) {
    cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySourceRecord)));
  }
  jpeg_source_mgr* src = cinfo->src;
  src->init_source = JpegMemoryInit;
  src->fill_input_buffer = JpegMemoryFill;
  src->skip_input_data = JpegMemorySkip;
  src->resync_to_restart = jpeg_resync_to_restart;
  src->term_source = JpegMemoryTerm;
  src->next_input_byte = data;
  src->bytes_in_buffer = length;
}

}  // namespace kov
