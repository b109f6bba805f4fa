#include "listing/listing_output.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/dos_text.h"
#include "core/failure.h"
#include "core/messages.h"
#include "dospath/trust_rules.h"
#include "platform/console_system.h"
#include "platform/date.h"

namespace garnovik {
namespace {

constexpr int kNameTries = 100;
// While another process holds the listing (Windows), the rename is tried
// again this often, this long apart.
constexpr int kRenameTries = 40;
constexpr int kRenamePauseMs = 50;

// Closes and removes the temporary file, if any.
void removeTemp(ListingOutput& out) {
  holdInterrupts();
  disarmInterruptRemoval();
  if (out.file.handle != -1) closeFile(out.file);
  if (out.tempName[0] != '\0') removeAt(out.folder, out.tempName);
  out.tempName[0] = '\0';
  releaseInterrupts();
}

[[noreturn]] void failCreate(const ListingOutput& out, int error) {
  fail(fillMessage(kCannotCreate, out.displayName), fileReason(out.shownPath, errorText(error)));
}

// Before the rename: the temporary file goes, the old listing stays.
[[noreturn]] void failWrite(ListingOutput& out, int error) {
  removeTemp(out);
  fail(fillMessage(kCannotWrite, out.displayName), fileReason(out.shownPath, errorText(error)));
}

// ".garnovik-<pid>-<16 hex digits>.tmp", made without taking memory, since
// it is also made once the listing is complete; false when no random bytes
// came.
bool randomTempName(char (&name)[kTempNameRoom]) {
  unsigned char bytes[8];
  if (!randomBytes(bytes, sizeof bytes)) return false;
  int n = std::snprintf(name, sizeof name, "%s%ld-", kTempPrefix, currentProcessId());
  for (unsigned char b : bytes) {
    n += std::snprintf(name + n, sizeof name - static_cast<size_t>(n), "%02x", b);
  }
  std::snprintf(name + n, sizeof name - static_cast<size_t>(n), "%s", kTempSuffix);
  return true;
}

// Whether the existing entry that the walk found may be replaced: a regular
// file, none of the run's inputs, and, when another user's in a shared
// folder, not in a sticky one (where the rename could not replace it
// anyway). 0 when it may, else why not.
int replaceError(const Walked& place, const InputIdentities& inputs) {
  if (place.entry.type != EntryKind::kRegular) {
    return place.entry.type == EntryKind::kDirectory ? kErrorIsDirectory : kReasonNotRegularFile;
  }
  for (int i = 0; i < inputs.count; ++i) {
    if (inputs.file[i] == place.entry.identity) return kReasonListingIsInput;
  }
  if (isTrustedEntry(place.parent.facts, place.entry.facts, runUserId())) return 0;
  return (place.parent.mode & kModeSticky) != 0 ? kReasonOthersFile : 0;
}

// Removes what killed runs left: our temporary files of the running user,
// at least an hour old, whose process is gone.
void removeStaleTemps(const Folder& folder) {
  std::vector<std::string> names;
  if (listFolder(folder, names) != 0) return;
  const long long now = clockSeconds();
  for (const std::string& name : names) {
    const long pid = tempNamePid(name.c_str());
    if (pid <= 0 || pid == currentProcessId()) continue;
    EntryStatus st;
    if (statAt(folder, name, st) != 0 || st.type != EntryKind::kRegular ||
        st.owner != runUserId() || now - st.modified < kStaleAge || !processGone(pid)) {
      continue;
    }
    removeAt(folder, name.c_str());
  }
}

// Gives the temporary file a fresh random name by make(name), tried again
// while the name is taken; the name is kept once it is the file's.
template <typename Make>
int underFreshName(ListingOutput& out, Make make) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    char name[kTempNameRoom];
    if (!randomTempName(name)) return kReasonNoRandomName;
    const int error = make(name);
    if (error == 0) std::memcpy(out.tempName, name, sizeof name);
    if (error != kErrorNameTaken) return error;
  }
  return kErrorNameTaken;
}

// A private named temporary file from the start, armed for an interrupt
// before it exists, so that an interrupt never leaves it.
int createNamedTemp(ListingOutput& out) {
  return underFreshName(out, [&out](const char* name) {
    holdInterrupts();
    int error = armInterruptRemoval(out.folder, name) ? createExclusiveAt(out.folder, name, out.file)
                                                      : kErrorNameTooLong;
    if (error != 0) disarmInterruptRemoval();
    releaseInterrupts();
    return error;
  });
}

// Names the nameless file once it is complete.
int nameTemp(ListingOutput& out) {
  return underFreshName(out, [&out](const char* name) {
    const int error = nameNamelessAt(out.file, out.folder, name);
    if (error == 0) armInterruptRemoval(out.folder, name);
    return error;
  });
}

}  // namespace

long tempNamePid(const char* name) {
  size_t length = std::strlen(name);
  size_t prefix = sizeof kTempPrefix - 1;
  size_t suffix = sizeof kTempSuffix - 1;
  if (length <= prefix + suffix || std::strncmp(name, kTempPrefix, prefix) != 0 ||
      std::strcmp(name + length - suffix, kTempSuffix) != 0) {
    return 0;
  }
  long pid = 0;
  size_t i = prefix;
  for (; i < length && name[i] >= '0' && name[i] <= '9'; ++i) {
    if (pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  if (i == prefix || name[i] != '-' || i + 1 >= length - suffix) return 0;
  for (size_t j = i + 1; j < length - suffix; ++j) {
    char c = name[j];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex) return 0;
  }
  return pid;
}

ListingOutput::~ListingOutput() {
  if (file.handle != -1 || tempName[0] != '\0') removeTemp(*this);
}

void prepareInterruptMessage(const std::string& displayName, const std::string& shownPath) {
  char message[1024];
  std::string text = fillMessage(kCannotWrite, displayName);
  std::string_view rest = text;
  const size_t messageSize = putDosTextInto(rest, message, sizeof message);
  std::string reason = "garnovik: " +
                       escapedControlBytes(fileReason(shownPath, errorText(kReasonInterrupted))) +
                       kSystemLineEnd;
  keepInterruptTexts(message, messageSize, reason.data(), reason.size());
}

void openListing(ListingOutput& out, Walked& place, const std::string& displayName,
                 const InputIdentities& inputs) {
  out.displayName = displayName;
  out.shownPath = place.shown;
  if (place.error != 0) failCreate(out, place.error);
  if (place.exists) {
    if (int error = replaceError(place, inputs)) failCreate(out, error);
    out.replacing = true;
    out.mode = place.entry.mode & 0777;
    out.owner = place.entry.owner;
    out.group = place.entry.group;
    // Another user's file, or one with other names, does not hand its
    // owner to the run's output.
    out.keepOwner = place.entry.links == 1 &&
                    (place.entry.owner == 0 || place.entry.owner == runUserId() ||
                     place.entry.owner == place.parent.owner);
  } else {
    out.mode = newFileMode();
  }
  out.targetName = place.name;
  // Every later step is relative to the listing's folder; a drop box that
  // may not be read stays as the walk holds it.
  const int error = openFolderForChanges(place.folder, out.folder);
  if (error == kErrorAccessDenied) {
    out.folder = std::move(place.folder);
    out.dropBox = true;
  } else if (error != 0) {
    failCreate(out, error);
  }
  if (!out.dropBox) {
    removeStaleTemps(out.folder);
    const int nameless = createNamelessAt(out.folder, out.file);
    if (nameless == 0) {
      out.nameless = true;
      return;
    }
    if (nameless != kErrorNamelessUnsupported) failCreate(out, nameless);
  }
  if (int named = createNamedTemp(out)) failCreate(out, named);
}

void writeToListing(ListingOutput& out, const char* data, size_t size) {
  if (int error = writeAll(out.file, data, size)) failWrite(out, error);
  // Start writing this part to disk now, so that the sync at the end has
  // little left to wait for and dirty pages never pile up.
  startWriteback(out.file, out.written, static_cast<long long>(size), out.settled);
  out.written += static_cast<long long>(size);
}

void commitListing(ListingOutput& out) {
  // The old listing's owner and group, as sed -i keeps them: a root cron job
  // must not take the listing from the board's own user. Before the mode,
  // since a change of owner clears set-id bits. Where the owner cannot be
  // given, the group still may be; neither is a failure.
  if (out.replacing && out.keepOwner && setFileOwner(out.file, out.owner, out.group) != 0) {
    setFileOwner(out.file, -1, out.group);
  }
  if (int error = setFileMode(out.file, out.mode)) failWrite(out, error);
  if (int error = syncFile(out.file)) failWrite(out, error);
  // From the naming on, an interrupt can no longer leave a half-replaced
  // listing: it waits to the end of the run.
  holdInterrupts();
  if (out.nameless) {
    if (int error = nameTemp(out)) failWrite(out, error);
  }
  // A drop box's name is made durable through the file itself, after the
  // rename; it stays open until then.
  if (!out.dropBox) {
    if (int error = closeFile(out.file)) failWrite(out, error);
  }
  for (int attempt = 0;; ++attempt) {
    const int error = renameAt(out.folder, out.tempName, out.targetName.c_str());
    if (error == 0) break;
    if (attempt >= kRenameTries || !isHeldByAnother(error)) failWrite(out, error);
    pauseMilliseconds(kRenamePauseMs);
  }
  disarmInterruptRemoval();
  out.tempName[0] = '\0';
  // The new listing stands. The rename survives a power loss only once the
  // folder is on disk; a failure from here on says only that it may not.
  int error = 0;
  if (out.dropBox) {
    error = syncFile(out.file);
    closeFile(out.file);  // its data and name are on disk, or error says why not
  } else {
    error = syncFolder(out.folder);
  }
  if (error != 0 && !isSyncUnsupported(error)) {
    fail(fillMessage(kCannotWrite, out.displayName), fileReason(out.shownPath, errorText(error)));
  }
}

}  // namespace garnovik
