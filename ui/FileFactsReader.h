// Reads the facts of listed files (their duration and ID3v2 title) on a worker thread and keeps
// them per file by size and modification time, so that the preview's checks never wait for the
// disk.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/DirectoryListing.h"
#include "session/FileFacts.h"

namespace tlm {

class FileFactsReader : public QObject {
  Q_OBJECT

 public:
  explicit FileFactsReader(QObject* parent = nullptr);
  ~FileFactsReader() override;
  FileFactsReader(const FileFactsReader&) = delete;
  FileFactsReader& operator=(const FileFactsReader&) = delete;

  // Reads the listing's files, skipping those known with their present size and time; does
  // nothing when this read of the listing was started already. A read still going on for an
  // earlier read of the listing is ended first. Every change of the names is a new read.
  void ReadListing(const DirectoryListing& listing);
  // Ends the read going on, if any; the next ReadListing starts afresh.
  void Stop();
  // What is known of a file, by its full path.
  std::optional<FileFacts> Find(const std::string& path) const;

 signals:
  // New facts are known; several results arrive as one signal.
  void FactsArrived();

 private:
  struct Known {
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    FileFacts Facts;
  };
  void ReadFiles(const std::string& directory, const std::vector<std::string>& names);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Known> known_;  // by full path
  std::thread worker_;
  std::optional<std::uint64_t> startedRead_;  // the listing read that the worker was given
  std::atomic<bool> stop_{false};
  std::atomic<bool> signalPending_{false};
};

}  // namespace tlm
