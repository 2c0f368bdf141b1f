// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a .deb holds, as dpkg-deb -c lists it.
#include <set>
#include <string>

namespace quavrel::test {

// The paths of the files and links of `deb` ("./usr/bin/quavrel"), folders left out.
std::set<std::string> PackageFiles(const std::string& deb);

}  // namespace quavrel::test
