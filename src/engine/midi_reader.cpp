// Placeholder until the synthesiser layer lands: every file fails to open.
#include "engine/midi_reader.h"

#include <cctype>

namespace quavrel {

class MidiRenderer {};

TMIDIReader::TMIDIReader(const std::string& path, int, bool) : path_(path), error_("MIDI rendering is not built yet") {}
TMIDIReader::TMIDIReader(const std::string& path, ForInfo) : path_(path), error_("MIDI rendering is not built yet") {}
TMIDIReader::~TMIDIReader() = default;

std::string TMIDIReader::GetFileType() const {
    const auto slash = path_.find_last_of('/');
    const auto dot = path_.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path_.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

int TMIDIReader::GetSampleFormatCode() const {
    switch (bits_) {
        case 8: return 1;
        case 16: return 2;
        case 24: return 4;
        case 32: return 8;
        default: return 0;
    }
}

bool TMIDIReader::ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
    data = nullptr;
    bytes = 0;
    return true;
}

}  // namespace quavrel
