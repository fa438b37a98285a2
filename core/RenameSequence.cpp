// Ordering the renames of one folder: waiting for names to be freed, cycles through a
// temporary name.
#include "core/RenameSequence.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/NameTable.h"

namespace tlm {

std::optional<std::string> FreeTemporaryName(std::string_view role, std::int32_t index,
                                             const std::function<bool(const std::string&)>& taken,
                                             bool shortName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    if (shortName) {
      char digits[8];
      (void)std::snprintf(digits, sizeof digits, "%05d",
                          static_cast<int>((std::int64_t{index} * 100 + attempt) % 100000));
      name = (role.empty() ? "TLM" : "TLU") + std::string(digits) + ".TMP";
    } else {
      name = ".tallowmere-" + std::string(role) + std::to_string(::getpid()) + "-" +
             std::to_string(index) + "-" + std::to_string(attempt) + ".tmp";
    }
    if (!taken(name)) return name;
  }
  return std::nullopt;
}

bool DiffersOnlyInCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a == b) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

class Sequence {
 public:
  Sequence(std::span<const RenameStep> steps, RenameSpace& space)
      : steps_(steps),
        space_(space),
        state_(steps.size(), State::Pending),
        waiter_(steps.size(), kNone),
        owners_(steps.size()),
        given_(steps.size()) {}

  void Run() {
    for (std::uint32_t i = 0; i < steps_.size(); ++i) {
      const std::size_t hash = NameTable::Hash(steps_[i].From);
      if (owners_.Find(steps_[i].From, hash)) {
        // The same file twice: the earlier step moves it.
        Fail(i, Outcome::FileVanished, ENOENT);
        continue;
      }
      owners_.Set(steps_[i].From, hash, i);
    }
    for (std::uint32_t i = 0; i < steps_.size(); ++i) {
      if (state_[i] != State::Pending) continue;
      if (Stopping()) return StopRest();
      Attempt(i, true);
    }
    // What still waits are cycles: each is opened by moving its first step aside.
    for (std::uint32_t i = 0; i < steps_.size(); ++i) {
      if (state_[i] != State::Waiting || temporary_.count(i)) continue;
      if (Stopping()) return StopRest();
      OpenCycle(i);
    }
  }

 private:
  enum class State : std::uint8_t { Pending, Waiting, Done, Failed };

  std::string_view Location(std::uint32_t i) const {
    const auto it = temporary_.find(i);
    return it == temporary_.end() ? steps_[i].From : it->second;
  }

  // The step whose file bears the name now and has yet to move, or kNone.
  std::uint32_t Holder(std::string_view name) const {
    const std::uint32_t* owner = owners_.Find(name);
    if (!owner) return kNone;
    const std::uint32_t j = *owner;
    if (state_[j] != State::Pending && state_[j] != State::Waiting) return kNone;
    return Location(j) == name ? j : kNone;
  }

  bool Stopping() {
    stopped_ = stopped_ || space_.StopRequested();
    return stopped_;
  }

  // Every step not done yet finishes as Stopped, back at its own name.
  void StopRest() {
    for (std::uint32_t i = 0; i < steps_.size(); ++i) {
      if (state_[i] != State::Pending && state_[i] != State::Waiting) continue;
      MoveBack(i);
      state_[i] = State::Failed;
      space_.Finished(i, Outcome::Stopped, 0);
    }
  }

  // Tries the step, then every step its move lets go on; a stop may end that chain unless a
  // cycle is open.
  void Attempt(std::uint32_t first, bool mayStop) {
    std::vector<std::uint32_t> work{first};
    while (!work.empty()) {
      const std::uint32_t i = work.back();
      work.pop_back();
      if (mayStop && i != first && Stopping()) return;  // the step stays waiting
      if (const std::uint32_t next = Try(i); next != kNone) work.push_back(next);
    }
  }

  // One rename; returns the step that may go on now, or kNone.
  std::uint32_t Try(std::uint32_t i) {
    const RenameStep& step = steps_[i];
    const int err = space_.Rename(i, Location(i), step.To);
    if (err == 0) {
      state_[i] = State::Done;
      temporary_.erase(i);
      given_.Set(step.To, 1);
      space_.Finished(i, Outcome::Renamed, 0);
      return waiter_[i];
    }
    if (err != EEXIST) {
      Fail(i, OutcomeForRenameErrno(err), err);
      return kNone;
    }
    if (const std::uint32_t holder = Holder(step.To); holder != kNone && holder != i) {
      if (waiter_[holder] != kNone) {
        Fail(i, Outcome::NameTaken, EEXIST);  // an earlier step waits for the name
      } else {
        waiter_[holder] = i;
        state_[i] = State::Waiting;
      }
      return kNone;
    }
    if (given_.Contains(step.To)) {
      Fail(i, Outcome::NameTaken, EEXIST);
    } else if (DiffersOnlyInCase(step.From, step.To) && !temporary_.count(i)) {
      return ThroughTemporaryName(i);
    } else {
      Fail(i, Outcome::TargetExists, EEXIST);
    }
    return kNone;
  }

  // A case-only rename the file system calls taken: old -> temporary -> new.
  std::uint32_t ThroughTemporaryName(std::uint32_t i) {
    if (!MoveAside(i)) return kNone;
    return Try(i);
  }

  bool MoveAside(std::uint32_t i) {
    const auto name = space_.TemporaryName(i);
    if (!name) {
      Fail(i, Outcome::NotRecorded, 0);
      return false;
    }
    if (const int err = space_.Rename(i, steps_[i].From, *name); err != 0) {
      Fail(i, OutcomeForRenameErrno(err), err);
      return false;
    }
    temporary_.emplace(i, *name);
    return true;
  }

  void OpenCycle(std::uint32_t i) {
    if (!MoveAside(i)) return;
    if (waiter_[i] != kNone) Attempt(waiter_[i], false);
  }

  // A step moved aside goes back to its own name; should that be taken, the recorded temporary
  // name keeps it.
  void MoveBack(std::uint32_t i) {
    if (const auto it = temporary_.find(i); it != temporary_.end()) {
      if (space_.Rename(i, it->second, steps_[i].From) == 0) temporary_.erase(it);
    }
  }

  // Fails the step, and every step waiting for its name, which now stays taken.
  void Fail(std::uint32_t i, Outcome outcome, int err) {
    while (i != kNone && state_[i] != State::Failed && state_[i] != State::Done) {
      MoveBack(i);
      state_[i] = State::Failed;
      space_.Finished(i, outcome, err);
      i = waiter_[i];
      outcome = Outcome::TargetExists;
      err = EEXIST;
    }
  }

  std::span<const RenameStep> steps_;
  RenameSpace& space_;
  std::vector<State> state_;
  std::vector<std::uint32_t> waiter_;  // the step waiting for this step's name
  NameIndex owners_;                   // first step of each old name
  NameTable given_;                    // names the sequence has given
  std::unordered_map<std::uint32_t, std::string_view> temporary_;  // steps moved aside
  bool stopped_ = false;
};

}  // namespace

void RunRenameSequence(std::span<const RenameStep> steps, RenameSpace& space) {
  Sequence(steps, space).Run();
}

}  // namespace tlm
