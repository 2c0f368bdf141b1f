// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The product's name. The maker's addresses (web site, support mail) follow the build
// setting of the maker's site: app/update/maker_site.h.
namespace quavrel {

inline constexpr const char* ProductName = "Quavrel";

}  // namespace quavrel
