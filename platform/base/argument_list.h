// The command line as the main window keeps it: the words of the project path and what
// follows, split by the Windows rules the projects were made for (blanks and tabs part
// words outside double quotes, a doubled quote is one literal quote). There is no limit
// on the number of words; a word is at most 1,024 characters, and reaching that ends the
// list (the word is kept, the rest of the line is not read).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kov {

inline constexpr size_t kMaxArgumentWordLength = 1024;

class ArgumentList {
 public:
  void Clear() { m_words.clear(); }
  void Add(std::string_view word) { m_words.emplace_back(word); }
  // Clears the list and splits `text` into it.
  void Split(std::string_view text);
  // Clears the list and takes words that were split already (a program's argv), under
  // the same length rule.
  void SetWords(const std::vector<std::string>& words);
  // Word i; empty when i is negative or not below the count.
  std::string_view GetAt(int i) const;
  int GetCount() const { return static_cast<int>(m_words.size()); }
  const std::vector<std::string>& Words() const { return m_words; }

 private:
  std::vector<std::string> m_words;
};

}  // namespace kov
