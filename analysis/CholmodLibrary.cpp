#include "analysis/CholmodLibrary.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/Errors.h"

namespace lorvana {

namespace {

// Debian 12's libcholmod3.
constexpr const char* Library = "libcholmod.so.3";

// What the dynamic loader says of a library that is there but does not fit
// under the memory limits ("failed to map segment from shared object",
// "cannot allocate memory in static TLS block").
bool OutOfRoom(std::string why) {
  for (char& c : why) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* phrase : {"failed to map segment", "cannot map zero-fill", "cannot allocate", "out of memory"}) {
    if (why.find(phrase) != std::string::npos) return true;
  }
  return false;
}

// A library that does not fit is memory running out; one that is missing
// or broken (or needs a library that is) is the installation's fault.
[[noreturn]] void CannotLoad(const char* library, const std::string& why) {
  const std::string detail = "the sparse solver's library " + std::string(library) + " cannot be loaded: " + why;
  if (OutOfRoom(why)) throw EOutOfMemory(detail);
  throw ELibraryError(detail);
}

// CHOLMOD's memory on 64-byte boundaries. OpenBLAS's kernels take the
// first entries of an array up to such a boundary apart from the rest, so
// the order of their sums, and the last bits of the factor, would follow
// where the allocator happened to put the factor.
constexpr std::size_t Alignment = 64;

// A large block (the factor, the loads and displacements of many cases) in
// pages of 2 MB, as the profile matrix is: each page of 4 kB is otherwise
// a fault when first written, and the faults took a third of the time of a
// solution of 50 cases. Only a hint.
constexpr std::size_t HugePage = std::size_t{2} << 20;

void* AlignedMalloc(std::size_t bytes) {
  void* p = nullptr;
  const bool large = bytes >= 4 * HugePage;
  if (posix_memalign(&p, large ? HugePage : Alignment, std::max<std::size_t>(bytes, 1)) != 0) return nullptr;
  if (large) madvise(p, bytes / HugePage * HugePage, MADV_HUGEPAGE);
  return p;
}

void* AlignedCalloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* p = AlignedMalloc(count * size);
  if (p) std::memset(p, 0, count * size);
  return p;
}

void* AlignedRealloc(void* old, std::size_t bytes) {
  void* p = AlignedMalloc(bytes);
  if (p && old) {
    std::memcpy(p, old, std::min(malloc_usable_size(old), bytes));
    std::free(old);
  }
  return p;
}

// A library that loads but lacks a call is another library under the same
// name, or another version of CHOLMOD than the one the program was built for.
template <typename Call>
void Find(void* library, const char* libraryName, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  if (!call) {
    throw ELibraryError("the sparse solver's library " + std::string(libraryName) + " has no " + name +
                        ": it is not the CHOLMOD this program was built for");
  }
}

}  // namespace

CholmodCalls LoadCholmod(const char* name) {
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  // CHOLMOD's own loops ask OpenMP for four threads, which spin while they
  // wait just as OpenBLAS's do; they only copy, so their count changes no
  // bit.
  setenv("OMP_THREAD_LIMIT", "1", 0);
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    CannotLoad(name, error ? error : "no reason given");
  }
  // Kept for the rest of the process.
  CholmodCalls calls{};
  Find(library, name, "cholmod_l_start", calls.start);
  Find(library, name, "cholmod_l_finish", calls.finish);
  Find(library, name, "cholmod_l_analyze", calls.analyze);
  Find(library, name, "cholmod_l_factorize", calls.factorize);
  Find(library, name, "cholmod_l_solve", calls.solve);
  Find(library, name, "cholmod_l_solve2", calls.solve2);
  Find(library, name, "cholmod_l_free_factor", calls.free_factor);
  Find(library, name, "cholmod_l_free_dense", calls.free_dense);
  SuiteSparse_config_struct* config = nullptr;
  Find(library, name, "SuiteSparse_config", config);
  config->malloc_func = AlignedMalloc;
  config->calloc_func = AlignedCalloc;
  config->realloc_func = AlignedRealloc;
  config->free_func = std::free;
  // A BLAS that another program's environment had already started with
  // more threads is brought back to one.
  if (auto threads = reinterpret_cast<void (*)(int)>(dlsym(library, "openblas_set_num_threads"))) threads(1);
  return calls;
}

double CholmodReservedBytes(bool loaded) {
  constexpr double MB = 1024.0 * 1024.0;
  return (loaded ? 0 : 64 * MB) + 128 * MB;
}

const CholmodCalls& Cholmod() {
  // Loaded once; a load that failed is tried again by the next run.
  static const CholmodCalls calls = LoadCholmod(Library);
  return calls;
}

cholmod_sparse CholmodView(SparseMatrix& S) {
  cholmod_sparse A{};
  A.nrow = A.ncol = static_cast<std::size_t>(S.order);
  A.nzmax = static_cast<std::size_t>(S.Entries());
  A.p = S.start.data();
  A.i = S.row.data();
  A.x = S.value.data();
  A.stype = 1;  // the upper triangle stands for the whole
  A.itype = CHOLMOD_LONG;
  A.xtype = CHOLMOD_REAL;
  A.dtype = CHOLMOD_DOUBLE;
  A.sorted = 1;
  A.packed = 1;
  return A;
}

}  // namespace lorvana
