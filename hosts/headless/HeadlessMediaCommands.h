#pragma once

class CommandTable;
class HeadlessApp;

// The Environment commands of the phone's media: `pick PATH|none` (what the user picks in the
// file chooser) and `camera turn DEGREES [mirrored]` (how the test camera's sensor is mounted).
void RegisterMediaCommands(CommandTable& table, HeadlessApp& app);
