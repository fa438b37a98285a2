// Renames files of one folder among themselves: chains, swaps and cycles included, never
// replacing a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Outcome.h"

namespace tlm {

struct RenameStep {
  std::string_view From;  // the name the file bears now
  std::string_view To;
};

// Where the renames of a sequence happen: the real folder, or a simulation of it.
class RenameSpace {
 public:
  virtual ~RenameSpace() = default;
  // Renames without ever replacing a file; 0 or the errno.
  virtual int Rename(std::size_t step, std::string_view from, std::string_view to) = 0;
  // A free name for the step's file to pass through, recorded where a crash leaves it findable
  // before it is used, and kept by the space while it lives; nullopt when it cannot be recorded.
  virtual std::optional<std::string_view> TemporaryName(std::size_t step) = 0;
  // The step's final result, once per step (err is the errno of a failed rename, else 0).
  virtual void Finished(std::size_t step, Outcome outcome, int err) = 0;
  // Asked before each step that no open cycle waits for; once true, every step not yet done
  // finishes as Stopped where it is.
  virtual bool StopRequested() { return false; }
};

// Runs the steps in order. A step whose target is the current name of another step that has yet
// to move waits for it; a cycle of such steps is opened by moving one file to a temporary name.
// A target that differs from the name only in letter case and is reported taken (a file system
// that ignores case) is reached through a temporary name; when the name is still taken then,
// the file goes back and the step fails as TargetExists. A step naming the same file as an
// earlier one finds it gone (FileVanished); a target given or claimed by an earlier step is
// NameTaken. A stop ends the sequence between two steps, never inside a cycle.
void RunRenameSequence(std::span<const RenameStep> steps, RenameSpace& space);

// The first of ".tallowmere-" + role + "PID-INDEX-N.tmp" (N from 0 to 99) that `taken` does not
// report, for the file of entry INDEX to pass through; nullopt when all are taken. A short name
// is 8.3-sized, "TLM" (the run) or "TLU" (undo) and five digits, ".TMP", for FAT-like folders.
std::optional<std::string> FreeTemporaryName(std::string_view role, std::int32_t index,
                                             const std::function<bool(const std::string&)>& taken,
                                             bool shortName = false);

// Whether two names differ, but only in the case of ASCII letters.
bool DiffersOnlyInCase(std::string_view a, std::string_view b);

}  // namespace tlm
