#pragma once
// Who writes which output path in one batch, and what happens to files that were there.
#include <optional>
#include <set>
#include <string>

namespace rv {

enum class IfExists : int { Overwrite = 0, Skip = 1, Rename = 2 };

struct OutputClaimResult {
  std::optional<std::string> path;  // empty: skip the file
  std::string note;                 // why the name differs from the one asked for
};

class OutputNames {
 public:
  explicit OutputNames(IfExists rule) : rule_(rule) {}

  // The path a file of the batch writes when it asks for wanted. A path another file of
  // this batch already has gives the first "-N" name the batch has not given out; a file
  // that was there before follows the rule (RENAME: the first "-N" name free on disk too).
  OutputClaimResult Claim(const std::string& wanted);

 private:
  std::string FirstFreeName(const std::string& wanted, bool alsoOnDisk) const;

  IfExists rule_;
  std::set<std::string> claimed_;
};

// "a.jpg" with number 2 is "a-2.jpg"; a name without an extension gets "-2" at its end.
std::string NumberedName(const std::string& path, int number);

}  // namespace rv
