/*
 * Compares whole refusal texts with literal strings, so a change of wording in refusalText or
 * stepText has to be made here too. One outcome is reused throughout, each check overwriting just
 * the fields it varies.
 */
#include "app/refusal_text.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

// The refusals that no end-to-end run can provoke on a sound kernel: what
// remains after the identity was taken, named with its id.
TEST(RefusalText, NamesWhatRemainedAndWhose) {
  IdentityOutcome outcome;
  outcome.refusal = Refusal::kCannotActAs;
  outcome.uid = 1000;
  outcome.user = "bbs";
  outcome.whose = Whose::kConfigOwner;
  struct Case {
    IdentityStep step;
    long long id;
    const char* why;
  } cases[] = {
      {IdentityStep::kUserIdRemains, 0, "a user id 0 remains"},
      {IdentityStep::kGroupIdRemains, 4, "the group id 4 remains"},
      {IdentityStep::kCouldBecomeRoot, -1, "it could become root again"},
      {IdentityStep::kCouldTakeGroupZero, -1, "it could take group 0 again"},
      {IdentityStep::kCapabilityRemains, -1, "a capability remains"},
  };
  for (const Case& c : cases) {
    outcome.step = c.step;
    outcome.id = c.id;
    EXPECT_EQ(refusalText(outcome),
              std::string("cannot act as bbs (uid 1000), the owner of garnovik.cfg: ") + c.why);
  }
  // User and whose keep their earlier values, and the expected text shows neither.
  outcome.refusal = Refusal::kCannotDropCopy;
  outcome.step = IdentityStep::kUserIdRemains;
  outcome.id = 0;
  EXPECT_EQ(refusalText(outcome),
            "cannot give up the privilege of a set-user-id or capability copy (uid 1000): a user "
            "id 0 remains");
  // The step still says a user id remains; kNone must give an empty text regardless.
  outcome.refusal = Refusal::kNone;
  EXPECT_EQ(refusalText(outcome), "");
}

}  // namespace
}  // namespace garnovik
