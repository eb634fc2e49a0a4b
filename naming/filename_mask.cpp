// Filename mask expansion, watermark placeholders, output path and sub-folders.
#include "naming/filename_mask.h"

#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "text/strings.h"

namespace rv {

// ---------------------------------------------------------------------------------------
// case mapping
// ---------------------------------------------------------------------------------------
namespace {

// The C.UTF-8 locale for towlower_l / towupper_l; (locale_t)0 when the system has none.
locale_t CaseLocale() {
  // Looked up on the first call only, then shared by all later mappings. The handle is never
  // freed, as it may be needed until the program ends.
  static const locale_t locale = [] {
    // The first locale the system has is taken. Only its character type category is loaded, and
    // the process's own locale is left alone.
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) return l;
    return static_cast<locale_t>(0);
  }();
  return locale;
}

// Fallback: ASCII and Latin-1 (plus the two Latin-1 letters whose partner lies outside it).
char32_t FallbackLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // 0xD7 is the multiplication sign, which lies among the capitals but has no lower case. A letter
  // such as 0xC9 becomes 0xE9.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  return c;
}
char32_t FallbackUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // Needs its own line: subtracting 0x20 would give 0xDF, a different lower-case letter. The range
  // above therefore ends at 0xFE.
  if (c == 0xFF) return 0x178;
  if (c == 0xB5) return 0x39C;
  return c;
}

char32_t MapLower(char32_t c) {
  // ASCII skips the locale, so placeholder names are mapped alike on every system, whichever
  // locale was found.
  if (c < 0x80) return FallbackLower(c);
  if (locale_t l = CaseLocale()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l));
  return FallbackLower(c);
}
char32_t MapUpper(char32_t c) {
  if (c < 0x80) return FallbackUpper(c);
  if (locale_t l = CaseLocale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), l));
  return FallbackUpper(c);
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is not valid UTF-8.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& out) {
  // The cast to unsigned matters where char is signed: bytes from 0x80 up would otherwise be
  // negative and fail the range tests below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  size_t len;
  char32_t cp;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07;
  } else {
    // Continuation bytes (80 to BF) cannot start a sequence, C0 and C1 could start only overlong
    // forms, and F5 and above would exceed U+10FFFF.
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 89 starts with 0x03 and becomes (0x03 << 6) | 0x09
    // = 0xC9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not valid.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // kMin is indexed by sequence length. E0 80 80 decodes to 0, below the 0x800 that three bytes
  // must reach, so it is refused.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return len;
}

// The reverse of DecodeUtf8: 0xC9 is written as C3 89. It does no checking and relies on being
// given a valid code point.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Appends text with every code point passed through map.
template <typename Map>
void AppendMapped(std::string& out, std::string_view text, Map map) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) {
      // Only one byte is passed over, so decoding resumes at the very next one and valid
      // characters after a bad byte are still mapped.
      out += text[i++];  // not UTF-8: the byte as it is
      continue;
    }
    AppendUtf8(out, map(cp));
    // Advances by the length read, not the length written, since a mapped character can take a
    // different number of bytes.
    i += len;
  }
}

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMapped(out, text, MapLower);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMapped(out, text, MapUpper);
  return out;
}

std::string TitleCase(std::string_view text) {
  // DecodeUtf8 reads its first byte unconditionally, so empty text must not reach it.
  if (text.empty()) return "";
  char32_t cp;
  size_t len = DecodeUtf8(text, 0, cp);
  std::string out;
  out.reserve(text.size());
  if (len == 0) {
    // An invalid first byte takes the place of the capital: it is copied, and everything after it
    // is lower-cased.
    out += text[0];
    len = 1;
  } else {
    AppendUtf8(out, MapUpper(cp));
  }
  // "IMG_01" becomes "Img_01".
  AppendMapped(out, text.substr(len), MapLower);
  return out;
}

// ---------------------------------------------------------------------------------------
// placeholders
// ---------------------------------------------------------------------------------------
namespace {

std::string BaseName(const PlaceholderValues& v) {
  std::string_view file = v.InputFile;
  // The folder goes first, so that a dot in a folder name cannot be mistaken for the start of the
  // extension: "/a.b/IMG.raw" gives "IMG".
  const size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return StripExtension(file);
}

// The local clock, read afresh by each date placeholder.
std::tm LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The _r variant fills the caller's own struct instead of a buffer shared by the whole process.
  localtime_r(&now, &local);
  return local;
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Left-padded with "0" to five characters; a longer number keeps its first five.
std::string FiveDigits(int32_t value) {
  // 42 gives "00042" and 1234567 gives "12345".
  std::string text = std::to_string(value);
  if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
  return text.substr(0, 5);
}

// Row order is processing order for both expanders, so moving a row can change results when one
// value contains another placeholder. The lambdas capture nothing, which lets them convert to the
// plain function pointers of PlaceholderRow.
constexpr std::array<PlaceholderRow, 19> kPlaceholders{{
    {"%filename%", [](const PlaceholderValues& j) { return BaseName(j); }},
    {"%filename[u]%", [](const PlaceholderValues& j) { return UpperCase(BaseName(j)); }},
    {"%filename[l]%", [](const PlaceholderValues& j) { return LowerCase(BaseName(j)); }},
    {"%filename[t]%", [](const PlaceholderValues& j) { return TitleCase(BaseName(j)); }},
    {"%ext%", [](const PlaceholderValues& j) { return j.OutputExtension; }},
    {"%ext[u]%", [](const PlaceholderValues& j) { return UpperCase(j.OutputExtension); }},
    {"%ext[t]%", [](const PlaceholderValues& j) { return TitleCase(j.OutputExtension); }},
    {"%yyyy%", [](const PlaceholderValues&) { return std::to_string(LocalTime().tm_year + 1900); }},
    {"%mm%", [](const PlaceholderValues&) { return TwoDigits(LocalTime().tm_mon + 1); }},
    {"%dd%", [](const PlaceholderValues&) { return TwoDigits(LocalTime().tm_mday); }},
    {"%hh%", [](const PlaceholderValues&) { return TwoDigits(LocalTime().tm_hour); }},
    {"%ii%", [](const PlaceholderValues&) { return TwoDigits(LocalTime().tm_min); }},
    {"%ss%", [](const PlaceholderValues&) { return TwoDigits(LocalTime().tm_sec); }},
    {"%bpp%", [](const PlaceholderValues& j) { return std::to_string(j.OutputBpp); }},
    {"%width%", [](const PlaceholderValues& j) { return std::to_string(j.ResultWidth); }},
    {"%height%", [](const PlaceholderValues& j) { return std::to_string(j.ResultHeight); }},
    {"%frame%", [](const PlaceholderValues& j) { return std::to_string(j.FrameNumber); }},
    {"%rnd%", [](const PlaceholderValues& j) { return FiveDigits(j.RandomNumber); }},
    {"%n%", [](const PlaceholderValues& j) { return FiveDigits(j.FileNumber); }},
}};

// Position of needle in text at or after from, ASCII letters compared without case (every
// placeholder is ASCII, so no other character can match one of its letters).
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  // An empty needle would match everywhere with length 0, and the replacing loop in
  // ExpandPlaceholder would never advance.
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && AsciiLower(text[i + k]) == AsciiLower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const PlaceholderRow> PlaceholderTable() { return kPlaceholders; }

std::string ExpandPlaceholder(std::string_view text, std::string_view placeholder, const PlaceholderValues& v) {
  const PlaceholderRow* row = nullptr;
  // The placeholder must be spelled exactly as in the table, in lower case, although its
  // occurrences in the text are found in either case.
  for (const PlaceholderRow& r : kPlaceholders)
    if (r.text == placeholder) row = &r;
  if (row == nullptr) return std::string(text);
  // Computed once before the loop, so repeated occurrences in one text get the same value, even
  // for %ss%.
  const std::string value = row->value(v);
  // Every occurrence, left to right; the inserted value is not searched again by this call.
  std::string out;
  size_t pos = 0;
  // With "a%N%b" and file number 7, the hit is at 1: "a" and "00007" are appended, pos moves to 4,
  // and the tail "b" completes "a00007b".
  for (size_t hit; (hit = FindNoCase(text, placeholder, pos)) != std::string_view::npos;
       pos = hit + placeholder.size()) {
    out.append(text.substr(pos, hit - pos));
    out += value;
  }
  out.append(text.substr(pos));
  return out;
}

std::string ExpandFilenameMask(const Settings& s, const PlaceholderValues& v) {
  // Lower-casing the whole mask lets the exact search below find placeholders typed in any case,
  // but it also changes the fixed text: "IMG_%N%" starts with "img_". Inserted values come later
  // and keep their case.
  std::string name = LowerCase(s.FilenameMask);
  if (name.empty()) name = "%filename%.%ext%";
  // The search runs on the name as expanded so far. A placeholder that arrives inside an inserted
  // value, such as an input file name containing "%n%", is therefore expanded too when its row
  // comes later.
  for (const PlaceholderRow& row : kPlaceholders)
    if (name.find(row.text) != std::string::npos) name = ExpandPlaceholder(name, row.text, v);
  return name;
}

std::string ExpandWatermarkText(const Settings& s, const PlaceholderValues& v) {
  std::string text = s.WatermarkText;
  size_t percents = 0;
  for (char c : text) percents += c == '%';
  // A placeholder needs two percent signs, so text such as "50%" is returned without any search.
  if (percents < 2) return text;
  // The lower-cased copy only decides which rows apply; replacement works on text itself, so the
  // fixed words keep their typed case, unlike in a filename mask. A placeholder that appears only
  // inside an inserted value does not make its row run.
  const std::string probe = LowerCase(text);  // the text as typed; never updated
  for (const PlaceholderRow& row : kPlaceholders)
    if (probe.find(row.text) != std::string::npos) text = ExpandPlaceholder(text, row.text, v);
  return text;
}

std::string BuildOutputPath(const Settings& s, std::string_view outputFolder, std::string_view subFolder,
                            const PlaceholderValues& v) {
  const std::string name = ExpandFilenameMask(s, v);
  // The parts are joined without adding separators, so outputFolder and a non-empty subFolder must
  // each bring their closing "/".
  std::string path(outputFolder);
  if (s.KeepSubfolders != 0) path += subFolder;
  path += name;
  return path;
}

std::string StripExtension(std::string_view name) {
  // The last dot counts: "a.b.raw" gives "a.b", and ".raw" gives an empty name. Folders are not
  // treated specially, so callers should pass a bare file name.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);  // nothing to strip
  return std::string(name.substr(0, dot));
}

std::string RelativeSubFolder(std::string_view file, std::string_view inputFolder) {
  // The test for an empty inputFolder is needed by the loop below, which would find it at the same
  // place forever.
  if (file.empty() || inputFolder.empty()) return "";
  const size_t slash = file.rfind('/');
  if (slash == std::string_view::npos) return "";
  // The closing slash is kept, so the result can go straight in front of a file name. For
  // "/in/a/x.raw" and input folder "/in/", folder is "/in/a/" and the result "a/".
  const std::string_view folder = file.substr(0, slash + 1);
  // A file from outside the input folder gets no sub-folder; without this test its whole folder
  // path would be returned.
  if (folder.find(inputFolder) == std::string_view::npos) return "";
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = folder.find(inputFolder, pos)) != std::string_view::npos;
       pos = hit + inputFolder.size())
    out.append(folder.substr(pos, hit - pos));
  out.append(folder.substr(pos));
  return out;
}

}  // namespace rv
