#include "platform/sdl/sdl_music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

namespace vellum::platform {
namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 4096;

// Where Debian and its neighbours keep a General MIDI soundfont, best first. This mixer's own
// guess ignores SDL_SOUNDFONTS, so the choice is always made here and handed over explicitly.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

std::string sdl_error() {
    const char* text = SDL_GetError();
    return text && *text ? text : "no reason given";
}

bool file_exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

struct SoundFontChoice {
    std::string paths;  // ';'-separated, as the mixer takes them; empty when none was found
    bool from_environment = false;
};

SoundFontChoice choose_soundfonts() {
    // An empty setting counts as none: handing the mixer an empty list disables its MIDI.
    const char* named = SDL_getenv("SDL_SOUNDFONTS");
    if (named && *named) return {named, true};
    for (const char* path : kSoundFonts) {
        if (file_exists(path)) return {path, false};
    }
    return {};
}

bool any_file_exists(std::string_view paths) {
    while (!paths.empty()) {
        const auto end = paths.find(';');
        const std::string_view one = paths.substr(0, end);
        if (!one.empty() && file_exists(std::filesystem::path(one))) return true;
        if (end == std::string_view::npos) break;
        paths.remove_prefix(end + 1);
    }
    return false;
}

// Only what keeps songs silent is worth a line in the log.
std::string silence_note(const SoundFontChoice& soundfonts) {
    std::vector<std::string> parts;
    if (!Mix_HasMusicDecoder("MIDI")) {
        // Without a soundfont the mixer falls back to a synthesiser that complains about its own
        // missing configuration, which would send whoever reads the log the wrong way.
        std::string why;
        if (soundfonts.paths.empty()) {
            why = "no General MIDI soundfont found (looked for";
            for (const char* path : kSoundFonts) why += std::string(" ") + path;
            why += "; SDL_SOUNDFONTS can name one)";
        } else if (!any_file_exists(soundfonts.paths)) {
            why = "no soundfont at " + soundfonts.paths +
                  (soundfonts.from_environment ? " (named by SDL_SOUNDFONTS)" : "");
        } else {
            why = "no MIDI synthesiser (FluidSynth is missing or cannot use the soundfont " +
                  soundfonts.paths + ")";
        }
        parts.push_back("MIDI songs will be silent: " + why);
    }
    if (!Mix_HasMusicDecoder("OGG")) {
        parts.push_back("Ogg Vorbis songs will be silent: the mixer has no decoder for them");
    }
    if (!Mix_HasMusicDecoder("MOD")) {
        parts.push_back("tracker-module songs will be silent: the mixer has no decoder for them");
    }
    std::string note;
    for (const auto& part : parts) note += (note.empty() ? "" : "; ") + part;
    return note;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() &&
           std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

// The mixer picks its decoder by the extension first and by the first bytes after that.
bool goes_to_midi_synthesiser(const std::filesystem::path& file,
                              std::span<const std::uint8_t> head) {
    const std::string ext = lower(file.extension().string());
    if (ext == ".mid" || ext == ".midi" || ext == ".kar") return true;
    return starts_with(head, 0, "MThd") ||
           (starts_with(head, 0, "RIFF") && starts_with(head, 8, "RMID"));
}

// Empty when the file is no MIDI file or cannot be read (the mixer then gives its own reason).
std::string midi_problem_of_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::vector<std::uint8_t> bytes(12);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (!goes_to_midi_synthesiser(file, bytes)) return {};
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return midi_file_problem(bytes);
}

std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Reads one track's events the way the synthesiser does; ticks receives the track's length.
std::string track_problem(std::span<const std::uint8_t> track, std::uint64_t& ticks) {
    std::size_t pos = 0;
    const auto read_byte = [&](std::uint8_t& byte) {
        if (pos >= track.size()) return false;
        byte = track[pos++];
        return true;
    };
    const auto read_number = [&](std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!read_byte(byte)) return false;
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) return true;
        }
        return false;  // more than four bytes: the synthesiser gives up
    };
    const auto skip = [&](std::uint64_t count) {
        if (count > track.size() - pos) return false;
        pos += static_cast<std::size_t>(count);
        return true;
    };

    const std::string cut = "cut off inside an event";
    ticks = 0;
    int running_status = 0;
    while (pos < track.size()) {
        std::uint32_t delta = 0;
        if (!read_number(delta)) return "a broken delta time";
        ticks += delta;
        std::uint8_t status = 0;
        if (!read_byte(status)) return cut;
        if (status < 0x80) {
            // A data byte repeats the previous status; the first event of a track has none.
            if (running_status == 0) return "a data byte where an event should start";
            --pos;
            status = static_cast<std::uint8_t>(running_status);
        }
        running_status = status;

        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!read_number(length) || !skip(length)) return cut;
        } else if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (!read_byte(type) || !read_number(length) || !skip(length)) return cut;
            // The synthesiser refuses the whole file over these three.
            if (type == 0x51 && length != 3) return "a tempo of the wrong size";
            if (type == 0x58 && length != 4) return "a time signature of the wrong size";
            if (type == 0x59 && length != 2) return "a key signature of the wrong size";
            if (type == 0x2F) return {};  // the end of the track; anything after it is ignored
        } else if (status >= 0xF0) {
            return "a system message that has no place in a file";
        } else {
            const int kind = status & 0xF0;
            if (!skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2)) return cut;
        }
    }
    return {};
}

}  // namespace

std::string midi_file_problem(std::span<const std::uint8_t> bytes) {
    if (!starts_with(bytes, 0, "MThd") || bytes.size() < 14) return "not a standard MIDI file";
    if (big_endian(bytes, 4, 4) != 6) return "a MIDI header of an unknown size";
    if (big_endian(bytes, 8, 2) > 2) return "an unknown kind of MIDI file";
    const std::uint32_t tracks = big_endian(bytes, 10, 2);
    if (tracks == 0) return "a MIDI file without tracks";
    // The synthesiser misreads the high byte of the track count and then looks for tens of
    // thousands of tracks.
    if (tracks > 255) return "more MIDI tracks than the synthesiser can count";
    const std::uint32_t division = big_endian(bytes, 12, 2);
    if (division & 0x8000) return "a MIDI file timed in SMPTE frames";
    if (division == 0) return "a MIDI file without a tick length";

    std::size_t pos = 14;
    std::uint64_t longest = 0;
    for (std::uint32_t t = 0; t < tracks; ++t) {
        const std::string which = "MIDI track " + std::to_string(t + 1);
        if (bytes.size() - pos < 8) return which + " is missing";
        if (!starts_with(bytes, pos, "MTrk")) return which + " does not start where it should";
        const std::uint64_t length = big_endian(bytes, pos + 4, 4);
        pos += 8;
        if (length > bytes.size() - pos) return which + " is cut off";
        std::uint64_t ticks = 0;
        const std::string problem =
            track_problem(bytes.subspan(pos, static_cast<std::size_t>(length)), ticks);
        if (!problem.empty()) return which + ": " + problem;
        longest = std::max(longest, ticks);
        pos += static_cast<std::size_t>(length);
    }
    if (longest == 0) return "a MIDI song that lasts no time";
    return {};
}

SdlMusic::~SdlMusic() {
    close();
}

bool SdlMusic::open(std::string& note) {
    if (open_) {
        note = note_;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        note = "SDL's audio does not start: " + sdl_error();
        return false;
    }
    // The soundfont is read when the mixer opens; naming it later would leave MIDI silent.
    const SoundFontChoice soundfonts = choose_soundfonts();
    Mix_SetSoundFonts(soundfonts.paths.empty() ? nullptr : soundfonts.paths.c_str());
    if (Mix_OpenAudio(kRate, AUDIO_S16LSB, kChannels, kChunkSamples) != 0) {
        note = "the mixer cannot open the audio device: " + sdl_error();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A decoder that is missing only silences its own kind of song; the note says which.
    Mix_Init(MIX_INIT_MID | MIX_INIT_OGG | MIX_INIT_MOD);
    open_ = true;
    note_ = silence_note(soundfonts);
    note = note_;
    return true;
}

void SdlMusic::close() {
    if (!open_) return;
    Mix_HaltMusic();
    free_music();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    note_.clear();
}

bool SdlMusic::load_music(const std::filesystem::path& file, std::string& error) {
    free_music();
    if (!open_) {
        error = "the audio is not open";
        return false;
    }
    if (std::string problem = midi_problem_of_file(file); !problem.empty()) {
        error = problem;
        return false;
    }
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        error = sdl_error();
        return false;
    }
    return true;
}

void SdlMusic::free_music() {
    if (!music_) return;
    Mix_FreeMusic(music_);  // halts it first when it is playing
    music_ = nullptr;
}

void SdlMusic::play_looping() {
    if (!music_) return;
    Mix_PlayMusic(music_, -1);
}

void SdlMusic::pause() {
    if (music_) Mix_PauseMusic();
}

void SdlMusic::resume() {
    if (music_) Mix_ResumeMusic();
}

void SdlMusic::set_volume(int volume) {
    if (open_) Mix_VolumeMusic(std::clamp(volume, 0, MIX_MAX_VOLUME));
}

int SdlMusic::volume() const {
    return open_ ? Mix_VolumeMusic(-1) : 0;
}

}  // namespace vellum::platform
