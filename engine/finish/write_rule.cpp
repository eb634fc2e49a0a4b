/*
 * Keeps the files a run reads under two keys, device and inode as well as clean path, and turns a
 * planned output path into a refusal or "". Refusal takes no lock itself, because Protects locks
 * the non-recursive mutex_ and a second lock on the same thread would hang.
 */
#include "engine/finish/write_rule.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace rv {

WriteRule::WriteRule(const WriteRule& other) {
  std::lock_guard<std::mutex> lock(other.mutex_);
  files_ = other.files_, paths_ = other.paths_;
}

WriteRule& WriteRule::operator=(const WriteRule& other) {
  if (this == &other) return *this;
  // Both mutexes are taken in one step, so a = b on one thread and b = a on another cannot
  // deadlock.
  std::scoped_lock lock(mutex_, other.mutex_);
  files_ = other.files_, paths_ = other.paths_;
  return *this;
}

void WriteRule::Protect(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  struct stat st {};
  // A path that does not exist yet is kept by its spelling alone.
  if (stat(path.c_str(), &st) == 0) files_.emplace(st.st_dev, st.st_ino);
  paths_.insert(CleanAbsolutePath(path));
}

bool WriteRule::Protects(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && files_.count({st.st_dev, st.st_ino})) return true;
  return paths_.count(CleanAbsolutePath(path)) > 0;
}

std::string WriteRule::Refusal(const std::string& path, const std::string& outputFolder) const {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  if (!outputFolder.empty() && !LiesInside(path, outputFolder)) return "the output name leaves the output folder";
  if (Protects(path)) return "the output would overwrite " + name + ", a file this run reads";
  return {};
}

WriteRule& RunWriteRule() {
  static WriteRule rule;
  return rule;
}

std::string CleanAbsolutePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

bool LiesInside(const std::string& path, const std::string& folder) {
  std::string root = CleanAbsolutePath(folder);
  // The closing slash keeps "/out2/a" from counting as inside "/out".
  if (root.empty() || root.back() != '/') root += '/';
  const std::string clean = CleanAbsolutePath(path);
  return clean.size() > root.size() && clean.compare(0, root.size(), root) == 0;
}

}  // namespace rv
