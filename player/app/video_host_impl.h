// The main window as its video windows reach it.
#pragma once
#include "media/video/video_host.h"
#include "player/pages/page_object.h"

namespace kov {

class CPlayerDlg;

class PlayerVideoHost : public IVideoHost {
 public:
  explicit PlayerVideoHost(CPlayerDlg& dlg) : m_dlg(dlg) {}

  void DoObjectAction(int event, CPageObject& object) override;
  void SetErrorVariable(int32_t code) override;
  void SetVideoTimer(bool running) override;
  void UpdateVideoInfoVariables() override;
  void UpdateVideoTimeVariables() override;
  void SetPlayingMediaObject(CPageObject* object) override;
  void RepaintNow() override;
  void InvalidateRect(const Rect& rect) override;
  void TakeKeyboardFocus() override;
  void ClearPressedObject() override;
  void ChangeFullScreenCount(int delta) override;
  std::string ExpandPathMacros(const std::string& text) override;
  std::string NativePath(const std::string& path) override;
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
  IWaitService& Wait() override;
  std::optional<double> EvaluateNumber(const std::string& text) override;

  // The videos now in full screen.
  int FullScreenCount() const { return m_fullScreenCount; }
  // The playing media object, or null (also once it is gone).
  CPageObject* PlayingMediaObject() const;

 private:
  CPlayerDlg& m_dlg;
  int m_fullScreenCount = 0;
  // Named by id: the object may go without telling.
  ObjectId m_playing = kNoObject;
};

}  // namespace kov
