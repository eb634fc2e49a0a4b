#pragma once
// Who writes which output path in one batch, and what happens to files that were there.
#include <map>
#include <set>
#include <string>
#include <utility>

#include <sys/types.h>

#include "engine/finish/claim.h"

namespace rv {

enum class IfExists : int { Overwrite = 0, Skip = 1, Rename = 2 };

using OutputClaimResult = ClaimAnswer;

class OutputNames {
 public:
  explicit OutputNames(IfExists rule) : rule_(rule) {}
  ~OutputNames();  // releases the names no output has taken
  OutputNames(const OutputNames&) = delete;
  OutputNames& operator=(const OutputNames&) = delete;

  // The path a file of the batch writes when it asks for wanted. A path another file of
  // this batch already has gives the first "-N" name the batch has not given out; a file
  // that was there before follows the rule (RENAME: the first "-N" name free on disk too).
  // With SKIP and RENAME the name is taken on the file system (an empty file created
  // exclusively, which the output then replaces), so another run into the same folder sees it
  // and follows its own rule: two runs never write the same name.
  OutputClaimResult Claim(const std::string& wanted);
  // The name was claimed but no output replaced it (the file failed or was skipped): the empty
  // file the claim made goes, when it is still the claim's.
  void Release(const std::string& path);

 private:
  std::string FirstFreeName(const std::string& wanted, bool alsoOnDisk) const;
  // Creates path exclusively: false when something is there (or appeared) already.
  bool Take(const std::string& path);

  IfExists rule_;
  std::set<std::string> claimed_;
  std::map<std::string, std::pair<dev_t, ino_t>> taken_;  // the empty files the claims made
};

// "a.jpg" with number 2 is "a-2.jpg"; a name without an extension gets "-2" at its end.
std::string NumberedName(const std::string& path, int number);

}  // namespace rv
