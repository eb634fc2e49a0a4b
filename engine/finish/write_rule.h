#pragma once
// The one rule for everything a run writes, consulted wherever a write is decided (the batch's
// name claims, FinishOutput, the report): a run never writes over a file it reads, and never
// outside its output folder.
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <sys/types.h>

namespace rv {

class WriteRule {
 public:
  WriteRule() = default;
  WriteRule(const WriteRule& other);
  WriteRule& operator=(const WriteRule& other);

  // A file the run reads: an input, an input list, a profile. Known by its device and inode
  // (so a link or another spelling is the same file) and by its clean absolute path.
  void Protect(const std::string& path);
  // True when path names a file Protect was given.
  bool Protects(const std::string& path) const;
  // "" when the run may write path, else why not, in the user's words. outputFolder "" lets
  // the file be written anywhere a protected file is not.
  std::string Refusal(const std::string& path, const std::string& outputFolder) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::pair<dev_t, ino_t>> files_;
  std::set<std::string> paths_;
};

// The process's rule: what the command line read before the run (profiles, input lists).
WriteRule& RunWriteRule();

// The clean absolute spelling of path: "./a//b" and "$PWD/a/b" are one.
std::string CleanAbsolutePath(const std::string& path);
// True when path lies inside folder (at any depth), spelt clean; links are not followed.
bool LiesInside(const std::string& path, const std::string& folder);

}  // namespace rv
