// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an output format offers the user: its options (one row each, from which the settings
// page, the converter's command-line options and their help are made), and the lists that
// several formats share: the one list of sample rates and the channel modes.
#include <span>
#include <string>
#include <vector>

#include "settings/store/config.h"

// Marks a text for the window's translation catalogue (lupdate reads the macro's name); the
// writers keep the text as it stands. Spelled exactly as QtCore spells it, so both agree.
// The format box's texts are in the "FormatEntries" context, the settings pages' captions
// and notes in "FormatOptions".
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace quavrel {

// One entry of a choice. Its position in the list is the stored value.
struct ChoiceEntry {
    std::string name;     // as the command line takes it: "same", "48000", "joint"
    std::string caption;  // as the settings page lists it: "Same As Original", "Joint Stereo"
    int value = 0;        // what the writer gets (Hz, kbit/s, bits); 0 for "Same As Original"
    std::string help;     // a choice offered as one flag per entry (--opus-cbr): that flag's help
};
using Choices = std::span<const ChoiceEntry>;

// The one list of sample rates, highest first.
inline constexpr int SampleRates[] = {96000, 48000, 44100, 32000, 22050, 16000, 11025, 8000};
// "Same As Original", then the rates up to 48000 (MP3, Ogg Vorbis).
Choices RatesUpTo48000();
// "Same As Original", then every rate (WAV, FLAC, APE, M4A).
Choices AllRates();
// "Same As Original", "Stereo", "Mono": the channel modes of most formats.
Choices ChannelModes();

// The value of entry `index` of a list that starts with "Same As Original" (index 0 has
// no value of its own): a hand-edited index is held inside 1..size-1.
int ValueAt(Choices list, int index);
// The value of entry `index`, held inside the list.
int ClampedValueAt(Choices list, int index);
// Channels for a ChannelModes index: the source's (0), two (1) or one (2).
int ChannelsForMode(int mode, int sourceChannels);

enum class OptionKind {
    Choice,  // one entry of a list; the stored value is its position
    Range,   // a whole number from `low` to `high`
    Flag,    // on or off
};

// How the command line offers an option.
enum class CliStyle {
    Value,         // --name VALUE: an entry's name, a number, or for a Flag nothing (on) and offName (off)
    FlagPerEntry,  // a Choice as one flag per entry: --<name>-<entry name>
    Deferred,      // a Choice whose entries depend on other settings: matched by number once all are applied
};

// The control a settings page shows for an option.
enum class PageControl { None, List, Slider, SliderWithEnds, Spin, Check };

struct FormatOption {
    const char* key = nullptr;  // the settings key, also the field's name in TConfig
    OptionKind kind = OptionKind::Choice;
    int TConfig::*number = nullptr;  // Choice and Range
    bool TConfig::*flag = nullptr;   // Flag
    Choices (*entries)(const TConfig&) = nullptr;  // Choice; may depend on other settings
    int low = 0, high = 0;                          // Range
    // A position in a list found at run time (the WMA catalogue's codecs and formats): the
    // row has no bounds of its own, and a value is judged against that list once it is built.
    bool catalogued = false;

    // The command line; no cliName: not offered there.
    const char* cliName = nullptr;
    CliStyle cli = CliStyle::Value;
    const char* valueName = nullptr;  // "HZ", "MODE"; none for a flag
    // In the help, "{|}" stands for the entries' names joined by "|", "{, }" for them joined
    // by ", ", and "{range}" for "low..high".
    const char* help = nullptr;
    const char* offName = nullptr;  // a Flag: the option that switches it off, and its help
    const char* offHelp = nullptr;

    // The format's settings page; no control: not on the generic page.
    const char* control = nullptr;  // the control's object name
    const char* caption = nullptr;
    PageControl widget = PageControl::None;
    bool rightColumn = false;
    int step = 1;                 // Spin
    const char* unit = nullptr;   // the unit shown after the value: a Spin's suffix, a List's numbers, a Slider's value (" kbit/s")
};

// For WriterClass::costlyEncoder: an encoder that always is.
inline bool AlwaysCostly(const TConfig&) { return true; }

// Entry functions for the option rows: the lists above, for any settings.
inline Choices AnyRatesUpTo48000(const TConfig&) { return RatesUpTo48000(); }
inline Choices AnyAllRates(const TConfig&) { return AllRates(); }
inline Choices AnyChannelModes(const TConfig&) { return ChannelModes(); }

// The option rows for "Samplerate:" and "Mode:" (left column, lists) that most formats share.
FormatOption RateOption(const char* key, int TConfig::*field, Choices (*entries)(const TConfig&), const char* cliName,
                        const char* control);
FormatOption ModeOption(const char* key, int TConfig::*field, const char* cliName, const char* control,
                        Choices (*entries)(const TConfig&) = AnyChannelModes, const char* help = "{|}",
                        const char* caption = QT_TRANSLATE_NOOP("FormatOptions", "Mode:"));

}  // namespace quavrel
