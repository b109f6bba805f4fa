/*
 * Turns an IdentityOutcome into the text an operator reads. refusalText picks the sentence by the
 * refusal and reads just the fields that sentence needs. The two refusals about a failed change of
 * identity end with stepText's clause, which says what went wrong. Neither function keeps state or
 * alters the outcome.
 */
#include "app/refusal_text.h"

#include "core/messages.h"
#include "platform/system.h"

namespace garnovik {
namespace {

std::string stepText(const IdentityOutcome& outcome) {
  switch (outcome.step) {
    case IdentityStep::kSystemError: return errorText(outcome.error);
    case IdentityStep::kCapabilityRemains: return "a capability remains";
    case IdentityStep::kGroupsDidNotTake:
      return "its groups did not take (the group list is not the password entry's)";
    // The id is shown as a plain number, so 0 gives "a user id 0 remains"; the steps without an id
    // in their text ignore the field.
    case IdentityStep::kUserIdRemains: return "a user id " + std::to_string(outcome.id) + " remains";
    case IdentityStep::kGroupIdRemains:
      return "the group id " + std::to_string(outcome.id) + " remains";
    case IdentityStep::kCouldBecomeRoot: return "it could become root again";
    case IdentityStep::kCouldTakeGroupZero: return "it could take group 0 again";
  }
  // Reached when the step matches no case: the caller's sentence then ends after its colon.
  return std::string();
}

}  // namespace

std::string refusalText(const IdentityOutcome& outcome) {
  const std::string uid = std::to_string(outcome.uid);
  switch (outcome.refusal) {
    case Refusal::kNone: return std::string();
    case Refusal::kFolderOwnerUnknown:
      return "cannot tell who owns the run's folder: " + errorText(outcome.error);
    case Refusal::kRootNodeOthersWrite:
      // Others take precedence: when they may write, the group is not named even if it may write
      // too.
      return "the home node is root's and " +
             (outcome.writers.others ? std::string("others") : outcome.writers.group) +
             " may write it: give it to the "
             "board's user (`chown USER " + shownRunFolder() + "`) or run the job as that user";
    case Refusal::kConfigWayNotHeld:
      return "garnovik.cfg is reached through " + outcome.entry +
             ", which only root must hold: move it into the node";
    case Refusal::kNoAccount:
      return "uid " + uid + " has no account here: add one, or run the job as uid " + uid;
    case Refusal::kCannotActAs:
      return "cannot act as " + outcome.user + " (uid " + uid + "), " +
             (outcome.whose == Whose::kConfigOwner ? "the owner of garnovik.cfg"
                                                    : "the owner of the run's folder") +
             ": " + stepText(outcome);
    case Refusal::kCannotDropCopy:
      return "cannot give up the privilege of a set-user-id or capability copy (uid " + uid +
             "): " + stepText(outcome);
  }
  return std::string();
}

}  // namespace garnovik
