/*
 * Adds two commands to the table, each a lambda that checks its words and then sets up the app's
 * file chooser or camera. A lambda returns a usage text on bad input and nothing on success; it
 * holds app by reference, so app must outlive the table's use of it.
 */
#include "hosts/headless/HeadlessMediaCommands.h"

#include <charconv>
#include <string>

#include "hosts/headless/CommandLine.h"
#include "hosts/headless/CommandTable.h"
#include "hosts/headless/HeadlessApp.h"

void RegisterMediaCommands(CommandTable& t, HeadlessApp& app) {
  t.Add("Environment", "pick", "pick PATH|none",
        "the file the user picks in the file chooser (now, or when it next opens); none cancels",
        [&app](const CommandLine& line) -> CommandTable::Error {
          if (line.size() < 2) return "usage: pick PATH|none";
          std::string path(line.rest(1));
          // A file really called none has to be given another way, such as ./none.
          app.fileChooser().Answer(path == "none" ? std::string() : path);
          return std::nullopt;
        });
  t.Add("Environment", "camera", "camera turn 0|90|180|270 [mirrored]",
        "how the camera's sensor is mounted (its picture's rotation, upside down or not)",
        [&app](const CommandLine& line) -> CommandTable::Error {
          const std::string_view usage = "usage: camera turn 0|90|180|270 [mirrored]";
          if (line.size() < 3 || line.size() > 4 || line.word(1) != "turn") return std::string(usage);
          std::string_view w = line.word(2);
          int degrees = -1;
          auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), degrees);
          // The number must fill the whole word, so 90x fails; 45 and 360 fail on the step and the
          // range.
          if (ec != std::errc() || end != w.data() + w.size() || degrees < 0 || degrees > 270 || degrees % 90 != 0) {
            return std::string(usage);
          }
          if (line.size() == 4 && line.word(3) != "mirrored") return std::string(usage);
          app.camera().SetOrientation(degrees, line.size() == 4);
          return std::nullopt;
        });
}
