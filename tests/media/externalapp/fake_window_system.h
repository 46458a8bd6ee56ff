// The window system as a list of windows, top first, with what the search reads of each;
// it records the requests made of them.
#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "media/externalapp/window_system.h"

namespace kov::test {

// The two process ids are separate optionals, so a test can leave out one, the other or both; an
// absent id is not the same as 0.
struct FakeWindow {
  NativeWindowId id = 0;
  std::optional<int> pid;        // _NET_WM_PID
  std::optional<int> clientPid;  // what the server knows
  std::string title;             // UTF-8
  bool owner = false;
  bool takesClose = true;
};

class FakeWindowSystem : public IWindowSystem {
 public:
  // The order of the list is the stacking order. Raise only notes the id and does not move the
  // window in the list.
  std::vector<NativeWindowId> TopLevelWindows() override {
    std::vector<NativeWindowId> ids;
    for (const FakeWindow& w : windows) ids.push_back(w.id);
    return ids;
  }
  std::optional<int> WindowPid(NativeWindowId id) override { return Find(id) ? Find(id)->pid : std::nullopt; }
  std::optional<int> ClientPid(NativeWindowId id) override {
    return Find(id) ? Find(id)->clientPid : std::nullopt;
  }
  std::string Title(NativeWindowId id) override { return Find(id) ? Find(id)->title : std::string(); }
  bool HasOwner(NativeWindowId id) override { return Find(id) && Find(id)->owner; }
  bool Exists(NativeWindowId id) override { return Find(id) != nullptr; }
  void Raise(NativeWindowId id) override { raised.push_back(id); }
  // An accepted request is only noted: the window stays in the list and Exists stays true until
  // the test removes it. A refused or unknown window leaves no entry.
  bool RequestClose(NativeWindowId id) override {
    const FakeWindow* w = Find(id);
    if (!w || !w->takesClose) return false;
    closeRequests.push_back(id);
    return true;
  }

  std::vector<FakeWindow> windows;
  std::vector<NativeWindowId> raised;
  std::vector<NativeWindowId> closeRequests;

 private:
  // Null for an unknown id, from which the getters make their empty answers. The pointer holds
  // only until the list is changed.
  const FakeWindow* Find(NativeWindowId id) const {
    const auto it =
        std::find_if(windows.begin(), windows.end(), [id](const FakeWindow& w) { return w.id == id; });
    return it == windows.end() ? nullptr : &*it;
  }
};

}  // namespace kov::test
