// The "Clean track list" option of the window: the titles without the track numbers and
// durations a pasted list carries, and a warning on each preview line whose file does not last
// as long as its line says.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/DirectoryListing.h"
#include "core/DurationCheck.h"
#include "core/RenamePlan.h"
#include "ui/FileFactsReader.h"

namespace tlm {

class TrackListCheck : public QObject {
  Q_OBJECT

 public:
  // The reader is the window's and outlives this check.
  explicit TrackListCheck(const FileFactsReader& reader, QObject* parent = nullptr);

  // Off: the lines pair as they are and nothing is compared.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }

  // Cleans the lines when on; gives the duration each one carried (nothing when off).
  std::vector<std::optional<std::int32_t>> Clean(std::vector<std::string>& lines) const;
  // Compares each plan entry with its line's duration, as far as the files' durations are known.
  void Check(const RenamePlan& plan, std::vector<std::optional<std::int32_t>> listed,
             const DirectoryListing& listing);
  // On, with a line that carries a duration: the listing's files must be read.
  bool WantsFacts() const;
  // Compares again with what is known now; true when a warning came or went.
  bool Recheck(const RenamePlan& plan);

  // The warning of a plan entry, or nothing.
  const std::optional<DurationMismatch>& Warning(std::size_t entry) const;
  std::int32_t WarningCount() const { return warningCount_; }

 private:
  const FileFactsReader& reader_;
  bool enabled_ = false;
  std::vector<std::optional<std::int32_t>> listed_;
  std::vector<std::optional<DurationMismatch>> warnings_;
  std::int32_t warningCount_ = 0;
  std::string directory_;
};

}  // namespace tlm
