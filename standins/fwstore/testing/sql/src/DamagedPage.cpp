#include "fwstore/testing/DamagedPage.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// The page size of every store this build makes.
constexpr std::size_t PageSize = 4096;
// A file of fewer pages has no leaf that only a whole walk of a table or
// index, or a structural check, reads.
constexpr std::size_t FewestPages = 40;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

std::string ZeroPage(const std::string& path, std::size_t pageNumber) {
  std::string bytes = FileBytes(path);
  if (pageNumber < 1 || pageNumber > bytes.size() / PageSize)
    throw std::runtime_error(path + " has no page " + std::to_string(pageNumber));
  bytes.replace((pageNumber - 1) * PageSize, PageSize, std::string(PageSize, '\0'));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
  return bytes;
}

std::string ZeroMiddlePage(const std::string& path) {
  const std::size_t pages = FileBytes(path).size() / PageSize;
  if (pages < FewestPages)
    throw std::runtime_error(path + " has " + std::to_string(pages) +
                             " pages, too few for one in the middle that nothing passes");
  return ZeroPage(path, pages / 2 + 1);
}
