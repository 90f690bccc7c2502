#include "platform/text/TextConvert.h"

#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

const char* IconvName(int codePage) {
  switch (codePage) {
    case kCodePageWestern: return "CP1252";
    case kCodePageJapanese: return "CP932";
    case kCodePageUtf8: return "UTF-8";
    default: return nullptr;
  }
}

int CodePageOfEncoding(int encoding) {
  switch (encoding) {
    case kEncodingWestern: return kCodePageWestern;
    case kEncodingJapanese: return kCodePageJapanese;
    case kEncodingUtf8: return kCodePageUtf8;
    default: return 0;
  }
}

// Five bytes of code page 1252 have no character of their own, and the
// system's converter refuses them. Windows' own tables (and the web's
// windows-1252) give each the C1 control of the same number, which makes
// every byte string a Western text: a name taken byte for byte from a MIDI
// file or an older score keeps every byte through UTF-8 and back.
constexpr std::array<unsigned char, 5> kWesternUnassigned = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool IsWesternUnassigned(char32_t c) {
  return std::find(kWesternUnassigned.begin(), kWesternUnassigned.end(), c) != kWesternUnassigned.end();
}

// A converter in its initial state. Opening one costs far more than
// converting a name, and names are converted one at a time by the thousand
// (every save writes the instrument names): each thread keeps the converters
// it opened, closed when it ends.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(Find(to, from)) {
    if (ok()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }
  bool ok() const { return cd_ != kNone; }
  iconv_t get() const { return cd_; }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  struct Opened {
    std::string to, from;
    iconv_t cd;
  };
  struct Cache {
    std::vector<Opened> opened;
    ~Cache() {
      for (const Opened& each : opened) iconv_close(each.cd);
    }
  };

  static iconv_t Find(const char* to, const char* from) {
    thread_local Cache cache;
    for (const Opened& each : cache.opened) {
      if (each.to == to && each.from == from) return each.cd;
    }
    const iconv_t cd = iconv_open(to, from);
    if (cd != kNone) cache.opened.push_back({to, from, cd});
    return cd;
  }

  iconv_t cd_;
};

// Decodes the source into UTF-32 code points; an undecodable byte becomes '?'.
std::u32string Decode(const std::string& source, int fromCodePage) {
  std::u32string out;
  Converter cv("UTF-32LE", IconvName(fromCodePage));
  if (!cv.ok()) return out;
  char* in = const_cast<char*>(source.data());
  size_t inLeft = source.size();
  out.reserve(source.size());
  while (inLeft > 0) {
    char32_t buf[256];
    char* outPtr = reinterpret_cast<char*>(buf);
    size_t outLeft = sizeof(buf);
    size_t r = iconv(cv.get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buf, (sizeof(buf) - outLeft) / sizeof(char32_t));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Invalid or incomplete sequence: replace one byte and go on.
      const auto byte = static_cast<unsigned char>(*in);
      const bool control = fromCodePage == kCodePageWestern && IsWesternUnassigned(byte);
      out.push_back(control ? char32_t{byte} : U'?');
      ++in;
      --inLeft;
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

// Encodes code points; one the target cannot hold becomes '?'.
std::string Encode(const std::u32string& text, int toCodePage) {
  std::string out;
  Converter cv(IconvName(toCodePage), "UTF-32LE");
  if (!cv.ok()) return out;
  out.reserve(text.size());
  for (char32_t c : text) {
    char32_t one = c;
    char* in = reinterpret_cast<char*>(&one);
    size_t inLeft = sizeof(one);
    char buf[16];
    char* outPtr = buf;
    size_t outLeft = sizeof(buf);
    if (iconv(cv.get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
      const bool control = toCodePage == kCodePageWestern && IsWesternUnassigned(c);
      out.push_back(control ? static_cast<char>(c) : '?');
      continue;
    }
    out.append(buf, sizeof(buf) - outLeft);
  }
  return out;
}

}  // namespace

bool ConvertCodePage(const std::string& source, int fromCodePage, int toCodePage, std::string& result) {
  if (!IconvName(fromCodePage) || !IconvName(toCodePage)) return false;
  std::u32string wide = Decode(source, fromCodePage);
  // The text ends at its first NUL, as the wide intermediate does.
  auto nul = wide.find(U'\0');
  if (nul != std::u32string::npos) wide.resize(nul);
  result = Encode(wide, toCodePage);
  return true;
}

void ConvertToUtf8(const std::string& source, int encoding, std::string& result) {
  if (encoding == kEncodingUtf8) {
    result = source;
    return;
  }
  int cp = CodePageOfEncoding(encoding);
  // Every code page an encoding names is one the converter knows.
  if (cp != 0) (void)ConvertCodePage(source, cp, kCodePageUtf8, result);
}

void ConvertFromUtf8(const std::string& source, int encoding, std::string& result) {
  if (encoding == kEncodingUtf8) {
    result = source;
    return;
  }
  int cp = CodePageOfEncoding(encoding);
  // Every code page an encoding names is one the converter knows.
  if (cp != 0) (void)ConvertCodePage(source, kCodePageUtf8, cp, result);
}

void ConvertEncoding(const std::string& source, int from, std::string& result, int to) {
  if (from == kEncodingUtf8) {
    ConvertFromUtf8(source, to, result);
  } else if (to == kEncodingUtf8) {
    ConvertToUtf8(source, from, result);
  } else {
    if (CodePageOfEncoding(from) == 0 || CodePageOfEncoding(to) == 0) return;
    std::string utf8;
    ConvertToUtf8(source, from, utf8);
    ConvertFromUtf8(utf8, to, result);
  }
}

std::size_t Utf8PrefixLength(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t n = maxBytes;
  // Step back over continuation bytes to the lead byte of the cut character.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
