/*
 * Keeps one state object per thread, which the depth guard, the progress report and the engine's
 * error store all reach through GetImageThreadState, so none of them needs a lock.
 */
#include "imaging/image_thread_state.h"

#include "imaging/image_engine.h"

namespace kov {

ImageThreadState& GetImageThreadState() {
  thread_local ImageThreadState state;
  return state;
}

ImageDepthGuard::ImageDepthGuard() : m_state(GetImageThreadState()) {
  ++m_state.depth;
}

ImageDepthGuard::~ImageDepthGuard() {
  --m_state.depth;
}

bool ImageReportProgress(int32_t done, int32_t total) {
  const ImageThreadState& state = GetImageThreadState();
  // Depth 0 is silent too: an operation must hold a guard to be heard.
  if (!state.progress || state.depth != 1) return true;
  return state.progress(done, total) != 0;
}

void ImageEngine::StoreLastError() const {
  GetImageThreadState().lastError = code;
}

}  // namespace kov
