#include "catalogue/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tools/store_entries.h"

namespace garnovik {
namespace {

std::string nameOf(const NameKey& key) {
  char bytes[kNameCapacity];
  return std::string(bytes, keyName(key, bytes));
}

// Files names in arrival order and returns the arrival numbers in list order.
std::vector<int> fastOrder(const std::vector<std::string>& names) {
  FileStore store;
  auto lists = std::make_unique<AreaLists>();
  createAreaLists(*lists, 1, store);
  FileList& list = lists->list[1];
  std::vector<uint32_t> indices;
  for (const std::string& name : names) {
    indices.push_back(newFileEntry(store, list.chain));
    insertSorted(list, indices.back(), name);
  }
  const std::vector<NameKey> keys = orderedKeysOf(*lists, 1);
  EXPECT_EQ(keys.size(), names.size());
  std::vector<int> arrivalOf(entryIndexLimit(store), -1);
  for (size_t k = 0; k < indices.size(); ++k) arrivalOf[indices[k]] = static_cast<int>(k);
  std::vector<int> order;
  for (const NameKey& key : keys) {
    int k = arrivalOf[keyEntry(key)];
    order.push_back(k);
    if (k >= 0) {
      EXPECT_EQ(nameOf(key), names[static_cast<size_t>(k)]);
    }
  }
  return order;
}

bool nameLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// A second reference, fast enough for large lists: the tie rules applied to
// a stable sort of the names.
std::vector<int> ruleOrder(const std::vector<std::string>& names) {
  // Whether a greater name had arrived before each arrival.
  std::vector<bool> greaterBefore(names.size(), false);
  const std::string* greatest = nullptr;
  for (size_t k = 0; k < names.size(); ++k) {
    if (greatest != nullptr && nameLess(names[k], *greatest)) greaterBefore[k] = true;
    if (greatest == nullptr || nameLess(*greatest, names[k])) greatest = &names[k];
  }
  std::vector<int> order(names.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return nameLess(names[static_cast<size_t>(a)], names[static_cast<size_t>(b)]);
  });
  for (size_t g = 0; g < order.size();) {
    size_t h = g + 1;
    const std::string& name = names[static_cast<size_t>(order[g])];
    while (h < order.size() && names[static_cast<size_t>(order[h])] == name) ++h;
    if (h - g > 1) {
      int second = order[g + 1];
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(g),
                   order.begin() + static_cast<std::ptrdiff_t>(h));
      if (!name.empty() && !greaterBefore[static_cast<size_t>(second)]) {
        std::swap(order[h - 2], order[h - 1]);
      }
    }
    g = h;
  }
  return order;
}

// Names of up to twelve bytes from a few byte values, so that equal names,
// long shared prefixes and full-length names are common.
std::vector<std::string> randomNames(std::mt19937& random, size_t n, const std::string& bytes) {
  std::vector<std::string> names(n);
  for (std::string& name : names) {
    size_t length = random() % 4 == 0 ? random() % 13 : 10 + random() % 3;
    for (size_t i = 0; i < length; ++i) name.push_back(bytes[random() % bytes.size()]);
  }
  return names;
}

// The reference: the walk from the head entry, on a plain linked list.
std::vector<int> headWalkOrder(const std::vector<std::string>& names) {
  struct Node {
    std::string name;
    int next = -1;
    int prev = 0;
    int arrival = -1;
  };
  std::vector<Node> nodes(1);  // node 0 is the head entry, named ""
  auto greater = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  for (size_t k = 0; k < names.size(); ++k) {
    int n = static_cast<int>(nodes.size());
    nodes.push_back(Node{names[k], -1, 0, static_cast<int>(k)});
    int cur = 0;
    while (nodes[cur].next != -1 && greater(names[k], nodes[cur].name)) cur = nodes[cur].next;
    if (nodes[cur].next != -1 || greater(nodes[cur].name, names[k])) {
      int p = nodes[cur].prev;
      int q = nodes[p].next;
      if (q != -1) nodes[q].prev = n;
      nodes[n].next = q;
      nodes[p].next = n;
      nodes[n].prev = p;
    } else {
      nodes[cur].next = n;
      nodes[n].prev = cur;
    }
  }
  std::vector<int> order;
  for (int i = nodes[0].next; i != -1; i = nodes[i].next) order.push_back(nodes[i].arrival);
  return order;
}

TEST(NameOrder, OrdersByNameWithTheHeadWalksTieBreaks) {
  struct Case {
    std::vector<std::string> names;
    std::vector<int> order;  // arrival numbers in list order
  } cases[] = {
      {{"GAMMA", "ALPHA", "BETA"}, {1, 2, 0}},
      {{"A", "A", "B"}, {0, 1, 2}},  // the second A arrived with nothing greater
      {{"A", "B", "A"}, {2, 0, 1}},  // B was there: the second A goes first
      {{"A", "A", "A"}, {2, 0, 1}},  // later arrivals go first among equals
      {{"A", "A", "A", "A"}, {3, 2, 0, 1}},
      {{"ABC.ZIP", "ABC"}, {1, 0}},             // a prefix sorts first
      {{"b", "B", "1", "\xe9"}, {2, 1, 0, 3}},  // digits, capitals, small letters, then 128 and up
      {{"X", "", ""}, {2, 1, 0}},               // an empty name always goes first
      {{"", ""}, {1, 0}},
      {{"ONLY"}, {0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fastOrder(c.names), c.order);
    EXPECT_EQ(headWalkOrder(c.names), c.order);  // the reference agrees with the rules
  }
}

TEST(NameOrder, MatchesTheHeadWalkOnRandomSequences) {
  const std::vector<std::string> alphabet = {
      "", "A", "A", "AB", "B", "B.ZIP", "Z", "a", "\x80", "ABCDEFGHIJKL", "ABCDEFGHIJK"};
  std::mt19937 random(20261223);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> names(random() % 14);
    for (std::string& name : names) name = alphabet[random() % alphabet.size()];
    ASSERT_EQ(fastOrder(names), headWalkOrder(names)) << "round " << round;
  }
}

// Bytes of 128 and above at every position of a name, not only the first: a
// byte taken as signed anywhere in the comparison shows here. Few byte values
// and short names, so that equal names and shared prefixes are common.
TEST(NameOrder, MatchesTheHeadWalkWithHighBytesAnywhere) {
  const char bytes[] = {'A', 'a', '\x7f', '\x80', '\xe9', '\xff'};
  std::mt19937 random(1223);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> names(random() % 16);
    for (std::string& name : names) {
      size_t length = random() % 3 == 0 ? random() % 13 : random() % 4;
      for (size_t i = 0; i < length; ++i) name.push_back(bytes[random() % sizeof bytes]);
    }
    ASSERT_EQ(fastOrder(names), headWalkOrder(names)) << "round " << round;
  }
}

// Lists long enough for every path of the sort: sorted in place, through the
// scratch area by four bytes at once and through it again inside a run,
// down to whole names.
TEST(NameOrder, MatchesBothReferencesOnLongLists) {
  std::mt19937 random(2312);
  const std::string few = "AB";
  const std::string high = std::string("A\x7f\x80\xff", 4);
  for (size_t n : {1500u, 5000u}) {
    for (const std::string& bytes : {few, high}) {
      std::vector<std::string> names = randomNames(random, n, bytes);
      std::vector<int> walk = headWalkOrder(names);
      ASSERT_EQ(ruleOrder(names), walk) << n;
      ASSERT_EQ(fastOrder(names), walk) << n;
    }
  }
  // Names of many byte values, as real ones are: four bytes leave short
  // runs. Names sharing two bytes make one group of that kind larger than a
  // short run, and one larger still.
  const std::string wide = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_-.\xe9";
  std::vector<std::string> mixed = randomNames(random, 5000, wide);
  for (size_t k = 0; k < 250; ++k) {
    std::string& name = mixed[random() % mixed.size()];
    name = (k < 50 ? "DO" : "WI") + name.substr(0, 10);
  }
  for (const std::vector<std::string>& names : {randomNames(random, 5000, wide), mixed}) {
    std::vector<int> walk = headWalkOrder(names);
    ASSERT_EQ(ruleOrder(names), walk);
    ASSERT_EQ(fastOrder(names), walk);
  }
  // More keys than the scratch area holds, and many of one full-length name.
  std::vector<std::string> names = randomNames(random, 300000, "ABC");
  for (int k = 0; k < 3000; ++k) names[random() % names.size()] = "ABCDEFGHIJKL";
  EXPECT_EQ(fastOrder(names), ruleOrder(names));
}

// The lists of every area share one scratch area, sized for the longest.
// Sets of distinct names whose structure meets each pass of the sort:
// shared prefixes, a bucket of exactly two beside single names, a long shared
// structure, a next byte that splits on a class of letters, names that only
// the first four bytes' passes order, and runs of keys equal in those bytes
// just as long as the insertion pass takes and one longer. Each is filed
// shuffled and must come out as a plain comparison sort has it.
TEST(NameOrder, StructuredSetsMatchAComparisonSort) {
  auto numbered = [](const std::string& prefix, int count, const std::string& suffix) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%02d", i);
      names.push_back(prefix + digits + suffix);
    }
    return names;
  };
  struct Case {
    const char* name;
    std::vector<std::string> names;
  } cases[] = {
      {"two prefixes of 64 numbers each", {}},
      {"a bucket of two beside 31 single names", {}},
      {"1,560 names of one three-byte structure", {}},
      {"a next byte that splits on a letter class", {}},
      {"256 names, each of its own first four bytes", {}},
      {"a run of 32 sharing four bytes beside single names", {}},
      {"a run of 33 sharing four bytes beside single names", {}},
  };
  cases[0].names = numbered("ALPHA", 64, ".ZIP");
  for (const std::string& n : numbered("BETA", 64, ".ARC")) cases[0].names.push_back(n);
  for (char c = 'B'; c < 'B' + 31; ++c) cases[1].names.push_back(std::string(1, c) + "FILE.TXT");
  cases[1].names.push_back("AONE.TXT");
  cases[1].names.push_back("ATWO.TXT");
  for (char c = 'A'; c <= 'Z'; ++c) {
    for (const std::string& n : numbered(std::string("PKZ") + c, 60, ".EXE")) {
      cases[2].names.push_back(n);
    }
  }
  const std::string classes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-!~";
  for (char c : classes) {
    for (char d : std::string("AaZz09"))
      cases[3].names.push_back(std::string("DOC") + c + d + ".TXT");
  }
  // No two of these share their first four bytes, so nothing but the passes
  // over those bytes orders them.
  for (int k = 0; k < 256; ++k) {
    std::string name;
    for (int place = 0; place < 4; ++place)
      name.push_back(static_cast<char>('A' + (k >> (2 * place)) % 4));
    cases[4].names.push_back(name + ".TXT");
  }
  for (int run : {32, 33}) {
    std::vector<std::string>& names = cases[run == 32 ? 5 : 6].names;
    names = cases[4].names;
    // Alike up to their eighth byte, which orders them, and the ninth against it.
    for (int k = 0; k < run; ++k) {
      names.push_back(std::string("RUNS.AB") + static_cast<char>('A' + k) +
                      static_cast<char>('z' - k));
    }
  }
  std::mt19937 random(20261224);
  for (Case& c : cases) {
    std::shuffle(c.names.begin(), c.names.end(), random);
    std::vector<int> expected(c.names.size());
    for (size_t k = 0; k < expected.size(); ++k) expected[k] = static_cast<int>(k);
    std::sort(expected.begin(), expected.end(), [&c](int a, int b) {
      return nameLess(c.names[static_cast<size_t>(a)], c.names[static_cast<size_t>(b)]);
    });
    EXPECT_EQ(fastOrder(c.names), expected) << c.name;
  }
  EXPECT_EQ(cases[2].names.size(), 1560u);
}

TEST(NameOrder, AreaListsOfEverySizeShareTheSort) {
  std::mt19937 random(2412);
  const size_t sizes[] = {0, 6000, 40, 1200, 1};
  FileStore store;
  auto owned = std::make_unique<AreaLists>();
  AreaLists& lists = *owned;
  createAreaLists(lists, 5, store);
  std::vector<std::vector<std::string>> names(5);
  std::vector<std::vector<uint32_t>> entries(5);
  for (size_t a = 0; a < 5; ++a) names[a] = randomNames(random, sizes[a], "AB\xe9");
  for (size_t k = 0; k < 6000; ++k) {  // arrivals of the areas interleaved
    for (size_t a = 0; a < 5; ++a) {
      if (k >= sizes[a]) continue;
      FileList& list = lists.list[a + 1];
      entries[a].push_back(newFileEntry(store, list.chain));
      insertSorted(list, entries[a].back(), names[a][k]);
    }
  }
  prepareAreaOrders(lists);
  // As long as the longest list, not all five.
  EXPECT_EQ(lists.orderRoom.get_deleter().bytes, 6000 * sizeof(NameKey));
  for (size_t a = 0; a < 5; ++a) {
    std::vector<int> order;
    for (const NameKey& key : orderedKeysOf(lists, static_cast<int>(a + 1))) {
      auto at = std::find(entries[a].begin(), entries[a].end(), keyEntry(key));
      order.push_back(static_cast<int>(at - entries[a].begin()));
    }
    EXPECT_EQ(order, ruleOrder(names[a])) << "area " << a + 1;
  }
}

TEST(NameOrder, ManyEntriesSpanBlocks) {
  FileStore store;
  auto lists = std::make_unique<AreaLists>();
  createAreaLists(*lists, 1, store);
  FileList& list = lists->list[1];
  const int n = 40000;  // more than one block of entries and of texts
  for (int k = n - 1; k >= 0; --k) {
    char name[24];
    std::snprintf(name, sizeof name, "F%07d.ZIP", k);
    uint32_t i = addFileEntry(store, list.chain, FileEntry{},
                              std::string(60, static_cast<char>('a' + k % 26)), "");
    insertSorted(list, i, name);
  }
  int k = 0;
  for (const NameKey& key : orderedKeysOf(*lists, 1)) {
    char name[24];
    std::snprintf(name, sizeof name, "F%07d.ZIP", k);
    ASSERT_EQ(nameOf(key), name);
    ASSERT_EQ(entryDescription(entryAt(store, keyEntry(key)))[0], static_cast<char>('a' + k % 26));
    ++k;
  }
  EXPECT_EQ(k, n);
}

}  // namespace
}  // namespace garnovik
