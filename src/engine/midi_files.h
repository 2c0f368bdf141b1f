#pragma once
// Which paths the program treats as MIDI files: decided by the name alone.
#include <string>

namespace quavrel {

// True when the extension of the last path component, lower-cased, is one of
// ".mid", ".midi", ".kar", ".rmi" or ".rmid".
bool IsMidiFile(const std::string& path);

}  // namespace quavrel
