#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/IFileChooser.h"

// The desktop's file chooser: the program doda-file-chooser (GTK's native chooser, the desktop
// portal where one runs), run as a process of its own, whose answer is read on a thread and
// handed to the main thread through `post`. Without that program it says so and picks the
// newest file of the folder (searched with its subfolders) whose name ends in the type's
// extension (".mp4" for video/mp4).
class ProcessFileChooser : public engine::IFileChooser {
 public:
  using Post = std::function<void(std::function<void()>)>;

  // program: the chooser program's path; empty: found beside this executable.
  ProcessFileChooser(Post post, std::filesystem::path program = {});
  // Waits for a chooser still open (its answer is dropped).
  ~ProcessFileChooser() override;

  void Open(const std::string& title, const std::string& mime, const std::string& folder, Chosen onChosen) override;

  // The chooser program found from `executable`: its folder, ../lib/doda/ (an installed tree)
  // or ../doda-file-chooser/ (a build tree); empty when there is none.
  static std::filesystem::path FindProgram(const std::filesystem::path& executable);
  // The newest regular file under folder whose name ends in extension; empty when none.
  static std::string Newest(const std::filesystem::path& folder, const std::string& extension);

 private:
  Post post_;
  std::filesystem::path program_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};
