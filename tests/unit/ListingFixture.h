// A test folder with the listing of it, for the listing's tests and the directory box's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/DirectoryListing.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace tlm::test {

class ListingTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name) const { dir_.Write(name, std::string("x")); }
  void MakeDir(const std::string& name) const { std::filesystem::create_directory(dir_ / name); }

  // A listing of dir_ with the mask, read.
  DirectoryListing Listing(const std::string& mask) const {
    DirectoryListing listing(Canonical(), mask);
    listing.Refresh();
    return listing;
  }
  std::string Canonical() const { return std::filesystem::canonical(dir_.Path()).string(); }

  TempDir dir_;
  // The listing never moves the process.
  const std::string startDirectory_ = CurrentDirectory();
};

}  // namespace tlm::test
