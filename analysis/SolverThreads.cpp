#include "analysis/SolverThreads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <system_error>

namespace lorvana {

namespace {

std::atomic<ThreadStartFailure> startFailure{ThreadStartFailure::None};

// The CPUs in the process's affinity mask, or 0 when it cannot be read.
unsigned AffinityCount() {
  // The mask of the C library holds 1024 CPUs; a machine with more needs a
  // larger one, so the size doubles until the system accepts it.
  for (int cpus = 1024; cpus <= (1 << 16); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    const int got = sched_getaffinity(0, size, set);
    const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    const int error = errno;
    CPU_FREE(set);
    if (got == 0) return static_cast<unsigned>(count);
    if (error != EINVAL) return 0;
  }
  return 0;
}

// The first line of a small file, empty when it cannot be read.
std::string FirstLine(const std::string& name) {
  std::ifstream file(name);
  std::string line;
  std::getline(file, line);
  return line;
}

// Quota over period; 0 for "max", a quota of -1, or anything unreadable or
// out of range.
double Ratio(const std::string& quota, const std::string& period) {
  char* end = nullptr;
  const double q = std::strtod(quota.c_str(), &end);
  if (end == quota.c_str() || q <= 0) return 0;
  const double p = std::strtod(period.c_str(), &end);
  if (end == period.c_str() || !(p > 0)) return 0;
  const double ratio = q / p;
  return std::isfinite(ratio) ? ratio : 0;
}

// The strictest of the limits of the group at `path` and the groups above
// it, in the hierarchy mounted at `root`, each read by `limitAt`.
template <typename LimitAt>
double StrictestUpwards(const std::filesystem::path& root, const std::string& path, LimitAt limitAt) {
  std::filesystem::path dir = root / std::filesystem::path(path).relative_path();
  // A container sees its own group as the root of the hierarchy, while
  // /proc/self/cgroup may still name it by its path on the host.
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) dir = root;
  double strictest = 0;
  for (std::size_t depth = 0; depth < 64; ++depth) {
    const double limit = limitAt(dir.string());
    if (limit > 0 && (strictest == 0 || limit < strictest)) strictest = limit;
    if (dir == root || !dir.has_relative_path()) break;
    dir = dir.parent_path();
  }
  return strictest;
}

}  // namespace

double CgroupCpuLimit(const std::string& selfCgroup, const std::string& mount) {
  std::ifstream file(selfCgroup);
  std::string line;
  double strictest = 0;
  auto take = [&](double limit) {
    if (limit > 0 && (strictest == 0 || limit < strictest)) strictest = limit;
  };
  while (std::getline(file, line)) {
    // "hierarchy-id:controllers:path"
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (path.empty() || path[0] != '/') continue;
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      // cgroup v2: "200000 100000" is two CPUs' worth, "max 100000" none.
      auto cpuMax = [](const std::string& dir) {
        std::istringstream words(FirstLine(dir + "/cpu.max"));
        std::string quota, period;
        words >> quota >> period;
        return Ratio(quota, period);
      };
      for (const std::string& root : {mount, mount + "/unified"}) take(StrictestUpwards(root, path, cpuMax));
      continue;
    }
    // cgroup v1: the hierarchy that holds the cpu controller, mounted under
    // its controllers' names ("cpu,cpuacct"), or as "cpu".
    bool cpu = false;
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
    if (!cpu) continue;
    auto cfsQuota = [](const std::string& dir) {
      return Ratio(FirstLine(dir + "/cpu.cfs_quota_us"), FirstLine(dir + "/cpu.cfs_period_us"));
    };
    for (const std::string& root : {mount + "/" + controllers, mount + "/cpu"}) {
      take(StrictestUpwards(root, path, cfsQuota));
    }
  }
  return strictest;
}

unsigned UsableCores(const std::string& selfCgroup, const std::string& mount) {
  unsigned cores = AffinityCount();
  if (cores == 0) cores = std::thread::hardware_concurrency();
  const double limit = CgroupCpuLimit(selfCgroup, mount);
  if (limit > 0 && (cores == 0 || limit < cores)) cores = static_cast<unsigned>(std::ceil(limit));
  return std::max(cores, 1u);
}

unsigned SolverThreads() {
  if (const char* text = std::getenv("LORVANA_THREADS")) {
    unsigned value = 0;
    bool whole = *text != '\0';
    for (const char* c = text; *c && whole; ++c) {
      whole = *c >= '0' && *c <= '9';
      value = whole && value <= MaxSolverThreads ? value * 10 + static_cast<unsigned>(*c - '0') : value;
    }
    if (whole && value >= 1 && value <= MaxSolverThreads) return value;
  }
  // Reading the control groups takes a good part of a millisecond, as long
  // as a small model's whole solution: once per process.
  static const unsigned usable = UsableCores();
  return usable;
}

unsigned StartHelpers(std::vector<std::thread>& threads, unsigned count, const std::function<void()>& work) {
  unsigned started = 0;
  for (; started < count && threads.size() < threads.capacity(); ++started) {
    try {
      switch (startFailure.load()) {
        case ThreadStartFailure::OutOfThreads:
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        case ThreadStartFailure::OutOfMemory: throw std::bad_alloc();
        case ThreadStartFailure::Other: throw 1;
        case ThreadStartFailure::None: break;
      }
      threads.emplace_back(work);
    } catch (...) {
      // Whatever stopped this thread would stop the next one too.
      break;
    }
  }
  return started;
}

void SetThreadStartFailure(ThreadStartFailure failure) { startFailure = failure; }

}  // namespace lorvana
