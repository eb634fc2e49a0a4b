#include "engine/batch/report.h"

#include <nlohmann/json.hpp>

namespace rv {
namespace {

using Json = nlohmann::ordered_json;

// Compact, UTF-8 kept as it is, and bytes that are not UTF-8 replaced rather than thrown at.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string JsonString(const std::string& text) { return Dump(Json(text)); }

std::string ReportLine(const BatchFileResult& r) {
  // The keys in this order: a line reads as "input, then what became of it".
  return Dump(Json{{"input", r.input},   {"output", r.output}, {"status", StatusWord(r.status)},
                   {"reason", r.reason}, {"width", r.width},   {"height", r.height},
                   {"milliseconds", r.milliseconds}});
}

BatchReport::~BatchReport() {
  if (file_) std::fclose(file_);
}

bool BatchReport::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void BatchReport::Add(const BatchFileResult& result) {
  if (!file_) return;
  const std::string line = ReportLine(result) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace rv
