// The system clipboard as the Clipboard command sees it: opened for one command, plain
// text put on it or taken from it, closed again. Texts are code-page bytes; the Qt layer
// converts them to Unicode at the edge.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kov {

class IClipboardService {
 public:
  virtual ~IClipboardService() = default;
  // False while another program holds the clipboard; callers retry.
  virtual bool Open() { return true; }
  virtual void Close() {}
  // Replaces the clipboard's contents with the text.
  virtual void SetText(std::string_view text) = 0;
  // The plain text on the clipboard; nothing when it holds none.
  virtual std::optional<std::string> GetText() = 0;
};

// A clipboard of its own, for a player without a desktop.
class NullClipboardService : public IClipboardService {
 public:
  void SetText(std::string_view text) override { m_text = std::string(text); }
  std::optional<std::string> GetText() override { return m_text; }

 private:
  std::optional<std::string> m_text;
};

}  // namespace kov
