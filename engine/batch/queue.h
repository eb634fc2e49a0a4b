#pragma once
// The files of a batch: what the inputs name, in one order that is the same on every run.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace rv {

struct QueuedTask {
  std::size_t position = 0;   // in the sorted list of every input, counted from 0
  std::string input;          // the file
  std::string subFolder;      // below the folder it was found in: "" or "a/b/"
  int32_t fileNumber = 1;     // %n%: the position counted from 1
  int32_t randomNumber = 0;   // %rnd%
};

struct QueueOptions {
  bool recursive = false;
  int shardIndex = 1;  // K of --shard=K/N
  int shardCount = 1;  // N
};

struct BatchQueue {
  std::vector<QueuedTask> tasks;
  std::size_t total = 0;                // files before sharding
  std::vector<std::string> missing;     // inputs that name nothing
  std::vector<std::string> irregular;   // found or named, but not a regular file: a FIFO, a device, a link loop
};

// Files and folders in any order; a folder gives its files with an input extension (its
// sub-folders too when recursive); an entry with an input extension that is no regular file
// (and no folder) is irregular, as a named input that is neither. A file named twice, or reached twice, is queued once; the
// list is sorted by path in byte order, then reduced to the shard.
BatchQueue BuildBatchQueue(const std::vector<std::string>& inputs, const QueueOptions& options);

// One path per line; blank lines and lines starting with "#" are skipped, a trailing CR
// is dropped.
std::vector<std::string> ReadInputList(std::istream& in);

// "K/N" with 1 <= K <= N; false for anything else.
bool ParseShard(const std::string& text, int& index, int& count);

}  // namespace rv
