#include "catalogue/name_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace garnovik {
namespace {

std::string nameOf(const NameKey& key) {
  char bytes[kNameCapacity];
  return std::string(bytes, keyName(key, bytes));
}

// Files names in arrival order and returns the arrival numbers in list order.
std::vector<int> fastOrder(const std::vector<std::string>& names) {
  FileStore store;
  FileList list = newFileList(store);
  std::vector<uint32_t> indices;
  for (const std::string& name : names) {
    indices.push_back(newFileEntry(store));
    insertSorted(list, indices.back(), name);
  }
  completeFileOrder(list);
  EXPECT_EQ(list.keys.size(), names.size());
  std::vector<int> order;
  for (const NameKey& key : list.keys) {
    for (size_t k = 0; k < indices.size(); ++k) {
      if (indices[k] == keyEntry(key)) {
        order.push_back(static_cast<int>(k));
        EXPECT_EQ(nameOf(key), names[k]);
      }
    }
  }
  return order;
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

TEST(NameOrder, ManyEntriesSpanBlocks) {
  FileStore store;
  FileList list = newFileList(store);
  const int n = 40000;  // more than one block of entries and of texts
  for (int k = n - 1; k >= 0; --k) {
    char name[24];
    std::snprintf(name, sizeof name, "F%07d.ZIP", k);
    uint32_t i = newFileEntry(store);
    setEntryTexts(store, entryAt(store, i), std::string(60, static_cast<char>('a' + k % 26)), "");
    insertSorted(list, i, name);
  }
  completeFileOrder(list);
  int k = 0;
  for (const NameKey& key : list.keys) {
    char name[24];
    std::snprintf(name, sizeof name, "F%07d.ZIP", k);
    ASSERT_EQ(nameOf(key), name);
    ASSERT_EQ(entryDescription(store, entryAt(store, keyEntry(key)))[0],
              static_cast<char>('a' + k % 26));
    ++k;
  }
  EXPECT_EQ(k, n);
}

}  // namespace
}  // namespace garnovik
