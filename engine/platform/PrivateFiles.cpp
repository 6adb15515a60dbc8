/*
 * Creates folders and files with owner-only modes through POSIX calls, reporting failures through
 * ec, which each method clears first.
 */
#include "engine/platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace engine {

bool PrivateFiles::MakeFolders(const std::filesystem::path& folder, std::error_code& ec) {
  ec.clear();
  if (folder.empty()) return true;
  std::vector<std::filesystem::path> missing;
  // Collects missing folders deepest first, up to the nearest existing path: with only /a there,
  // /a/b/c gives /a/b/c, then /a/b.
  for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
    std::error_code e;
    if (std::filesystem::exists(std::filesystem::symlink_status(p, e))) break;
    missing.push_back(p);
    // The root is its own parent; without this the loop would not end.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0) {
      // A path that appeared since the walk keeps its mode; the is_directory check below still
      // rejects a non-folder.
      if (errno == EEXIST) continue;
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
    // The umask may have taken bits off; a folder of ours is exactly the owner's.
    ::chmod(it->c_str(), 0700);
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

bool PrivateFiles::WriteFile(const std::filesystem::path& file, std::string_view text, std::error_code& ec) {
  ec.clear();
  // O_NOFOLLOW makes this fail when the last path component is a symbolic link, so the link's
  // target is not truncated.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  ::fchmod(fd, 0600);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ec = std::error_code(n < 0 ? errno : EIO, std::generic_category());
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some write errors surface only at close, so success waits for its result.
  if (::close(fd) != 0) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  return true;
}

void PrivateFiles::MakePrivate(const std::filesystem::path& file, std::error_code& ec) {
  ec.clear();
  if (::chmod(file.c_str(), 0600) != 0) ec = std::error_code(errno, std::generic_category());
}

}  // namespace engine
