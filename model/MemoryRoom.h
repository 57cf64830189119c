// How much more memory this process can take before the system refuses it or
// ends the process. Three limits can stop it, whichever is reached first:
// the memory the machine has free, the memory limit of the control group the
// process runs in (a container's limit), and the limit on the process's
// address space (ulimit -v).
#pragma once

#include <limits>
#include <string>

namespace lorvana {

inline constexpr double NoLimit = std::numeric_limits<double>::infinity();

// The bytes still free under each limit; NoLimit where there is none, or
// where the system does not tell.
struct MemoryRoom {
  double machine = NoLimit;       // MemAvailable: what the system can give without swapping
  double group = NoLimit;         // the control group's limit less what the group holds
  double addressSpace = NoLimit;  // the address-space limit less what the process maps
  double Least() const;
  // The limit that leaves the least room, for messages: "the memory free on
  // this computer", "the memory limit of the control group ...", ...
  const char* Tightest() const;
};

// Where the limits are read; a test gives fake files.
struct MemorySources {
  std::string meminfo = "/proc/meminfo";
  std::string ownGroups = "/proc/self/cgroup";
  std::string groupRoot = "/sys/fs/cgroup";
  std::string status = "/proc/self/status";
};

// Reads all three; the address-space limit is the process's own RLIMIT_AS.
MemoryRoom MeasureMemoryRoom(const MemorySources& sources = {});

// MemAvailable from a meminfo file.
double MachineRoom(const std::string& meminfo);

// The room under the memory limits of the control groups named in
// `ownGroups` (as /proc/self/cgroup lists them), looked up under
// `groupRoot`: cgroup v2 (memory.max less memory.current, under the root or
// its "unified" folder) and v1 ("memory" folder: memory.limit_in_bytes less
// memory.usage_in_bytes). A group's parents limit it too, and the least room
// of them all counts. File pages that the group has not used for a while
// (inactive_file in memory.stat) count as free: the kernel drops them before
// it runs out.
double GroupRoom(const std::string& ownGroups, const std::string& groupRoot);

// `limit` less the process's VmSize from a status file.
double AddressSpaceRoom(double limit, const std::string& status);

}  // namespace lorvana
