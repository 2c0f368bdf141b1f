// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's names as Qt knows them: the settings folder, the version, the desktop entry.
// Shared by main() and the tests so that both run the program as it is set up.
namespace quavrel {

// No application display name is set: Qt would append it to every window caption
// ("Warning — Quavrel"), and the captions are the program's own texts.
void SetApplicationIdentity();

}  // namespace quavrel
