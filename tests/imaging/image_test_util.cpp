/*
 * Reads binary PNM pictures into RGB bytes for comparison and captures the image library's
 * progress calls. The callback is a free function with no object passed to it, so it shares a
 * thread-local log with ProgressRecorder. The constructor clears that log, and a test must
 * therefore set cancelAt after constructing the recorder.
 */
#include "tests/imaging/image_test_util.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "imaging/image_library.h"

namespace kov {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

PnmPicture ReadPnm(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  // Header: magic, width, height, maxval, one whitespace byte (no comments in our files).
  size_t pos = 0;
  auto token = [&]() {
    while (pos < bytes.size() && std::isspace(bytes[pos])) ++pos;
    std::string t;
    while (pos < bytes.size() && !std::isspace(bytes[pos])) t += static_cast<char>(bytes[pos++]);
    return t;
  };
  const std::string magic = token();
  PnmPicture p;
  p.width = std::stoi(token());
  p.height = std::stoi(token());
  token();
  // Exactly one byte is skipped here, because the first pixel byte may itself have a whitespace
  // value and belongs to the picture.
  ++pos;
  const size_t n = static_cast<size_t>(p.width) * p.height;
  if (magic == "P6") {
    p.rgb.assign(bytes.begin() + pos, bytes.begin() + pos + n * 3);
  } else if (magic == "P5") {
    for (size_t i = 0; i < n; ++i) p.rgb.insert(p.rgb.end(), 3, bytes[pos + i]);
  } else {
    throw std::runtime_error("not a binary PNM: " + path);
  }
  return p;
}

namespace {

thread_local ProgressLog t_log;

int32_t RecordProgress(int32_t done, int32_t total) {
  t_log.calls.emplace_back(done, total);
  // The call just appended has index size - 1, so cancelAt = 0 cancels the first call; the default
  // -1 matches no call.
  return static_cast<int32_t>(t_log.calls.size()) - 1 == t_log.cancelAt ? 0 : 1;
}

}  // namespace

ProgressRecorder::ProgressRecorder() {
  t_log = ProgressLog{};
  ImageSetProgressCallback(RecordProgress);
}

ProgressRecorder::~ProgressRecorder() {
  ImageSetProgressCallback(nullptr);
}

ProgressLog& ProgressRecorder::Log() {
  return t_log;
}

}  // namespace kov
