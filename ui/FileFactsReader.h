// Reads the facts of listed files (their duration) on a worker thread and keeps them per file
// by size and modification time, so that the preview's checks never wait for the disk.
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

#include "mpeg/FileFacts.h"

namespace tlm {

class FileFactsReader : public QObject {
  Q_OBJECT

 public:
  explicit FileFactsReader(QObject* parent = nullptr);
  ~FileFactsReader() override;
  FileFactsReader(const FileFactsReader&) = delete;
  FileFactsReader& operator=(const FileFactsReader&) = delete;

  // Reads the named files of a folder, skipping those known with their present size and time;
  // a read still going on for an earlier start is ended first.
  void Start(const std::string& directory, std::vector<std::string> names);
  // Ends the read going on, if any.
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
  void Read(const std::string& directory, const std::vector<std::string>& names);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Known> known_;  // by full path
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> signalPending_{false};
};

}  // namespace tlm
