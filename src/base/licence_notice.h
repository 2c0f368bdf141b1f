// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The licence every program states with --version (and the About box with its own words).

namespace quavrel {

inline constexpr char LicenceNotice[] =
    "Copyright (C) 2026-2027 Tarnwick\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace quavrel
