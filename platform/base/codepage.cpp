#include "platform/base/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/internal/utf8_decode.h"

namespace kov {

namespace {

constexpr int kDefaultCodePage = 1252;
constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char16_t kInvalidEntry = 0xFFFF;  // a byte the code page leaves undefined

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes that 1252 leaves
// undefined map to the C1 controls of the same value, as the Windows converter does, so
// every byte survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const char* Utf16Name() {
  return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

// The iconv names under which glibc knows a Windows code page number.
std::vector<std::string> IconvNames(int number) {
  std::vector<std::string> names;
  if (number == 65001) names.push_back("UTF-8");
  if (number >= 28591 && number <= 28606) names.push_back("ISO-8859-" + std::to_string(number - 28590));
  names.push_back("CP" + std::to_string(number));
  names.push_back("WINDOWS-" + std::to_string(number));
  return names;
}

// One iconv conversion descriptor; iconv_t keeps shift state, so calls are serialised.
class IconvConverter {
 public:
  IconvConverter(const std::string& to, const std::string& from)
      : m_cd(iconv_open(to.c_str(), from.c_str())) {}
  ~IconvConverter() {
    if (Valid()) iconv_close(m_cd);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts `in` completely. `onBad` is called for an input unit iconv refuses; it
  // returns how many input bytes to skip and appends the replacement to `out`.
  template <typename OnBad>
  void Convert(const char* in, size_t inLeft, std::string& out, OnBad onBad) {
    std::lock_guard<std::mutex> lock(m_mutex);
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char buf[1024];
    auto drain = [&](char* end) { out.append(buf, static_cast<size_t>(end - buf)); };
    while (inLeft > 0) {
      char* outPtr = buf;
      size_t outLeft = sizeof buf;
      size_t rc = iconv(m_cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
      int err = errno;
      drain(outPtr);
      if (rc != static_cast<size_t>(-1) || err == E2BIG) continue;
      // EILSEQ: an unmappable or malformed unit; EINVAL: the input ends inside one.
      size_t skip = std::min(inLeft, onBad(in, inLeft, err == EINVAL, out));
      in += skip;
      inLeft -= skip;
    }
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
    drain(outPtr);
  }

 private:
  iconv_t m_cd;
  std::mutex m_mutex;
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// How many UTF-16 units one character at `p` takes (a pair counts as one character).
size_t CharUnits(const char16_t* p, size_t left) {
  return left >= 2 && IsHighSurrogate(p[0]) && IsLowSurrogate(p[1]) ? 2 : 1;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (CharUnits(text.data() + i, text.size() - i) == 2) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      c = kReplacementChar;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Malformed input (stray continuation bytes, overlong forms, surrogates, truncated
// sequences) gives one U+FFFD per byte that cannot start a character.
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    std::optional<char32_t> decoded = internal::DecodeUtf8(text, i);
    if (!decoded) {
      out.push_back(kReplacementChar);
      continue;
    }
    char32_t c = *decoded;
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace

struct CodePage::Impl {
  int number = kDefaultCodePage;
  bool valid = true;
  // Single-byte code pages convert through tables; kInvalidEntry marks undefined bytes.
  bool singleByte = true;
  std::array<char16_t, 256> toUnicode{};
  std::vector<std::pair<char16_t, uint8_t>> fromUnicode;  // sorted by character
  // Multi-byte code pages go through iconv on every call.
  std::unique_ptr<IconvConverter> toUtf16;
  std::unique_ptr<IconvConverter> fromUtf16;

  void BuildReverseTable() {
    for (int b = 0; b < 256; ++b) {
      if (toUnicode[b] != kInvalidEntry) fromUnicode.emplace_back(toUnicode[b], static_cast<uint8_t>(b));
    }
    // Stable, so the lowest byte comes first where two bytes share a character.
    std::stable_sort(fromUnicode.begin(), fromUnicode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  std::optional<uint8_t> Lookup(char16_t c) const {
    auto it = std::lower_bound(fromUnicode.begin(), fromUnicode.end(), c,
                               [](const auto& entry, char16_t v) { return entry.first < v; });
    if (it == fromUnicode.end() || it->first != c) return std::nullopt;
    return it->second;
  }

  static std::shared_ptr<Impl> Make1252() {
    auto impl = std::make_shared<Impl>();
    for (int b = 0; b < 256; ++b) impl->toUnicode[b] = static_cast<char16_t>(b);
    for (int b = 0x80; b < 0xA0; ++b) impl->toUnicode[b] = kCp1252High[b - 0x80];
    impl->BuildReverseTable();
    return impl;
  }

  static const std::shared_ptr<const Impl>& Default() {
    static const std::shared_ptr<const Impl> cp1252 = Make1252();
    return cp1252;
  }

  // Reads the table of a single-byte code page out of iconv one byte at a time; false
  // when some byte needs a second one (a multi-byte code page).
  bool ReadSingleByteTable(IconvConverter& conv) {
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      bool bad = false, incomplete = false;
      std::string out;
      conv.Convert(&in, 1, out, [&](const char*, size_t, bool endsInside, std::string&) {
        bad = true;
        incomplete = endsInside;
        return size_t{1};
      });
      if (incomplete || (!bad && out.size() != sizeof(char16_t))) return false;
      char16_t c = kInvalidEntry;
      if (!bad) std::memcpy(&c, out.data(), sizeof c);
      toUnicode[b] = c;
    }
    return true;
  }

  static std::shared_ptr<const Impl> MakeIconv(int number) {
    for (const std::string& name : IconvNames(number)) {
      auto impl = std::make_shared<Impl>();
      impl->number = number;
      impl->toUtf16 = std::make_unique<IconvConverter>(Utf16Name(), name);
      impl->fromUtf16 = std::make_unique<IconvConverter>(name, Utf16Name());
      if (!impl->toUtf16->Valid() || !impl->fromUtf16->Valid()) continue;
      if (impl->ReadSingleByteTable(*impl->toUtf16)) {
        impl->BuildReverseTable();
        impl->toUtf16.reset();
        impl->fromUtf16.reset();
      } else {
        impl->singleByte = false;
      }
      return impl;
    }
    return nullptr;
  }
};

CodePage::CodePage() : m_impl(Impl::Default()) {}

CodePage::CodePage(int codePage) {
  if (codePage == kDefaultCodePage) {
    m_impl = Impl::Default();
    return;
  }
  m_impl = codePage > 0 ? Impl::MakeIconv(codePage) : nullptr;
  if (!m_impl) {
    auto fallback = Impl::Make1252();
    fallback->valid = false;
    m_impl = std::move(fallback);
  }
}

CodePage::~CodePage() = default;
CodePage::CodePage(const CodePage&) = default;
CodePage& CodePage::operator=(const CodePage&) = default;

int CodePage::Number() const {
  return m_impl->number;
}
bool CodePage::Valid() const {
  return m_impl->valid;
}

std::u16string CodePage::ToUtf16(std::string_view bytes) const {
  std::u16string out;
  if (m_impl->singleByte) {
    out.reserve(bytes.size());
    for (char b : bytes) {
      char16_t c = m_impl->toUnicode[static_cast<unsigned char>(b)];
      out.push_back(c == kInvalidEntry ? kReplacementChar : c);
    }
    return out;
  }
  std::string raw;
  m_impl->toUtf16->Convert(bytes.data(), bytes.size(), raw, [](const char*, size_t, bool, std::string& o) {
    char16_t r = kReplacementChar;
    o.append(reinterpret_cast<const char*>(&r), sizeof r);
    return size_t{1};
  });
  out.resize(raw.size() / sizeof(char16_t));
  std::memcpy(out.data(), raw.data(), out.size() * sizeof(char16_t));
  return out;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  return Utf16ToUtf8(ToUtf16(bytes));
}

std::string CodePage::FromUtf16(std::u16string_view text) const {
  std::string out;
  if (m_impl->singleByte) {
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      size_t units = CharUnits(text.data() + i, text.size() - i);
      auto b = units == 1 ? m_impl->Lookup(text[i]) : std::nullopt;
      out.push_back(b ? static_cast<char>(*b) : '?');
      i += units;
    }
    return out;
  }
  m_impl->fromUtf16->Convert(
      reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t), out,
      [](const char* at, size_t left, bool, std::string& o) {
        o.push_back('?');
        return CharUnits(reinterpret_cast<const char16_t*>(at), left / sizeof(char16_t)) * sizeof(char16_t);
      });
  return out;
}

std::string CodePage::FromUtf8(std::string_view text) const {
  return FromUtf16(Utf8ToUtf16(text));
}

namespace {

CodePage& SystemCodePageStorage() {
  static CodePage cp;
  return cp;
}

}  // namespace

const CodePage& SystemCodePage() {
  return SystemCodePageStorage();
}
void SetSystemCodePage(const CodePage& cp) {
  SystemCodePageStorage() = cp;
}

}  // namespace kov
