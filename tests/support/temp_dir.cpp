/*
 * Makes a uniquely named directory, reads and writes whole files in it as raw bytes, and deletes
 * the tree on destruction.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace qb::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillbay-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  path = pattern;
}

TempDir::~TempDir() {
  // The error code overload reports failure without throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void TempDir::put(const std::filesystem::path& name, const std::string& bytes) const {
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string TempDir::get(const std::filesystem::path& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qb::test
