// The main window as the evaluator and its functions see it. The evaluator only stores
// it and hands it on; the parser's private evaluators have none, and the functions that
// need it then give 0 or the empty text.
#pragma once
#include <string>

namespace kov {

class IExprOwner {
 public:
  virtual ~IExprOwner() = default;
  // The song list ("<List>n" reads item n - 1); the caller checks the range.
  virtual int GetSongListSize() const = 0;
  virtual std::string GetSongListItem(int index) const = 0;
};

}  // namespace kov
