#include <windows.h>

#include <string>

#include "core/messages.h"
#include "platform/identity.h"
#include "platform/windows_text.h"

namespace garnovik {

void prepareIdentity() {
  // The name the reasons give the run's folder; no identity is taken.
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size > 0) {
    std::wstring here(size, L'\0');
    DWORD got = GetCurrentDirectoryW(size, here.data());
    if (got > 0 && got < size) setShownRunFolder(narrow(std::wstring_view(here.data(), got)));
  }
}

// No run is privileged: nothing below is asked.
Privilege runPrivilege() { return Privilege{}; }
int runFolderFacts(EntryFacts&) { return 0; }
OtherWriters otherWriters(const EntryFacts&) { return OtherWriters{}; }
bool actAs(long long, Whose, IdentityOutcome&) { return true; }
bool actAsRealUser(IdentityOutcome&) { return true; }
void setRunStaysRoot(bool) {}

bool runStaysRoot() { return false; }

const std::string& actingAs() {
  static const std::string nobody;
  return nobody;
}

}  // namespace garnovik
