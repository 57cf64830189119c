#include "model/MemoryRoom.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace lorvana {

namespace {

// The first word of a file: a number of bytes, or "max" for no limit.
// False when the file is missing or holds neither.
bool ReadBytesValue(const std::string& path, double& value) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word)) return false;
  if (word == "max") {
    value = NoLimit;
    return true;
  }
  std::istringstream number(word);
  return static_cast<bool>(number >> value);
}

// The value of `key` in a file of "key value" lines such as memory.stat,
// 0 when it is not there.
double StatValue(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string name;
  double value = 0;
  while (in >> name >> value) {
    if (name == key) return value;
  }
  return 0;
}

// The room under one group's limit, from the files of its folder; NoLimit
// when the folder sets none.
double RoomInGroup(const std::string& folder, const char* limitFile, const char* usageFile, const char* inactiveKey) {
  double limit = NoLimit, usage = 0;
  if (!ReadBytesValue(folder + "/" + limitFile, limit) || limit == NoLimit) return NoLimit;
  ReadBytesValue(folder + "/" + usageFile, usage);
  const double inactive = StatValue(folder + "/memory.stat", inactiveKey);
  return std::max(0.0, limit - std::max(0.0, usage - inactive));
}

// The least room in the group at `path` below `mount` and in each group
// above it, up to the mount itself. Inside a container the path can name a
// folder the container does not see; its own group is then the mount.
double RoomUpTheTree(const std::string& mount, std::string path, const char* limitFile, const char* usageFile,
                     const char* inactiveKey) {
  double least = NoLimit;
  for (;;) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    least = std::min(least, RoomInGroup(mount + path, limitFile, usageFile, inactiveKey));
    if (path.empty()) return least;
    path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
  }
}

}  // namespace

double MemoryRoom::Least() const { return std::min({machine, group, addressSpace}); }

const char* MemoryRoom::Tightest() const {
  const double least = Least();
  if (addressSpace == least && least < machine) return "the limit on the address space of this program (ulimit -v)";
  if (group == least && least < machine) return "the memory limit of the control group (container) it runs in";
  return "the memory free on this computer";
}

double MachineRoom(const std::string& meminfo) {
  std::ifstream in(meminfo);
  std::string key, unit;
  double kib = 0;
  while (in >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024.0;
  }
  // Kernels before 3.14 do not say: the free physical pages, then.
  return static_cast<double>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
}

double GroupRoom(const std::string& ownGroups, const std::string& groupRoot) {
  std::ifstream in(ownGroups);
  std::string line;
  double least = NoLimit;
  while (std::getline(in, line)) {
    // hierarchy:controllers:path, with no controllers for cgroup v2.
    const std::string::size_type first = line.find(':');
    const std::string::size_type second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    std::string controllers = ",";
    controllers.append(line, first + 1, second - first - 1).append(",");
    const std::string path = line.substr(second + 1);
    if (controllers == ",,") {
      for (const char* mount : {"", "/unified"}) {
        least = std::min(least, RoomUpTheTree(groupRoot + mount, path, "memory.max", "memory.current", "inactive_file"));
      }
    } else if (controllers.find(",memory,") != std::string::npos) {
      least = std::min(least, RoomUpTheTree(groupRoot + "/memory", path, "memory.limit_in_bytes",
                                            "memory.usage_in_bytes", "total_inactive_file"));
    }
  }
  return least;
}

double AddressSpaceRoom(double limit, const std::string& status) {
  if (limit == NoLimit) return NoLimit;
  std::ifstream in(status);
  std::string line;
  double mappedKib = 0;
  while (std::getline(in, line)) {
    if (line.rfind("VmSize:", 0) == 0) {
      std::istringstream(line.substr(7)) >> mappedKib;
      break;
    }
  }
  return std::max(0.0, limit - mappedKib * 1024.0);
}

MemoryRoom MeasureMemoryRoom(const MemorySources& sources) {
  MemoryRoom room;
  room.machine = MachineRoom(sources.meminfo);
  room.group = GroupRoom(sources.ownGroups, sources.groupRoot);
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    room.addressSpace = AddressSpaceRoom(static_cast<double>(limit.rlim_cur), sources.status);
  }
  return room;
}

}  // namespace lorvana
