// RunTransaction on its own: commit order, undo order newest first with
// every rollback attempted, and which error leaves it.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ownership_registry.h"
#include "runtime/world_reapply.h"

namespace {

using BrackwaterKit::RunTransaction;

// Not of the standard family: must leave the transaction as thrown.
struct CommitAbort {
  // Carried out of RunTransaction unchanged; Perform always throws code 42, which the catch reads
  // back as "CommitAbort 42".
  int code;
};

// What one commit or rollback step does: return true, return false, throw std::logic_error, or
// throw CommitAbort, which derives from no standard exception.
enum class Outcome { kTrue, kFalse, kThrowStd, kThrowOther };

struct TransactionCase {
  const char* name;
  std::size_t count;
  // Index of the one commit that does not return true, behaving as commitFailure; nullopt lets
  // every commit return true.
  std::optional<std::size_t> failingCommit;
  Outcome commitFailure;
  // Index and behaviour of each misbehaving rollback; any rollback not listed returns true.
  std::vector<std::pair<std::size_t, Outcome>> rollbackFailures;
  std::vector<std::string> expectedCalls;
  const char* expectedError;  // null: no error; "CommitAbort": the commit's own object
};

// gtest prints the parameter through this, so a failure shows the case name instead of the
// struct's bytes.
void PrintTo(const TransactionCase& param, std::ostream* out) {
  *out << param.name;
}

class RunTransactionTest : public ::testing::TestWithParam<TransactionCase> {};

// Linear search in which the first pair with a matching index wins; an unlisted index gives kTrue,
// so a case lists only its failing steps. For example, {{2, kFalse}} at index 1 gives kTrue.
Outcome OutcomeFor(const std::vector<std::pair<std::size_t, Outcome>>& outcomes, std::size_t index) {
  for (const auto& [at, outcome] : outcomes) {
    if (at == index) {
      return outcome;
    }
  }
  return Outcome::kTrue;
}

// The step's label goes into the logic_error message, so a throwing commit 2 reads "commit 2
// threw".
bool Perform(Outcome outcome, const std::string& what) {
  switch (outcome) {
    case Outcome::kTrue:
      return true;
    case Outcome::kFalse:
      return false;
    case Outcome::kThrowStd:
      throw std::logic_error(what + " threw");
    case Outcome::kThrowOther:
      throw CommitAbort{42};
  }
  return true;
}

TEST_P(RunTransactionTest, CommitsInOrderAndUndoesNewestFirst) {
  const TransactionCase& param = GetParam();
  std::vector<std::string> calls;
  // Putting the single failing commit into the same pair form lets commits and rollbacks share
  // OutcomeFor.
  std::vector<std::pair<std::size_t, Outcome>> commitOutcomes;
  if (param.failingCommit) {
    commitOutcomes.emplace_back(*param.failingCommit, param.commitFailure);
  }
  // Each step is recorded before it acts, so a step that throws still appears in calls.
  const auto commit = [&](std::size_t index) {
    calls.push_back("commit " + std::to_string(index));
    return Perform(OutcomeFor(commitOutcomes, index), "commit " + std::to_string(index));
  };
  const auto rollback = [&](std::size_t index) {
    calls.push_back("rollback " + std::to_string(index));
    return Perform(OutcomeFor(param.rollbackFailures, index), "rollback " + std::to_string(index));
  };

  // Stays "(none)" only when RunTransaction returns normally, which is what the cases without an
  // error expect.
  std::string error = "(none)";
  try {
    // The lock is released during unwinding, before any catch block runs.
    const BrackwaterKit::MutexLock lock(BrackwaterKit::RegistryMutex);
    RunTransaction(param.count, commit, rollback);
  } catch (const CommitAbort& abort) {
    error = "CommitAbort " + std::to_string(abort.code);
  } catch (const std::runtime_error& failure) {
    error = std::string("runtime_error: ") + failure.what();
  } catch (const std::logic_error& failure) {
    error = std::string("logic_error: ") + failure.what();
  }

  EXPECT_EQ(calls, param.expectedCalls);
  EXPECT_EQ(error, param.expectedError);
}

// In these cases the failing commit itself is never rolled back. When commit 2 fails, only
// rollback 1 and then rollback 0 run. A failed or throwing rollback still lets the older ones run,
// and it replaces the commit's own error with "incomplete". That includes the case where the
// commit threw CommitAbort.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTransactionTest,
    ::testing::Values(
        TransactionCase{"NothingToDo", 0, std::nullopt, Outcome::kTrue, {}, {}, "(none)"},
        TransactionCase{
            "AllCommit", 3, std::nullopt, Outcome::kTrue, {}, {"commit 0", "commit 1", "commit 2"}, "(none)"},
        TransactionCase{"FirstCommitFalseNeedsNoUndo",
                        3,
                        0,
                        Outcome::kFalse,
                        {},
                        {"commit 0"},
                        "runtime_error: transaction commit failed"},
        TransactionCase{"ThirdCommitFalseUndoesSecondThenFirst",
                        5,
                        2,
                        Outcome::kFalse,
                        {},
                        {"commit 0", "commit 1", "commit 2", "rollback 1", "rollback 0"},
                        "runtime_error: transaction commit failed"},
        TransactionCase{"CommitThrowingLeavesWithItsOwnException",
                        4,
                        2,
                        Outcome::kThrowStd,
                        {},
                        {"commit 0", "commit 1", "commit 2", "rollback 1", "rollback 0"},
                        "logic_error: commit 2 threw"},
        TransactionCase{"CommitThrowingANonStandardObjectLeavesWithIt",
                        3,
                        1,
                        Outcome::kThrowOther,
                        {},
                        {"commit 0", "commit 1", "rollback 0"},
                        "CommitAbort 42"},
        TransactionCase{"FirstRollbackFalseStillRollsBackTheRest",
                        5,
                        2,
                        Outcome::kFalse,
                        {{0, Outcome::kFalse}},
                        {"commit 0", "commit 1", "commit 2", "rollback 1", "rollback 0"},
                        "runtime_error: transaction rollback was incomplete"},
        TransactionCase{"NewestRollbackFalseStillRollsBackTheOlder",
                        4,
                        3,
                        Outcome::kThrowStd,
                        {{2, Outcome::kFalse}},
                        {"commit 0", "commit 1", "commit 2", "commit 3", "rollback 2", "rollback 1", "rollback 0"},
                        "runtime_error: transaction rollback was incomplete"},
        TransactionCase{"RollbackThrowingCountsAsIncomplete",
                        4,
                        3,
                        Outcome::kThrowOther,
                        {{1, Outcome::kThrowStd}},
                        {"commit 0", "commit 1", "commit 2", "commit 3", "rollback 2", "rollback 1", "rollback 0"},
                        "runtime_error: transaction rollback was incomplete"},
        TransactionCase{"RollbacksAreOnlyCalledAfterAFailure",
                        2,
                        std::nullopt,
                        Outcome::kTrue,
                        {{0, Outcome::kFalse}, {1, Outcome::kFalse}},
                        {"commit 0", "commit 1"},
                        "(none)"}),
    [](const ::testing::TestParamInfo<TransactionCase>& info) { return info.param.name; });

}  // namespace
