#include "core/parallel_work.h"

#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

namespace quorvin {

std::optional<unsigned> ParseThreadCount(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<unsigned>(c - '0');
  }
  if (count < 1 || count > kMostThreadsAsked) return std::nullopt;
  return count;
}

unsigned QuotaCpusOf(std::string_view cpuMax) {
  while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' '))
    cpuMax.remove_suffix(1);
  const size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return 0;
  const std::string_view quotaText = cpuMax.substr(0, space);
  const std::string_view periodText = cpuMax.substr(space + 1);
  if (quotaText == "max") return 0;
  uint64_t quota = 0;
  uint64_t period = 0;
  const auto readNumber = [](std::string_view t, uint64_t& out) {
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), out);
    return error == std::errc() && end == t.data() + t.size();
  };
  if (!readNumber(quotaText, quota) || !readNumber(periodText, period)) return 0;
  if (quota == 0 || period == 0) return 0;
  const uint64_t cpus = (quota + period - 1) / period;
  return static_cast<unsigned>(std::min<uint64_t>(cpus, 1U << 20));
}

unsigned ThreadCountFrom(const ThreadLimits& limits) {
  if (limits.Override) {
    if (const std::optional<unsigned> asked = ParseThreadCount(*limits.Override)) return *asked;
  }
  unsigned count = limits.AffinityCpus > 0 ? limits.AffinityCpus : 1;
  if (limits.QuotaCpus > 0) count = std::min(count, limits.QuotaCpus);
  return std::clamp(count, 1U, kDefaultMostThreads);
}

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned AffinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::thread::hardware_concurrency();
}

// The tightest quota of the process's control group (version 2) and of the
// groups above it.
unsigned QuotaCpus() {
  const std::string groups = ReadSmallFile("/proc/self/cgroup");
  std::string path;
  std::istringstream lines(groups);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  }
  unsigned tightest = 0;
  const std::string root = "/sys/fs/cgroup";
  for (;;) {
    const unsigned cpus = QuotaCpusOf(ReadSmallFile(root + path + "/cpu.max"));
    if (cpus > 0) tightest = tightest == 0 ? cpus : std::min(tightest, cpus);
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos) break;
    path.resize(slash);
  }
  return tightest;
}

std::atomic<unsigned> chosenCount{0};   // set by SetThreadCount
std::atomic<unsigned> processCount{0};  // worked out on first use

}  // namespace

ThreadLimits ProcessThreadLimits() {
  ThreadLimits limits;
  limits.AffinityCpus = AffinityCpus();
  limits.QuotaCpus = QuotaCpus();
  if (const char* text = std::getenv("QUORVIN_THREADS")) limits.Override = std::string(text);
  return limits;
}

unsigned ThreadCount() {
  if (const unsigned chosen = chosenCount.load(std::memory_order_relaxed)) return chosen;
  unsigned count = processCount.load(std::memory_order_relaxed);
  if (count == 0) {
    count = ThreadCountFrom(ProcessThreadLimits());
    processCount.store(count, std::memory_order_relaxed);
  }
  return count;
}

void SetThreadCount(unsigned count) {
  chosenCount.store(std::min(count, kMostThreadsAsked), std::memory_order_relaxed);
}

namespace {

// Whether this thread is running a share: work it hands out runs here.
thread_local bool inShare = false;

// The workers, kept from their first use on. One caller at a time has them;
// another caller meanwhile runs its shares itself.
class Workers {
 public:
  // Runs the shares with up to helpersWanted workers besides the caller;
  // false when another caller has the workers.
  bool TryRun(size_t shares, size_t helpersWanted, void (*call)(const void*, size_t),
              const void* work, std::vector<std::exception_ptr>& failures) {
    std::unique_lock<std::mutex> caller(callerMutex_, std::try_to_lock);
    if (!caller.owns_lock()) return false;
    // A thread the system will not give is no failure: fewer do the work.
    while (threads_.size() < helpersWanted) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        break;
      }
      started_.fetch_add(1, std::memory_order_relaxed);
    }
    const size_t helpers = std::min(helpersWanted, threads_.size());
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      call_ = call;
      work_ = work;
      failures_ = &failures;
      shares_ = shares;
      next_.store(0, std::memory_order_relaxed);
      wanted_ = helpers;
      joined_ = 0;
      busy_ = helpers;
      ++round_;
    }
    if (helpers > 0) roundStarted_.notify_all();
    Take();
    std::unique_lock<std::mutex> lock(mutex_);
    roundEnded_.wait(lock, [this] { return busy_ == 0; });
    return true;
  }

  size_t Started() const { return started_.load(std::memory_order_relaxed); }

 private:
  // Takes shares until none is left.
  void Take() {
    inShare = true;
    for (size_t share = next_++; share < shares_; share = next_++) {
      try {
        call_(work_, share);
      } catch (...) {
        (*failures_)[share] = std::current_exception();
      }
    }
    inShare = false;
  }

  void Serve() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        roundStarted_.wait(lock, [&] { return round_ != seen; });
        seen = round_;
        if (joined_ == wanted_) continue;
        ++joined_;
      }
      Take();
      const std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) roundEnded_.notify_one();
    }
  }

  std::mutex callerMutex_;
  std::mutex mutex_;
  std::condition_variable roundStarted_;
  std::condition_variable roundEnded_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> started_{0};
  // The round's work, set under mutex_ before the workers are woken.
  uint64_t round_ = 0;
  size_t wanted_ = 0;
  size_t joined_ = 0;
  size_t busy_ = 0;
  size_t shares_ = 0;
  std::atomic<size_t> next_{0};
  void (*call_)(const void*, size_t) = nullptr;
  const void* work_ = nullptr;
  std::vector<std::exception_ptr>* failures_ = nullptr;
};

// The workers of this process. They stay until it ends and are never
// joined; a child made by fork has none of its parent's threads, so it gets
// workers of its own (the parent's are kept, unused, where they can still
// be reached).
std::mutex workersMutex;
pid_t workersPid = 0;
Workers* workers = nullptr;
std::vector<Workers*>* inherited = nullptr;

Workers& ProcessWorkers() {
  const std::lock_guard<std::mutex> lock(workersMutex);
  const pid_t pid = getpid();
  if (workers == nullptr || workersPid != pid) {
    if (workers != nullptr) {
      if (inherited == nullptr) inherited = new std::vector<Workers*>;
      inherited->push_back(workers);
    }
    workers = new Workers;
    workersPid = pid;
  }
  return *workers;
}

}  // namespace

size_t StartedWorkers() {
  const std::lock_guard<std::mutex> lock(workersMutex);
  return workers != nullptr && workersPid == getpid() ? workers->Started() : 0;
}

namespace detail {

void RunSharesErased(size_t shares, void (*call)(const void*, size_t), const void* work) {
  if (shares == 0) return;
  std::vector<std::exception_ptr> failures(shares);
  const size_t threads = std::min<size_t>(shares, ThreadCount());
  bool ran = false;
  if (threads > 1 && !inShare) {
    ran = ProcessWorkers().TryRun(shares, threads - 1, call, work, failures);
  }
  if (!ran) {
    const bool wasInShare = std::exchange(inShare, true);
    for (size_t share = 0; share < shares; ++share) {
      try {
        call(work, share);
      } catch (...) {
        failures[share] = std::current_exception();
      }
    }
    inShare = wasInShare;
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace detail

}  // namespace quorvin
