#include "engine/batch/report.h"

#include <unistd.h>

namespace rv {
namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;  // overlong
  if (n == 3 && ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0))) return 0;
  if (n == 4 && ((c == 0xF0 && byte(i + 1) < 0x90) || c > 0xF4 || (c == 0xF4 && byte(i + 1) >= 0x90))) return 0;
  return n;
}

const char* StatusWord(BatchStatus status) {
  switch (status) {
    case BatchStatus::Converted: return "ok";
    case BatchStatus::Failed: return "failed";
    default: return "skipped";
  }
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\', out += static_cast<char>(c), ++i;
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : std::string("\\u00") + hex[c >> 4] + hex[c & 15];
      ++i;
    } else if (const std::size_t n = Utf8Length(text, i)) {
      out.append(text, i, n), i += n;
    } else {
      out += "\xEF\xBF\xBD", ++i;
    }
  }
  return out + "\"";
}

std::string ReportLine(const std::string& input, const BatchFileResult& r) {
  return "{\"input\":" + JsonString(input) + ",\"output\":" + JsonString(r.output) + ",\"status\":\"" +
         StatusWord(r.status) + "\",\"reason\":" + JsonString(r.reason) + ",\"width\":" + std::to_string(r.width) +
         ",\"height\":" + std::to_string(r.height) + ",\"milliseconds\":" + std::to_string(r.milliseconds) + "}";
}

BatchReport::~BatchReport() {
  if (file_) std::fclose(file_);
}

bool BatchReport::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void BatchReport::Add(const std::string& input, const BatchFileResult& result) {
  if (!file_) return;
  const std::string line = ReportLine(input, result) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace rv
