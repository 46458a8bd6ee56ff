/*
 * Fills the word list from raw text or from ready-made words; either way the first word to reach
 * the length limit is the last one taken.
 */
#include "platform/base/argument_list.h"

namespace kov {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void ArgumentList::Split(std::string_view text) {
  Clear();
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i == text.size()) return;

  bool quoted = false;  // not reset between words: an open quote runs on into the next
  std::string word;
  while (i < text.size()) {
    const char c = text[i];
    if (IsBlank(c) && !quoted) {
      Add(word);
      word.clear();
      while (i < text.size() && IsBlank(text[i])) ++i;
      continue;
    }
    if (c == '"') {
      // Tested before the toggle, inside and outside quotes alike: `"a ""b"""` gives the one word
      // `a "b"`, and a bare `""` gives a quote character, not an empty word.
      if (i + 1 < text.size() && text[i + 1] == '"') {
        word += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
        continue;
      }
    } else {
      word += c;
      ++i;
    }
    if (word.size() >= kMaxArgumentWordLength) {
      Add(word);
      return;
    }
  }
  // The word is empty here after trailing blanks.
  if (!word.empty()) Add(word);
}

void ArgumentList::SetWords(const std::vector<std::string>& words) {
  Clear();
  for (const std::string& word : words) {
    if (word.size() >= kMaxArgumentWordLength) {
      Add(std::string_view(word).substr(0, kMaxArgumentWordLength));
      return;
    }
    Add(word);
  }
}

// The view points into the stored word, so changing the list can invalidate it.
std::string_view ArgumentList::GetAt(int i) const {
  if (i < 0 || i >= GetCount()) return {};
  return m_words[static_cast<size_t>(i)];
}

}  // namespace kov
