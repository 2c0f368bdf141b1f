// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// General MIDI names: the 128 instruments, their 16 families, and the standard drum kits.
// Stems are named and described with them, whatever the SoundFont calls its presets.
#include <string>

namespace quavrel {

// "Acoustic Grand Piano" for program 0 .. "Gunshot" for 127 (clamped).
const char* GmInstrumentName(int program);
// "Piano", "Chromatic Percussion", ... "Sound Effects": the family of a program (8 per family).
const char* GmFamilyName(int program);
// The family name of a drum stem.
inline constexpr const char* DrumsFamily = "Drums";
// The family of the stem that carries the shared reverb and chorus.
inline constexpr const char* EffectsFamily = "Effects";
// "Standard Kit", "Room Kit", ... for the GS kit numbers; "Drum Kit N" for others (N the
// 0-based program number, as the manifest's `program` gives it).
std::string GmDrumKitName(int program);

}  // namespace quavrel
