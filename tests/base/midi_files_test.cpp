// SPDX-License-Identifier: GPL-3.0-or-later
// Which names are MIDI files: the one rule the conversion list, the command line and the
// file-manager entry share. The extension of the last component decides, in any case.
#include <gtest/gtest.h>

#include "base/midi_files.h"

namespace quavrel {
namespace {

struct NameCase {
    const char* name;  // the case's name in the test list
    const char* path;
    bool midi;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.path; }

class IsMidiFileTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsMidiFileTest, LooksAtTheLastExtensionOfTheNameOnly) {
    EXPECT_EQ(IsMidiFile(GetParam().path), GetParam().midi) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Names, IsMidiFileTest, ::testing::Values(
    NameCase{"mid", "/m/song.mid", true},
    NameCase{"mid_upper", "/m/song.MID", true},
    NameCase{"midi_mixed", "/m/a.Midi", true},
    NameCase{"midi_upper", "a.MIDI", true},
    NameCase{"kar", "/m/k.KAR", true},
    NameCase{"kar_mixed", "/x/y.Kar", true},
    NameCase{"rmi", "/m/r.rmi", true},
    NameCase{"rmid", "/m/r.RMID", true},
    NameCase{"bare_name", "song.mid", true},
    NameCase{"only_extension", "/m/.mid", true},
    NameCase{"non_ascii_name", "/m/lied \xC3\xA9.MiD", true},
    NameCase{"text", "/m/notes.txt", false},
    NameCase{"mid_then_txt", "/m/song.mid.txt", false},
    NameCase{"no_dot", "/m/songmid", false},
    NameCase{"no_extension", "noext", false},
    NameCase{"folder_slash", "/m/x.mid/", false},
    NameCase{"longer_extension", "/m/x.midi2", false},
    NameCase{"extension_prefix", "a.midx", false},
    NameCase{"shorter_extension", "a.mi", false},
    NameCase{"dot_in_folder", "/m.mid/readme", false},
    NameCase{"empty", "", false},
    NameCase{"ends_like_mid", "/m/pyramid", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel
