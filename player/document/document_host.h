// The main window as the document sees it: leave scripts run through it, and showing a
// page refreshes the page-name objects through its variables and object lookup. The
// document holds it only while a main window exists; without one no script runs.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageObject;

class IDocumentHost {
 public:
  virtual ~IDocumentHost() = default;
  // Runs the page's leave script with its owner name set to the page's name.
  virtual void RunLeaveScript(CPage& page) = 0;
  virtual void SetStringVariable(std::string_view name, std::string_view value) = 0;
  // 0 for a variable that does not exist.
  virtual double GetNumberVariable(std::string_view name) = 0;
  // An object reference as scripts write it; null when it names nothing.
  virtual CPageObject* FindObjectByName(std::string_view reference) = 0;
  // The program file's name without its folder.
  virtual std::string ProgramFileName() = 0;
  virtual void InvalidateRect(const Rect& rect) = 0;
  // Recomputes the object's text rectangle; true when it changed.
  virtual bool RecalcTextRect(CPageObject& object) = 0;
};

}  // namespace kov
