// The process's privileges beyond its ids: Linux's capabilities, whether it
// may be dumped or traced, and the saved ids (privileges_linux.cc); where
// the system has none of these, root is the only privilege
// (privileges_posix.cc).
#ifndef GARNOVIK_PLATFORM_PRIVILEGES_H_
#define GARNOVIK_PLATFORM_PRIVILEGES_H_

namespace garnovik {

// Whom the process is: whether it holds any capability (Linux: a non-empty
// permitted, effective or ambient set; false elsewhere), and how to give
// them all up (true when none is left).
bool holdsCapabilities();
bool dropCapabilities();

// No core dump and no tracing by the user it now acts as (Linux's
// PR_SET_DUMPABLE); true where the system has no such switch.
bool markUndumpable();

// The real, effective and saved user and group ids (getresuid and
// getresgid); false where the system cannot tell them.
struct ProcessIds {
  long long user[3] = {-1, -1, -1};
  long long group[3] = {-1, -1, -1};
};
bool processIds(ProcessIds& ids);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_PRIVILEGES_H_
