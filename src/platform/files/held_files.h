// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files this process created and keeps open, known by the name they were created under.
// Anyone who can write their folder can swap that name meanwhile (for a link to a file
// elsewhere, or for another file), so whoever opens a held file by its name to write it
// opens the held descriptor instead (/proc/self/fd/N): that is always the very file that
// was created, wherever the name points now.
#include <string>

namespace quavrel {

// Registers `path` as the name of the open descriptor `fd` for as long as it lives.
class HeldFile {
public:
    HeldFile(std::string path, int fd);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    std::string path_;
};

// The name to open to write `path`: the held descriptor's when `path` is a held file,
// else `path` itself.
std::string PathToWrite(const std::string& path);

}  // namespace quavrel
