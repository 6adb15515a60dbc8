#pragma once
#include <functional>
#include <string>

namespace engine {

// The system's dialog for opening a file.
class IFileChooser {
 public:
  // The chosen file's path; empty when the user chose nothing.
  using Chosen = std::function<void(const std::string& path)>;

  virtual ~IFileChooser() = default;
  // Opens the dialog with a title, offering files of type `mime` from `folder` first; the answer
  // comes later on the main thread, never from inside this call.
  virtual void Open(const std::string& title, const std::string& mime, const std::string& folder, Chosen onChosen) = 0;
};

}  // namespace engine
