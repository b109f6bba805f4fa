#include "listing/listing_writer.h"

#include <string>
#include <string_view>

#include "listing/credit.h"
#include "listing/day_count.h"
#include "platform/console.h"
#include "platform/dos_text.h"

namespace garnovik {
namespace {

constexpr int kTitleWidth = 64;
constexpr size_t kNameWidth = 12;

void appendSpaces(std::string& out, size_t n) { out.append(n, ' '); }

// printf's %*ld: the number right-aligned in at least width characters.
void appendNumber(std::string& out, long long value, size_t width) {
  char digits[24];
  size_t n = 0;
  unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = '-';
  if (n < width) appendSpaces(out, width - n);
  while (n > 0) out.push_back(digits[--n]);
}

// %-12s: the name, then blanks up to twelve characters.
void appendName(std::string& out, std::string_view name) {
  appendDosText(out, name);
  if (name.size() < kNameWidth) appendSpaces(out, kNameWidth - name.size());
}

void appendShortEntry(std::string& out, const FileStore& store, const FileEntry& e) {
  appendLineBreak(out);
  appendName(out, entryName(e));
  out.push_back(' ');
  appendNumber(out, sizeInThousands(e.size), 3);
  out.append("K ");
  appendDosText(out, entryDescription(store, e));
}

void appendLongEntry(std::string& out, const FileStore& store, const FileEntry& e, char passwords,
                     char offline) {
  appendLineBreak(out);
  appendName(out, entryName(e));
  out.append("  Size: ");
  appendNumber(out, e.size, 7);
  out.append("  Date: ");
  char date[kDayCountTextSize];
  out.append(formatDayCount(e.date, date));
  out.append("  D/L: ");
  appendNumber(out, e.downloads, 4);
  std::string_view password = entryPassword(store, e);
  if (offline == 'Y' && (e.flags & FLAG_OFFLINE) != 0) {
    out.append(" OFFLINE");
  } else if (password.size() > 1) {
    if (passwords == 'S' || passwords == 'O') {
      out.append(" Password:");
      appendDosText(out, password);
    } else if (passwords == 'Y') {
      out.append(" Password:*********");
    }
  }
  appendLineBreak(out);
  appendSpaces(out, 4);
  appendDosText(out, entryDescription(store, e));
  appendLineBreak(out);
}

void flushIfFull(ListingOutput& out) {
  if (out.buffer.size() >= kListingFlushSize) flushListing(out);
}

}  // namespace

int32_t sizeInThousands(int32_t size) {
  int32_t k = size / 1000;
  return k < 1 ? 1 : k;
}

void writeListing(const ListingJob& job, ListingOutput& out) {
  const ConfigValues& config = *job.config;
  const std::string& title = configValue(config, 1);
  const bool longLayout = configSwitch(config, 3) == 'N';
  const char passwords = configSwitch(config, 2);
  const char offline = configSwitch(config, 7);
  std::string& text = out.buffer;

  if (title.size() < static_cast<size_t>(kTitleWidth)) {
    appendSpaces(text, (static_cast<size_t>(kTitleWidth) - title.size()) / 2);
  }
  appendDosText(text, title);
  appendSpaces(text, 5);
  appendNumber(text, job.today.month, 0);
  text.push_back('-');
  appendNumber(text, job.today.day, 0);
  text.push_back('-');
  appendNumber(text, job.today.year, 0);
  appendDosText(text, "\n                 --------------------------------------------");

  const FileStore& store = *job.store;
  for (int a = 1; a <= job.areas->count; ++a) {
    const AreaEntry& area = job.areas->slot[static_cast<size_t>(a)];
    if (isEmpty(area.files)) continue;
    if (!job.combined) {
      appendDosText(text, "\n\nArea ");
      appendNumber(text, a, 0);
      text.append(": ");
      appendDosText(text, areaName(area));
      appendLineBreak(text);
      text.append(33, '-');
    }
    std::string progress = "\nProcessing Area ";
    appendNumber(progress, a, 3);
    progress += ", ";
    progress += areaName(area);
    consoleWrite(progress);
    const std::vector<uint32_t>& order = area.files.order;
    const size_t n = order.size();
    for (size_t k = 0; k < n; ++k) {
      // Name order is far from the order the entries were stored in: fetch
      // entries, and then their texts, ahead of their use.
      if (k + 16 < n) __builtin_prefetch(&entryAt(store, order[k + 16]));
      if (k + 8 < n) __builtin_prefetch(entryDescription(store, entryAt(store, order[k + 8])).data());
      const FileEntry& e = entryAt(store, order[k]);
      if (longLayout) {
        appendLongEntry(text, store, e, passwords, offline);
      } else {
        appendShortEntry(text, store, e);
      }
      flushIfFull(out);
    }
  }
  appendDosText(text,
                "\n\n          ------------------------------------------------------------\n");
  appendDosText(text, "\n                       ");
  text += kProgramName;
  text.push_back(' ');
  text += kAuthorsNotice;
}

}  // namespace garnovik
