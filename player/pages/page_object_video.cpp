#include "player/pages/page_object.h"

namespace kov {

namespace {
constexpr int kLastVideoCode = 17;
}

int CPageObject::VideoCommand(int code, IVideoWindowMaker* parent, VideoCommandArgument* argument) {
  if (code < 0 || code > kLastVideoCode) return 0;
  if (!m_videoWindow) {
    if (parent == nullptr) return 0;
    m_videoWindow = parent->MakeVideoWindow(*this);
    if (!m_videoWindow) return 0;
  }
  if (!m_videoWindow->IsLive()) return 0;
  // The window may close itself (clearing this slot), and what it calls out to may delete
  // this object: nothing of the object is read after the call.
  return m_videoWindow->Command(code, argument);
}

int CPageObject::GetVideoTime(VideoInfo& info, bool totals) {
  if (!m_videoWindow || !m_videoWindow->IsLive()) return 0;
  return m_videoWindow->GetVideoTime(info, totals) ? 1 : 0;
}

}  // namespace kov
