// Test-only answers of the window, screen, objects and machine for the expression
// functions: plain fields that a test sets, and objects in a table by name. Header-only.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "script/expr_queries.h"
#include "script/system_info.h"

namespace kov {

// What one named object answers. An optional member left empty means that the object exists but
// has no such value, and the query then returns the same nullopt as for an unknown name.
struct FakeExprObject {
  Rect rect;
  bool visible = true;
  Size contentSize;
  std::optional<ExprPictureValues> picture;
  std::optional<double> opacity;
  int scrollBarThickness = 0;
  std::optional<ExprVideoValues> video;
};

// Answers queries from the public fields, which a test can change at any time, even between two
// evaluations. Queries about an object go through Find and differ in how they report an unknown
// name: nullopt where the result is optional, -1 for the visibility and 0 for the scroll bar.
class FakeExprQueries : public IExprQueries {
 public:
  Point MousePosition() const override { return mouse; }
  bool IsMouseButtonDown(ExprMouseButton button) const override {
    // Any button other than Left and Right is answered with the middle one.
    return button == ExprMouseButton::Left ? left : button == ExprMouseButton::Right ? right : middle;
  }
  Rect WindowRect() const override { return window; }
  Size ClientSize() const override { return client; }
  Size ScreenSize() const override { return screen; }
  int ScreenBitsPerPixel() const override { return bitsPerPixel; }
  Size WorkAreaSize() const override { return workArea; }
  bool IsMaximized() const override { return maximized; }
  bool IsMinimized() const override { return minimized; }
  std::optional<Rect> ObjectRect(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    // The explicit optional gives both branches a common type; a bare Rect and nullopt have none.
    return o ? std::optional<Rect>(o->rect) : std::nullopt;
  }
  int ObjectVisibility(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    // Three answers: 1 visible, 0 hidden, -1 no such object.
    return o ? (o->visible ? 1 : 0) : -1;
  }
  std::optional<Size> ObjectContentSize(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    return o ? std::optional<Size>(o->contentSize) : std::nullopt;
  }
  std::optional<ExprPictureValues> ObjectPicture(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    return o ? o->picture : std::nullopt;
  }
  std::optional<double> ImageOpacity(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    return o ? o->opacity : std::nullopt;
  }
  int ScrollBarThickness(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    return o ? o->scrollBarThickness : 0;
  }
  std::optional<ExprVideoValues> VideoValues(std::string_view name) const override {
    const FakeExprObject* o = Find(name);
    return o ? o->video : std::nullopt;
  }
  std::optional<std::string> CurrentScriptOwnerName() const override { return currentOwner; }
  std::string ProcessorName() const override { return processorName; }
  int ProcessorSpeedMHz() const override { return processorSpeed; }

  Point mouse{12, 34};
  bool left = false;
  bool right = false;
  bool middle = false;
  Rect window{100, 50, 900, 650};
  Size client{784, 561};
  Size screen{1920, 1080};
  int bitsPerPixel = 24;
  // 40 less in height than the screen, so mixing up the two sizes shows in a result.
  Size workArea{1920, 1040};
  bool maximized = false;
  bool minimized = false;
  // The transparent comparator lets Find look up a string_view without building a string. Names
  // must match in case.
  std::map<std::string, FakeExprObject, std::less<>> objects;
  std::optional<std::string> currentOwner = std::string("Button1");
  std::string processorName = "Test CPU";
  int processorSpeed = 2400;

 private:
  // The pointer leads into the map and stays valid while other objects are added, until its own
  // entry is removed.
  const FakeExprObject* Find(std::string_view name) const {
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : &it->second;
  }
};

class FakeSystemInfo : public ISystemInfoSource {
 public:
  std::string KernelRelease() const override { return release; }
  std::string MemoryInfo() const override { return memory; }
  std::string release = "6.1.0-13-amd64";
  // The available memory is exactly half of the total, 8159116 of 16318232, while the free memory
  // is a different share, so reading the wrong line gives a different result.
  std::string memory =
      "MemTotal:       16318232 kB\nMemFree:         1000000 kB\nMemAvailable:    8159116 kB\n";
};

}  // namespace kov
