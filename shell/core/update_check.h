#pragma once
// The update check without the toolkit: fetching the version file over plain HTTP/1.0 and
// the decisions the window turns into message boxes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace rv::shell {

inline constexpr std::size_t kUpdateBufferSize = 2048;
inline constexpr int kUpdateTimeLimitMs = 10000;
inline constexpr int kUpdatePollMs = 20;
// Overrides the version file address, for tests and packagers.
inline constexpr const char* kUpdateUrlVariable = "VELINX_UPDATE_URL";

// host[:port][/path] behind an optional "scheme://", which is not looked at.
struct HttpAddress {
  std::string host;
  int port = 80;
  std::string path = "/";
};
// Nothing when the host is empty, the port is not a number in 1..65535, or a character
// would break the request line.
std::optional<HttpAddress> ParseHttpAddress(std::string_view address);

// The five request lines, each ended by CR LF, then one empty line.
std::string VersionRequest(const HttpAddress& address, std::string_view agent);

// The body of a response: after the first CR LF CR LF up to the next or the end, trimmed,
// cut to three characters. Empty without a CR LF CR LF.
std::string VersionFromResponse(std::string_view text);

// One GET of the version file; the first three characters of the body, or "" when nothing
// could be fetched. Connecting and waiting for the answer share one 10-second limit.
std::string FetchLatestVersion(const std::string& address, const std::string& agent);

// The decimal number at the start of text; 0 when it does not start with a digit.
int LeadingNumber(std::string_view text);

enum class UpdateOutcome { ConnectionProblem, NewVersion, Current };
UpdateOutcome UpdateOutcomeOf(int latest);

// The version file address: VELINX_UPDATE_URL when set and not empty, else the product's.
std::string VersionInfoAddress();

// CheckForUpdate without its message boxes: fetch, read the number, compare with our own.
UpdateOutcome CheckLatestVersion(const std::string& address);

// Days between scheduled checks for an UpdateRange code; nothing for 5 (never).
std::optional<int> UpdateIntervalDays(int range);

// ScheduledUpdateCheck: in screenshot mode (LogMode "T") and with UpdateRange 5 nothing
// happens; otherwise, once the interval has passed since UpdateDate, ask() decides whether
// check() runs, and UpdateDate becomes now whatever the answer. True when it asked.
bool RunScheduledUpdateCheck(Settings& s, std::string_view logMode, std::int32_t now,
                             const std::function<bool()>& ask, const std::function<void()>& check);

}  // namespace rv::shell
