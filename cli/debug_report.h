#pragma once
// The checks of the processing settings and the lines of the debug report.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace rv {

using ReportSink = std::function<void(const std::string&)>;

// Frees the watermark font at the end of a run when the check loaded it.
class WatermarkFontLease {
 public:
  WatermarkFontLease() = default;
  WatermarkFontLease(const WatermarkFontLease&) = delete;
  WatermarkFontLease& operator=(const WatermarkFontLease&) = delete;
  ~WatermarkFontLease();
  bool Load(const Settings& s);

 private:
  bool loaded_ = false;
};

// "RAW Load As: AUTO", ...: the keys of one input type or output format.
std::vector<std::string> FormatReportLines(const Settings& s, std::string_view group, std::string_view format);

// Reports and checks every processing setting, from rotation to the file
// timestamp; returns the first "Error: " text, empty when all pass.
std::string CheckProcessing(const Settings& s, const ReportSink& debug, WatermarkFontLease& font);

}  // namespace rv
