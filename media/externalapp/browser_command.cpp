/*
 * Finds the command that opens a web address in the desktop's default browser. GetBrowserCommand
 * builds the folder lists from the environment, looks in each list file for the desktop ids
 * registered for text/html, and takes the first id whose entry file can be read. That entry's Exec
 * line goes through DesktopEntryExec, then BrowserCommandFromExec, which cuts the line at the
 * target code, drops the other codes and appends the quoted address. ForEachKey does the line
 * parsing for both kinds of file. An unreadable file is passed over; a missing Exec line or one
 * that does not split gives an empty string.
 */
#include "media/externalapp/browser_command.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/base/strings.h"

namespace kov {

namespace {

// Larger files are not configuration and are not read.
constexpr size_t kMaxFileBytes = 1 << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Calls `entry` (key, value) for every key of `group`, in file order, until it returns true.
template <typename F>
void ForEachKey(std::string_view text, std::string_view group, F entry) {
  bool inGroup = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // The name is compared whole, without its brackets; a group that appears twice is entered
      // both times, and a lone "[" matches nothing.
      inGroup = line.size() >= 2 && line.back() == ']' && line.substr(1, line.size() - 2) == group;
      continue;
    }
    if (!inGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (entry(TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)))) return;
  }
}

// Works in one pass from left to right, so an escaped backslash followed by n gives a backslash
// and an n, not a line break. A backslash at the very end is kept.
std::string UnescapeString(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[i + 1]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        // Not a string escape: left for the Exec quoting rules.
        out += value[i];
        out += value[i + 1];
        break;
    }
    ++i;
  }
  return out;
}

bool IsTargetCode(char c) {
  return c == 'u' || c == 'U' || c == 'f' || c == 'F';
}

// Where the line is cut: the opening quote of the first quoted target code, else the
// first bare one; npos without any. "%%" is a literal percent sign, never a code.
size_t CutPosition(std::string_view exec) {
  size_t bare = std::string_view::npos;
  for (size_t i = 0; i + 1 < exec.size(); ++i) {
    if (exec[i] != '%') continue;
    if (exec[i + 1] == '%') {
      ++i;
      continue;
    }
    if (!IsTargetCode(exec[i + 1])) continue;
    // In app "%u" the code stands at 5 between quotes, so 4 is returned and the opening quote goes
    // too. A quoted code wins even over a bare one before it.
    if (i > 0 && exec[i - 1] == '"' && i + 2 < exec.size() && exec[i + 2] == '"') return i - 1;
    if (bare == std::string_view::npos) bare = i;
  }
  return bare;
}

// A code goes together with its letter, and "%%" becomes one percent sign: "--a%i 5%%" gives "--a
// 5%". A lone percent sign at the end is dropped.
std::string DropFieldCodes(std::string_view exec) {
  std::string out;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%') {
      out += exec[i];
    } else if (i + 1 < exec.size()) {
      if (exec[i + 1] == '%') out += '%';
      ++i;
    }
  }
  return out;
}

std::string QuotedArgument(std::string_view word) {
  std::string out = "\"";
  for (char c : word) {
    // These are the four characters that SplitExecLine unescapes inside quotes, so the word comes
    // back unchanged.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  // One byte over the limit is asked for, so that a file that is too large can be told from one of
  // exactly kMaxFileBytes.
  text.resize(kMaxFileBytes + 1);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short read sets the fail and end flags, so only bad() marks an error here.
  if (file.bad()) return std::nullopt;
  const auto got = static_cast<size_t>(file.gcount());
  if (got > kMaxFileBytes) return std::nullopt;
  text.resize(got);
  return text;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The folders of a colon-separated XDG list, or `fallback` when it is unset or empty.
std::vector<std::string> FolderList(const char* name, std::string_view fallback) {
  std::string list = Environment(name);
  if (list.empty()) list = fallback;
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t colon = list.find(':', start);
    std::string folder = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Empty parts are skipped: "/a::/b" gives /a and /b.
    if (!folder.empty()) folders.push_back(std::move(folder));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

std::string HomeFolder(const char* name, std::string_view belowHome) {
  std::string folder = Environment(name);
  if (!folder.empty()) return folder;
  const std::string home = Environment("HOME");
  // Without HOME the result is empty and the caller leaves the folder out.
  return home.empty() ? std::string() : home + "/" + std::string(belowHome);
}

}  // namespace

std::vector<std::string> DefaultApplicationsOf(std::string_view mimeAppsText, std::string_view mimeType) {
  std::vector<std::string> ids;
  ForEachKey(mimeAppsText, "Default Applications", [&](std::string_view key, std::string_view value) {
    if (key != mimeType) return false;
    while (!value.empty()) {
      const size_t semicolon = value.find(';');
      const std::string_view id = TrimBlanks(value.substr(0, semicolon));
      if (!id.empty()) ids.emplace_back(id);
      value = semicolon == std::string_view::npos ? std::string_view() : value.substr(semicolon + 1);
    }
    // Stops at the first matching key, even when its value names no id.
    return true;
  });
  return ids;
}

std::optional<std::string> DesktopEntryExec(std::string_view desktopEntryText) {
  std::optional<std::string> exec;
  ForEachKey(desktopEntryText, "Desktop Entry", [&](std::string_view key, std::string_view value) {
    if (key != "Exec") return false;
    exec = UnescapeString(value);
    return true;
  });
  return exec;
}

std::optional<std::vector<std::string>> SplitExecLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size() &&
                 (line[i + 1] == '"' || line[i + 1] == '`' || line[i + 1] == '$' || line[i + 1] == '\\')) {
        word += line[++i];
      } else {
        word += c;
      }
    } else if (IsBlank(c) || c == '\n' || c == '\r') {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is cleared before reuse.
      word.clear();
      inWord = false;
    } else if (c == '"') {
      quoted = true;
      // An opening quote starts a word by itself, so "" gives an empty word, and ab"c d" is the
      // one word abc d.
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string BrowserCommandFromExec(std::string_view exec, std::string_view url) {
  const size_t cut = CutPosition(exec);
  std::string line = DropFieldCodes(exec.substr(0, cut));
  // A quote left open before the cut would swallow the address's own quotes.
  const std::optional<std::vector<std::string>> words = SplitExecLine(line);
  // For app "--url=%u" the cut leaves the quote open, the split fails and no command is returned.
  // An empty first word would name no program.
  if (!words || words->empty() || words->front().empty()) return {};
  line += ' ';
  // Added after DropFieldCodes has run, so percent escapes such as %20 in the address survive.
  line += QuotedArgument(url);
  return line;
}

std::string GetBrowserCommand(std::string_view url) {
  std::vector<std::string> listFolders;
  if (std::string home = HomeFolder("XDG_CONFIG_HOME", ".config"); !home.empty()) listFolders.push_back(home);
  for (std::string& folder : FolderList("XDG_CONFIG_DIRS", "/etc/xdg"))
    listFolders.push_back(std::move(folder));
  std::vector<std::string> applicationFolders;
  if (std::string home = HomeFolder("XDG_DATA_HOME", ".local/share"); !home.empty())
    applicationFolders.push_back(home + "/applications");
  for (const std::string& folder : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    applicationFolders.push_back(folder + "/applications");
  // The applications folders are also searched for lists, after the configuration folders.
  for (const std::string& folder : applicationFolders) listFolders.push_back(folder);

  // The desktop's own list comes before the common one in each folder.
  std::vector<std::string> listNames;
  // KDE becomes kde-mimeapps.list; an unset variable adds no name.
  for (const std::string& desktop : FolderList("XDG_CURRENT_DESKTOP", ""))
    listNames.push_back(ToLowerAscii(desktop) + "-mimeapps.list");
  listNames.emplace_back("mimeapps.list");

  for (const std::string& folder : listFolders) {
    for (const std::string& name : listNames) {
      const std::optional<std::string> list = ReadSmallFile(folder + "/" + name);
      if (!list) continue;
      for (const std::string& id : DefaultApplicationsOf(*list, "text/html")) {
        // An id holding a separator would reach outside the applications folders.
        if (id.find('/') != std::string::npos || id == "." || id == "..") continue;
        for (const std::string& applications : applicationFolders) {
          const std::optional<std::string> entry = ReadSmallFile(applications + "/" + id);
          if (!entry) continue;
          const std::optional<std::string> exec = DesktopEntryExec(*entry);
          // The first entry that can be read settles the result: without a usable Exec line the
          // command is empty and no later id is tried.
          return exec ? BrowserCommandFromExec(*exec, url) : std::string();
        }
      }
    }
  }
  return {};
}

}  // namespace kov
