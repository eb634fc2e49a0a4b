/*
 * Turns one file's result into a line of JSON and appends it to the job log. ReportLine builds an
 * ordered object, adds the optional keys and serialises it through Dump, so a name with broken
 * bytes does not make it throw. BatchReport holds the stream from Open to its destructor, and its
 * first write error ends all later writing.
 */
#include "engine/batch/report.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace rv {
namespace {

using Json = nlohmann::ordered_json;

// Compact, UTF-8 kept as it is, and bytes that are not UTF-8 replaced rather than thrown at.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool IsUtf8(const std::string& text) {
  try {
    (void)Json(text).dump();  // the strict handler throws on bytes that are not UTF-8
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

// Three bytes become four digits, and a tail of one or two bytes is padded with '='. "M" (0x4D)
// gives digits 19 and 16, so "TQ=="; "Ma" gives "TWE=".
std::string Base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += digits[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += two ? digits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::string JsonString(const std::string& text) { return Dump(Json(text)); }

std::string ReportLine(const BatchFileResult& r) {
  // The keys in this order: a line reads as "input, then what became of it".
  Json line{{"input", r.input},   {"output", r.output}, {"status", StatusWord(r.status)},
            {"reason", r.reason}, {"width", r.width},   {"height", r.height},
            {"milliseconds", r.milliseconds}};
  if (r.position > 0) line["position"] = r.position;
  if (!IsUtf8(r.input)) line["input_base64"] = Base64(r.input);
  if (!IsUtf8(r.output)) line["output_base64"] = Base64(r.output);
  return Dump(line);
}

BatchReport::~BatchReport() {
  if (file_) std::fclose(file_);
}

bool BatchReport::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

bool BatchReport::Add(const BatchFileResult& result) {
  // A failed Open also leaves file_ null, so Add then returns true; only Open tells the caller.
  if (!file_) return true;
  if (!error_.empty()) return false;
  const std::string line = ReportLine(result) + "\n";
  // Cleared so that an old errno is not reported for this failure; if it is still zero afterwards,
  // EIO stands in.
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
  // fwrite may only fill the stream's buffer, so a full disk can first show at the flush.
  if (!written || std::fflush(file_) != 0) {
    error_ = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace rv
