/*
 * Turns an object's settings into the text and rectangles a launch works with. The functions keep
 * no state; both rectangles for the program are in host coordinates, computed from the host's
 * width and height.
 */
#include "media/externalapp/external_app_settings.h"

#include "platform/qt/system_metrics.h"

namespace kov {

ExternalAppCommandLine MakeExternalAppCommandLine(
    const ExternalAppSettings& settings, const std::function<std::string(std::string_view)>& browserCommand) {
  ExternalAppCommandLine result;
  std::string parameters = settings.parameters;
  result.browser = settings.command == "BROWSER";
  const std::string_view command = settings.command;
  // "https:" is as much an address as the other two.
  if (command.starts_with("http:") || command.starts_with("https:") || command.starts_with("ftp:")) {
    result.browser = true;
    // An address in the command wins: the settings' own parameters are dropped.
    parameters = settings.command;
  }
  if (result.browser) {
    result.line = browserCommand ? browserCommand(parameters) : std::string();
    return result;
  }
  result.line = settings.command;
  // Command viewer with parameters a b gives viewer "a b", one quoted argument.
  if (!parameters.empty()) result.line += " \"" + parameters + "\"";
  return result;
}

Rect ExternalAppHostRect(const ExternalAppSettings& settings) {
  Rect r = settings.rectangle;
  if (settings.inset) InflateRect(r, -2, -2);
  return r;
}

Rect ProgramWindowPlacement(const ExternalAppSettings& settings, int width, int height) {
  int top = -settings.topCrop;
  if (settings.menu) top -= GetSystemMetrics(SM_CYMENU);
  // Right and bottom are edges, not sizes: crops of 10 and 20 without menu in a 400 by 300 host
  // give {0, -10, 400, 320}.
  return {0, top, width, height + settings.bottomCrop};
}

Rect ExternalAppCornerRect(const ExternalAppSettings& settings, int width, int height) {
  const int fx = settings.sizingFrame ? GetSystemMetrics(SM_CXFRAME) : 2;
  const int fy = settings.sizingFrame ? GetSystemMetrics(SM_CYFRAME) : 2;
  const int left = width - GetSystemMetrics(SM_CXVSCROLL) - fx;
  const int top = height - GetSystemMetrics(SM_CYHSCROLL) - fy;
  // Reaches past the host's far edges, so nothing remains right of or below the corner.
  return {left, top, left + width, top + height};
}

}  // namespace kov
