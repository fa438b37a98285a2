// The worker that reads the listed files' facts, and its cache.
#include "ui/FileFactsReader.h"

#include <sys/stat.h>

#include "formats/mpeg/MPEGaudio.h"
#include "platform/FileSystem.h"

namespace tlm {

FileFactsReader::FileFactsReader(QObject* parent) : QObject(parent) {}

FileFactsReader::~FileFactsReader() { Stop(); }

// The worker checks stop_ between files, so the flag is cleared only after the join. Resetting
// startedRead_ lets ReadListing start the same listing read again.
void FileFactsReader::Stop() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  stop_ = false;
  startedRead_.reset();
}

void FileFactsReader::ReadListing(const DirectoryListing& listing) {
  if (startedRead_ == listing.ReadCount()) return;
  Stop();
  startedRead_ = listing.ReadCount();
  // The init-captures copy the directory and the names, so the worker never touches the listing
  // while the window changes it.
  worker_ = std::thread([this, directory = listing.Directory(), names = listing.Names()] {
    ReadFiles(directory, names);
  });
}

std::optional<FileFacts> FileFactsReader::Find(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = known_.find(path);
  if (found == known_.end()) return std::nullopt;
  return found->second.Facts;
}

void FileFactsReader::ReadFiles(const std::string& directory,
                                const std::vector<std::string>& names) {
  TMPEGaudio audio;
  for (const std::string& name : names) {
    // Checked before each file, so Stop waits at most for the file being read.
    if (stop_) return;
    const std::string path = JoinPath(directory, name);
    struct stat info {};
    // A file that vanished or cannot be stat'ed is skipped and keeps no entry.
    if (::stat(path.c_str(), &info) != 0) continue;
    const std::int64_t size = info.st_size;
    const std::int64_t modified =
        std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    {
      const std::lock_guard lock(mutex_);
      const auto found = known_.find(path);
      if (found != known_.end() && found->second.Size == size &&
          found->second.ModifiedNs == modified)
        continue;
    }
    // The file is read without the lock held, so Find on the window's thread never waits for the
    // disk.
    Known known{size, modified, ReadFileFacts(audio, path)};
    {
      const std::lock_guard lock(mutex_);
      known_[path] = std::move(known);
    }
    // One queued call for however many results arrive before the window takes them.
    if (!signalPending_.exchange(true))
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The call runs on this object's thread. The flag is cleared before emitting, so a
            // result stored after this point queues one more call.
            signalPending_ = false;
            emit FactsArrived();
          },
          Qt::QueuedConnection);
  }
}

}  // namespace tlm
