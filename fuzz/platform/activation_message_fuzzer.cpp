// Feeds arbitrary bytes to the hand-off socket's reader, as a running instance receives
// them from any local process: whole, and again in pieces of a size the first byte picks.
// Checks what must hold for any input: both ways end alike, a message is taken only from
// a frame that decodes, within the limit, and a decoded frame is exactly the encoding of
// its message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qt/services/single_instance.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const kov::ActivationMessage& a, const kov::ActivationMessage& b) {
  return a.programFileName == b.programFileName && a.words == b.words && a.workingFolder == b.workingFolder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;
  const std::vector<char> bytes(reinterpret_cast<const char*>(data + 1),
                                reinterpret_cast<const char*>(data + size));

  kov::ActivationMessage decoded;
  const bool decodes = kov::DecodeActivationMessage(bytes, decoded);
  if (decodes) Check(kov::EncodeActivationMessage(decoded) == bytes);

  using S = kov::ActivationReader::Status;
  kov::ActivationReader whole;
  const S status = whole.Take(bytes.data(), bytes.size());
  kov::ActivationReader pieces;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const S s = pieces.Take(bytes.data() + at, std::min(piece, bytes.size() - at));
    // Nothing after a refusal or a whole frame changes the outcome back.
    if (s == S::Refused) Check(pieces.Take(bytes.data(), 1) == S::Refused);
  }
  Check(pieces.status() == status);
  if (status == S::Complete) {
    Check(decodes && bytes.size() <= kov::kMaxActivationMessageBytes + size_t{4});
    Check(Same(whole.Message(), decoded) && Same(pieces.Message(), decoded));
  } else if (decodes) {
    Check(bytes.size() > kov::kMaxActivationMessageBytes + size_t{4});
  }
  return 0;
}
