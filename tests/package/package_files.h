// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a .deb holds, as dpkg-deb -c lists it.
#include <set>
#include <string>

namespace quavrel::test {

// The paths of the files and links of `deb` ("./usr/bin/quavrel"), folders left out.
std::set<std::string> PackageFiles(const std::string& deb);

// What a throwaway root (a fresh dpkg database in `root`) holds outside var/lib/dpkg, after
// `dpkg -i deb` and after `dpkg --purge`: the files and links, as "./usr/bin/quavrel". Its
// dependencies are the host's business (--force-depends); dpkg's own messages go to `log`.
struct InstallAndPurge {
    std::set<std::string> installed;
    std::set<std::string> leftAfterPurge;
};
InstallAndPurge InstallThenPurge(const std::string& deb, const std::string& root, std::string* log);

}  // namespace quavrel::test
