#include "engine/batch/batch_run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#include <FreeImage.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include "engine/batch/protocol.h"
#include "engine/batch/worker_process.h"
#include "engine/file_task.h"
#include "engine/load/exif_bounds.h"
#include "engine/load/heard_load.h"
#include "engine/load/preview.h"
#include "engine/load/row_bands.h"
#include "naming/filename_mask.h"

extern char** environ;

namespace rv {
namespace {

// What one conversion holds at its peak, per pixel of the RAW image and on top of that:
// measured on 8- to 24-megapixel files (the 48-bit decode and a resize of it are the worst).
constexpr double kPeakBytesPerPixel = 24.0;
constexpr double kPeakBaseBytes = 32.0 * 1024 * 1024;
// Workers that die before they are ready: after this many, the program cannot run them.
constexpr int kMaxStartFailures = 3;
// Threads that start a batch's workers.
constexpr int kStartingThreads = 4;

int OnlineCores() {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = std::min<long>(cores, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, cores));
}

// Bytes a new process may still use: MemAvailable, lowered by a cgroup limit when there is one.
double AvailableMemory() {
  double available = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double value = 0;
  std::string unit;
  while (meminfo >> key >> value >> unit)
    if (key == "MemAvailable:") available = value * 1024;
  std::ifstream max("/sys/fs/cgroup/memory.max"), current("/sys/fs/cgroup/memory.current");
  double limit = 0, used = 0;
  if (max >> limit && current >> used && limit > used) available = available > 0 ? std::min(available, limit - used) : limit - used;
  return available;
}

constexpr int kPreviewsPerWorker = 3;
constexpr int32_t kRawLoadAsAuto = 0;

const std::string& LargestFile(const std::vector<QueuedTask>& tasks) {
  return std::max_element(tasks.begin(), tasks.end(), [](const QueuedTask& a, const QueuedTask& b) {
           struct stat sa {}, sb {};
           stat(a.input.c_str(), &sa), stat(b.input.c_str(), &sb);
           return sa.st_size < sb.st_size;
         })->input;
}

// Cores no other process is running on now: the cores less the runnable tasks of the
// machine (from /proc/loadavg, this one counted out).
int IdleCores(int cores) {
  std::ifstream loadavg("/proc/loadavg");
  double averages[3];
  int running = 0;
  char slash = 0;
  if (!(loadavg >> averages[0] >> averages[1] >> averages[2] >> running >> slash) || slash != '/') return cores;
  return std::clamp(cores - (running - 1), 0, cores);
}

// Whether the batch converts embedded previews: AUTO loading with a preview the largest
// queued file would give (the others are taken to be alike).
bool TakesPreviews(const std::vector<QueuedTask>& tasks, const Settings& s) {
  if (s.RawLoadAs != kRawLoadAsAuto || tasks.empty()) return false;
  const EmbeddedPreview preview = FindEmbeddedPreview(LargestFile(tasks));
  return preview.found && TakesPreview(preview.LongerSide(), preview.rawLongerSide, s.PreviewMinSize);
}

// The pixels of a file without decoding it; its size in bytes when no decoder reads its header.
double PixelsOf(const std::string& path) {
  Image header = DecodeRawHeard(path, FIF_LOAD_NOPIXELS);
  if (!header && JpegFileExifReadable(path)) header = Image(FreeImage_Load(FIF_JPEG, path.c_str(), FIF_LOAD_NOPIXELS));
  if (header) {
    const double pixels = double(header.Width()) * header.Height();
    if (pixels > 0) return pixels;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0;
}

std::string ThisProgram() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}

// A mask whose name does not depend on the converted picture: the output can be known before
// the file is decoded, so a file to skip is never decoded.
bool NameKnownBeforeDecoding(const Settings& s) {
  const std::string mask = LowerCase(s.FilenameMask);
  for (const char* p : {"%width%", "%height%", "%bpp%", "%frame%"})
    if (mask.find(p) != std::string::npos) return false;
  return true;
}

std::string DeathReason(int status, bool saving) {
  std::string reason = saving ? "the worker stopped while saving" : "the decoder stopped on this file";
  if (WIFSIGNALED(status)) reason += std::string(" (") + strsignal(WTERMSIG(status)) + ")";
  return reason;
}

// The temporary files a save to output leaves in its folder (".NAME.tmp-XXXXXX", see the
// atomic save) that were made since since: a dead worker's, which nobody else will remove.
void RemoveTemporaryFiles(const std::string& output, std::time_t since) {
  const std::size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const std::string prefix = "." + output.substr(slash + 1).substr(0, 200) + ".tmp-";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = (slash == std::string::npos ? "" : folder) + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && st.st_mtime >= since)
      unlink(path.c_str());
  }
  closedir(dir);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  bool ready = false;
  const QueuedTask* task = nullptr;
  std::string saving;  // the output its file is being saved to, once the claim is answered
  std::time_t handedOut = 0;
};

// The environment of a worker: this one with the decoder's thread budget, and the allocator
// asked for huge pages where the system offers them (a full-size decode then faults in a few
// hundred pages instead of some forty thousand), unless the user set that tunable.
std::vector<std::string> WorkerEnvironment(int threads) {
  constexpr std::string_view kTunables = "GLIBC_TUNABLES=", kHugePages = "glibc.malloc.hugetlb";
  std::vector<std::string> env;
  std::string tunables;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with(kTunables)) tunables = entry.substr(kTunables.size());
    else if (!entry.starts_with("OMP_NUM_THREADS=")) env.emplace_back(entry);
  }
  if (tunables.find(kHugePages) == std::string::npos)
    tunables += (tunables.empty() ? "" : ":") + std::string(kHugePages) + "=1";
  env.push_back(std::string(kTunables) + tunables);
  env.push_back("OMP_NUM_THREADS=" + std::to_string(threads));
  return env;
}

// The worker's end of its socket, in the worker.
constexpr int kWorkerSocket = 3;

// posix_spawn rather than fork: cheap from a large process such as the window's, and
// nothing of this process runs in the child before the exec.
Worker Spawn(const std::string& program, const std::vector<std::string>& env) {
  Worker w;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return w;
  const std::string parameter = kWorkerParameter + std::to_string(kWorkerSocket);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(parameter.c_str()), nullptr};
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], kWorkerSocket);  // kept across the exec
  // Nothing else of this process's: a file another thread has open without close-on-exec at
  // that moment (a decoder's, the probe's) is not held by the worker for its whole life.
  posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerSocket + 1);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pair[1]);
  if (rc != 0) {
    close(pair[0]);
    return w;
  }
  w.pid = pid;
  w.fd = pair[0];
  return w;
}

void Reap(Worker& w, int* status = nullptr) {
  if (w.fd >= 0) close(w.fd);
  int st = 0;
  while (w.pid > 0 && waitpid(w.pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
  w.fd = -1, w.pid = -1;
}

int JobCores() { return std::min<int>(OnlineCores(), static_cast<int>(PixelThreadBudget())); }

// The workers of a batch that converts embedded previews. A preview is short work: where the
// cores are busy, a worker's start-up costs more than the files it takes over, so the idle
// cores decide, down to three files a worker.
int PreviewJobs(const std::vector<QueuedTask>& tasks) {
  const int jobs = JobCores();
  const int files = static_cast<int>(tasks.size());
  return std::clamp(std::max(IdleCores(jobs), (files + kPreviewsPerWorker - 1) / kPreviewsPerWorker), 1,
                    std::min(jobs, std::max(1, files)));
}

// The workers of a batch that decodes its files.
int DecodingJobs(const std::vector<QueuedTask>& tasks, const Settings& s) {
  constexpr int32_t kHalfSize = 4;  // RawLoadAs 48HS decodes a quarter of the pixels
  const double pixels = tasks.empty() ? 0 : PixelsOf(LargestFile(tasks)) / (s.RawLoadAs == kHalfSize ? 4 : 1);
  return JobsWithin(JobCores(), tasks.size(), pixels, tasks.empty() ? 0 : AvailableMemory());
}

// One run of a batch: the workers, the hand-out of the queue and what comes back.
class Dispatch {
 public:
  Dispatch(const Settings& s, const ConversionJob& job, const BatchOptions& options, const std::atomic<bool>& stop,
           const std::vector<QueuedTask>& tasks, const BatchRun::FinishedSink& onFinished)
      : s_(s), job_(job), options_(options), stop_(stop), tasks_(tasks), onFinished_(onFinished),
        names_(options.ifExists), predictable_(NameKnownBeforeDecoding(s)) {}

  int Run(const std::function<void()>& onTick) {
    const int jobs = std::clamp(options_.jobs > 0 ? options_.jobs : StartAutomaticJobs(), 1,
                                static_cast<int>(tasks_.size()));
    if (!started_) StartWorkers(jobs);
    for (;;) {
      HandOut();
      if (!Busy() && !MoreToHandOut()) break;
      if (workers_.empty()) {
        if (startFailures_ >= kMaxStartFailures) {
          FailTheRest("the conversion program could not be started");
          break;
        }
        Spawn();
        continue;
      }
      if (Wait(onTick)) ReadWorkers();
      ForgetFinishedHandOuts();
      ReplaceLostWorkers();
    }
    ReportNotStarted();
    // The closed socket ends each worker's loop: all are closed first, so that the workers
    // end side by side rather than one after the other.
    for (Worker& w : workers_)
      if (w.fd >= 0) close(w.fd), w.fd = -1;
    for (Worker& w : workers_) Reap(w);
    return jobs;
  }

 private:
  bool Stopping() const { return stop_.load(); }
  bool MoreToHandOut() const { return next_ < tasks_.size() && !Stopping(); }
  bool Busy() const {
    return std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.task || !w.ready; });
  }

  // AutomaticJobs, with the workers of a preview batch started while its largest file is
  // probed for a preview (the count a preview batch gets needs no probe). Should the probe
  // find none, those workers go and the count is decided again, as AutomaticJobs would.
  int StartAutomaticJobs() {
    if (s_.RawLoadAs != kRawLoadAsAuto || tasks_.empty()) return DecodingJobs(tasks_, s_);
    // Counted before the probe's thread runs: the idle cores must not count it.
    const int jobs = PreviewJobs(tasks_);
    std::future<bool> previews;
    try {
      previews = std::async(std::launch::async, TakesPreviews, std::cref(tasks_), std::cref(s_));
    } catch (const std::system_error&) {  // no thread to be had: probed first
      return AutomaticJobs(tasks_, s_);
    }
    StartWorkers(jobs);
    if (previews.get()) return jobs;
    for (Worker& w : workers_) {
      if (w.pid > 0) kill(w.pid, SIGKILL);
      Reap(w);
    }
    workers_.clear();
    startFailures_ = 0;
    started_ = false;
    return DecodingJobs(tasks_, s_);
  }

  void StartWorkers(int jobs) {
    started_ = true;
    program_ = options_.workerProgram.empty() ? ThisProgram() : options_.workerProgram;
    env_ = WorkerEnvironment(DecoderThreadsPerWorker(jobs));
    session_ = SessionMessage(s_, job_);
    // Each start waits for its child's exec: a few threads start the workers side by side.
    std::vector<Worker> started(static_cast<std::size_t>(jobs));
    std::atomic<int> next{0};
    const auto startSome = [&] {
      for (int i; (i = next++) < jobs;) started[static_cast<std::size_t>(i)] = StartOne();
    };
    std::vector<std::thread> starters;
    for (int t = 1; t < std::min(jobs, kStartingThreads); ++t) {
      try {
        starters.emplace_back(startSome);
      } catch (const std::system_error&) {  // no thread to be had: this one starts the rest
        break;
      }
    }
    startSome();
    for (std::thread& t : starters) t.join();
    for (const Worker& w : started) Keep(w);
  }

  void Spawn() { Keep(StartOne()); }

  // A started worker that has its session, or one with pid -1.
  Worker StartOne() const {
    Worker w = rv::Spawn(program_, env_);
    if (w.pid >= 0 && !SendMessage(w.fd, session_)) Reap(w);
    return w;
  }
  void Keep(const Worker& w) {
    if (w.pid < 0) {
      ++startFailures_;
      return;
    }
    workers_.push_back(w);
  }

  void Report(BatchFileResult r, const QueuedTask& task) {
    r.input = task.input, r.position = task.position + 1;
    onFinished_(r);
  }
  void Fail(const QueuedTask& task, const std::string& reason) {
    BatchFileResult r;
    r.status = BatchStatus::Failed, r.reason = reason;
    Report(std::move(r), task);
  }
  void FailTheRest(const std::string& reason) {
    while (next_ < tasks_.size()) Fail(tasks_[next_++], reason);
  }

  // The next files to the idle workers.
  void HandOut() {
    for (Worker& w : workers_) {
      while (w.ready && !w.task && MoreToHandOut()) {
        const QueuedTask& task = tasks_[next_++];
        const std::string folder = job_.OutputFolder.empty() ? task.input.substr(0, task.input.rfind('/') + 1) : "";
        if (predictable_ && !ClaimAtHandOut(task, folder)) continue;
        // Should the worker have gone, the poll finds it and reports this file with it.
        SendMessage(w.fd, TaskMessage(task, folder));
        w.task = &task;
        w.saving.clear();
        w.handedOut = std::time(nullptr);
      }
    }
  }

  // When the name is known before decoding, it is claimed at hand-out, in queue order, so
  // clashes resolve the same way on every run and a file to skip is never decoded. False
  // when the file is skipped.
  bool ClaimAtHandOut(const QueuedTask& task, const std::string& folder) {
    FileTask probe = TaskOf(job_, task.input, task.subFolder);
    if (!folder.empty()) probe.OutputFolder = folder;
    probe.FileNumber = task.fileNumber, probe.RandomNumber = task.randomNumber;
    const std::string wanted = OutputPathOf(s_, job_, probe, FileResult{});
    OutputClaimResult claim = ClaimFor(task, wanted);
    if (!claim.refusal.empty()) {
      Fail(task, claim.refusal);
      return false;
    }
    if (!claim.path) {
      BatchFileResult r;
      r.status = BatchStatus::Skipped, r.output = wanted, r.reason = claim.note;
      Report(std::move(r), task);
      return false;
    }
    assigned_[task.position] = {wanted, std::move(claim)};
    return true;
  }

  // True when a worker has something to read; onTick runs either way.
  bool Wait(const std::function<void()>& onTick) {
    fds_.clear();
    for (const Worker& w : workers_) fds_.push_back({w.fd, POLLIN, 0});
    const int n = poll(fds_.data(), fds_.size(), 250);
    if (onTick) onTick();
    return n > 0;  // else a tick, or a signal that may have asked to stop
  }

  void ReadWorkers() {
    for (std::size_t i = 0; i < fds_.size(); ++i) {
      if (!fds_[i].revents) continue;
      Worker& w = workers_[i];
      Message m;
      if (!ReceiveMessage(w.fd, m) || m.empty()) {
        Lost(w);
        continue;
      }
      const MessageKind kind = KindOf(m);
      if (kind == MessageKind::Ready && !w.ready) {
        w.ready = true;
      } else if (kind == MessageKind::Claim && w.task) {
        const std::optional<std::string> wanted = ReadClaim(m);
        if (!wanted) {
          Broken(w);
          continue;
        }
        const OutputClaimResult claim = Claim(*w.task, *wanted);
        if (claim.path) w.saving = *claim.path;
        SendMessage(w.fd, ClaimAnswerMessage(claim));
      } else if (kind == MessageKind::Done && w.task) {
        std::optional<BatchFileResult> r = ReadDone(m);
        if (!r) {
          Broken(w);
          continue;
        }
        const QueuedTask& task = *w.task;
        w.task = nullptr;
        ReleaseNames(task, r->status == BatchStatus::Converted ? r->output : std::string());
        Report(std::move(*r), task);
      } else {
        Broken(w);
      }
    }
  }

  // The name claimed at hand-out, unless the clock moved a date placeholder since.
  OutputClaimResult Claim(const QueuedTask& task, const std::string& wanted) {
    const auto it = assigned_.find(task.position);
    return it != assigned_.end() && it->second.first == wanted ? it->second.second : ClaimFor(task, wanted);
  }

  // Every name of the batch is decided here: first the write rule (no file the run reads, no
  // file outside the output folder), then the names of the batch and the file system.
  OutputClaimResult ClaimFor(const QueuedTask& task, const std::string& wanted) {
    const std::string folder =
        job_.OutputFolder.empty() ? task.input.substr(0, task.input.rfind('/') + 1) : job_.OutputFolder;
    OutputClaimResult claim;
    claim.refusal = options_.rule.Refusal(wanted, folder);
    if (!claim.refusal.empty()) return claim;
    claim = names_.Claim(wanted);
    if (claim.path) held_[task.position].push_back(*claim.path);
    return claim;
  }

  // The file has ended: the names it claimed and did not write are free again.
  void ReleaseNames(const QueuedTask& task, const std::string& written) {
    const auto it = held_.find(task.position);
    if (it == held_.end()) return;
    for (const std::string& name : it->second)
      if (name != written) names_.Release(name);
    held_.erase(it);
  }

  // The worker has gone: its file fails with the reason of its end.
  void Lost(Worker& w) {
    int status = 0;
    Reap(w, &status);
    if (w.task) Forsake(w);
    if (w.task) Fail(*w.task, DeathReason(status, !w.saving.empty()));
    else if (!w.ready) ++startFailures_;
    w.task = nullptr;
  }

  // A message that does not read: the worker's stream cannot be trusted any more, so the
  // worker ends and its file fails; the rest of the batch goes on.
  void Broken(Worker& w) {
    if (w.pid > 0) kill(w.pid, SIGKILL);
    Reap(w);
    if (w.task) Forsake(w);
    if (w.task) Fail(*w.task, "the worker sent a broken message");
    w.task = nullptr;
  }

  // What a worker that is gone leaves of its file: its temporary file and its claims.
  void Forsake(const Worker& w) {
    if (!w.saving.empty()) RemoveTemporaryFiles(w.saving, w.handedOut);
    ReleaseNames(*w.task, "");
  }

  void ForgetFinishedHandOuts() {
    for (auto it = assigned_.begin(); it != assigned_.end();) {
      const bool running = std::any_of(workers_.begin(), workers_.end(),
                                       [&](const Worker& w) { return w.task && w.task->position == it->first; });
      it = running ? std::next(it) : assigned_.erase(it);
    }
  }

  // New workers for the ones that died, while files are left.
  void ReplaceLostWorkers() {
    const std::size_t before = workers_.size();
    workers_.erase(std::remove_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.pid < 0; }),
                   workers_.end());
    for (std::size_t lost = before - workers_.size();
         lost > 0 && MoreToHandOut() && startFailures_ < kMaxStartFailures; --lost)
      Spawn();
  }

  void ReportNotStarted() {
    for (; next_ < tasks_.size(); ++next_) {
      BatchFileResult r;
      r.status = BatchStatus::NotStarted, r.reason = "not started: the run was stopped";
      Report(std::move(r), tasks_[next_]);
    }
  }

  const Settings& s_;
  const ConversionJob& job_;
  const BatchOptions& options_;
  const std::atomic<bool>& stop_;
  const std::vector<QueuedTask>& tasks_;
  const BatchRun::FinishedSink& onFinished_;
  OutputNames names_;
  const bool predictable_;
  // Names claimed at hand-out: position -> the name the mask gave and what the claim decided.
  std::map<std::size_t, std::pair<std::string, OutputClaimResult>> assigned_;
  std::map<std::size_t, std::vector<std::string>> held_;  // position -> the names its claims took
  std::string program_;
  std::vector<std::string> env_;
  Message session_;
  std::vector<Worker> workers_;
  std::vector<pollfd> fds_;
  int startFailures_ = 0;
  bool started_ = false;  // StartWorkers has run
  std::size_t next_ = 0;
};

}  // namespace

int AutomaticJobs(const std::vector<QueuedTask>& tasks, const Settings& s) {
  return TakesPreviews(tasks, s) ? PreviewJobs(tasks) : DecodingJobs(tasks, s);
}

int JobsWithin(int cores, std::size_t tasks, double pixels, double availableBytes) {
  int jobs = cores;
  const double peak = kPeakBaseBytes + kPeakBytesPerPixel * pixels;
  if (availableBytes > 0) jobs = std::min(jobs, std::max(1, static_cast<int>(availableBytes / peak)));
  return std::clamp(jobs, 1, std::max<int>(1, static_cast<int>(tasks)));
}

int DecoderThreadsPerWorker(int jobs) {
  return std::max(1, static_cast<int>(PixelThreadBudget()) / std::max(1, jobs));
}

BatchRun::BatchRun(const Settings& s, const ConversionJob& job, BatchOptions options)
    : s_(s), job_(job), options_(std::move(options)) {}

int BatchRun::Run(const std::vector<QueuedTask>& tasks, const FinishedSink& onFinished,
                  const std::function<void()>& onTick) {
  if (tasks.empty()) return 0;
  // waitpid needs the children's exit status; an inherited "ignore" would discard it.
  struct sigaction old {};
  if (sigaction(SIGCHLD, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) std::signal(SIGCHLD, SIG_DFL);
  return Dispatch(s_, job_, options_, stop_, tasks, onFinished).Run(onTick);
}

}  // namespace rv
