#include "model/ZeroedMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace lorvana {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

}  // namespace

double* TakeZeroed(std::size_t count, std::size_t& mapped) {
  mapped = 0;
  if (count > (SIZE_MAX - 2 * HugePage) / sizeof(double)) return nullptr;
  const std::size_t bytes = count * sizeof(double);
  if (bytes < HugePage) return static_cast<double*>(std::calloc(count > 0 ? count : 1, sizeof(double)));
  // A page more than asked for, to start on its boundary; the ends left
  // over go back at once. A fresh anonymous mapping is all zero.
  const std::size_t size = (bytes + HugePage - 1) / HugePage * HugePage;
  void* block = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t start = (address + HugePage - 1) & ~(HugePage - 1);
  if (start > address) munmap(block, start - address);
  munmap(reinterpret_cast<void*>(start + size), address + HugePage - start);
  madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
  mapped = size;
  return reinterpret_cast<double*>(start);
}

void ReleaseZeroed(double* data, std::size_t mapped) {
  if (mapped > 0) munmap(data, mapped);
  else std::free(data);
}

}  // namespace lorvana
