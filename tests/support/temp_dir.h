// A fresh directory for one test, removed with everything in it when the object goes.
//
//   TempDir dir;
//   dir.put("CHECK1.DAT", bytes);
//   EXPECT_TRUE(std::filesystem::exists(dir / "GROUP1.DAT"));
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qb::test {

struct TempDir {
  TempDir();  // throws std::runtime_error when no directory can be made
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }
  // Writes the file below the directory, replacing what it held.
  void put(const std::filesystem::path& name, const std::string& bytes) const;
  // The bytes of the file below the directory; a missing file reads as empty.
  std::string get(const std::filesystem::path& name) const;

  std::string path;  // no trailing slash
};

// A fixture over a TempDir: its members can hand dir_ to the storage they build.
class TempDirTest : public ::testing::Test {
 protected:
  void put(const std::filesystem::path& name, const std::string& bytes) { dir_.put(name, bytes); }
  std::string get(const std::filesystem::path& name) { return dir_.get(name); }

  TempDir dir_;
};

}  // namespace qb::test
