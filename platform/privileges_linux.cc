// Linux's capabilities, dumpability and saved ids, through the system calls
// themselves (no libcap).
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/privileges.h"

namespace garnovik {

namespace {

// The capability sets, two words each, through the system call itself (no
// libcap).
bool capabilitySets(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool anyAmbient() {
#if defined(PR_CAP_AMBIENT)
  for (int cap = 0; cap < 64; ++cap) {
    int set = ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, cap, 0, 0);
    if (set < 0) break;  // past the last capability this kernel knows
    if (set > 0) return true;
  }
#endif
  return false;
}

}  // namespace

bool holdsCapabilities() {
  __user_cap_data_struct data[2] = {};
  if (!capabilitySets(data)) return true;  // cannot tell: count it as held
  for (const auto& word : data) {
    if (word.permitted != 0 || word.effective != 0) return true;
  }
  return anyAmbient();
}

bool dropCapabilities() {
#if defined(PR_CAP_AMBIENT)
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
#endif
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  __user_cap_data_struct data[2] = {};
  ::syscall(SYS_capset, &header, data);
  return !holdsCapabilities();
}

bool markUndumpable() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

bool processIds(ProcessIds& ids) {
  uid_t u[3];
  gid_t g[3];
  if (::getresuid(&u[0], &u[1], &u[2]) != 0 || ::getresgid(&g[0], &g[1], &g[2]) != 0) return false;
  for (int i = 0; i < 3; ++i) {
    ids.user[i] = static_cast<long long>(u[i]);
    ids.group[i] = static_cast<long long>(g[i]);
  }
  return true;
}

}  // namespace garnovik
