// SPDX-License-Identifier: GPL-3.0-or-later
// The names stems get for what a channel plays: General MIDI Level 1's instrument names, and
// drum kits numbered as the manifest's `program` numbers them.
#include <gtest/gtest.h>

#include "engine/stems/gm_names.h"

namespace quavrel::test {
namespace {

TEST(GmNames, FollowTheGeneralMidiListAndTheProgramNumbers) {
    struct Row {
        int program;
        bool drums;
        const char* name;
    };
    const Row rows[] = {
        {0, false, "Acoustic Grand Piano"}, {7, false, "Clavi"},      {127, false, "Gunshot"},
        {0, true, "Standard Kit"},          {25, true, "TR-808 Kit"}, {57, true, "Drum Kit 57"},
        {127, true, "Drum Kit 127"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.drums ? GmDrumKitName(r.program) : std::string(GmInstrumentName(r.program)), r.name)
            << r.program << (r.drums ? " (drums)" : "");
}

}  // namespace
}  // namespace quavrel::test
