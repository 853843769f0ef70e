#pragma once
// A fresh directory for one test, removed afterwards. ScopedCwd also makes it the current
// directory, so "g_debug.txt" and other files in the current directory stay the test's own.

#include <filesystem>
#include <set>
#include <string>

namespace vellum::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

class ScopedCwd {
  public:
    explicit ScopedCwd(const std::filesystem::path& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

  private:
    std::filesystem::path previous_;
};

// The whole file, or empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// The names directly inside a directory.
std::set<std::string> names_in(const std::filesystem::path& dir);

}  // namespace vellum::test
