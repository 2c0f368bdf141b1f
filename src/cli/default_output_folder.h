// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter makes the default output folder as the window's unattended run does.
#include "engine/default_output_folder.h"

namespace quavrel::cli {

using quavrel::FolderMade;
using quavrel::MakeDefaultOutputFolder;

}  // namespace quavrel::cli
