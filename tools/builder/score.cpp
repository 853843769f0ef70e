/*
 * Compiles a text score into a format 1 MIDI file. All lines are read first: they set the tempo,
 * declare tracks and append music words to them. Then each track is played on paper, its words
 * becoming timed events while length, octave and velocity carry over from word to word. Only when
 * every track has been played is the song's end known, and the events are then sorted and written
 * as chunks that all end there. Errors are thrown with the file name and the line of the offending
 * word.
 */
#include "builder/score.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "builder/build_error.h"

namespace vellum::builder {
namespace {

// Divides evenly for every length the score allows: the shortest, a 32nd triplet, is 40 ticks and
// a dotted 32nd is 90, so no rounding drift builds up between tracks.
constexpr int kTicksPerQuarter = 480;
// Channels count from 0 here, so this is the one General MIDI calls channel 10, kept for
// percussion.
constexpr int kDrumChannel = 9;
// Far beyond any song, and well inside what a MIDI delta time can carry.
constexpr std::int64_t kMaxTicks = 0x0FFFFFFF / 2;
// Counts notes as sounded, over all tracks: each chord note and each pass of a repeat adds to it,
// which keeps nested repeats from swelling the file without bound.
constexpr std::size_t kMaxNotes = 200000;

// One token of music with the line it came from, kept because errors are often found only while
// playing.
struct Word {
    std::string text;
    int line = 0;
};

struct Event {
    std::int64_t time = 0;
    int order = 0;  // at one time: set-up first, then note ends, then note starts
    // The finished message without its delta time, which track_chunk adds after sorting.
    std::string bytes;
};

struct Track {
    std::string name;
    int line = 0;
    int channel = 0;
    int program = 0;  // 0..127, or -1 for the percussion channel
    int volume = 100;
    int velocity = 90;
    int octave = 4;
    // The words of all of the track's lines in file order, so a chord or a repeat may run over
    // several lines.
    std::vector<Word> music;
};

struct Drum {
    std::string_view name;
    int note;
};

// Note numbers from the General MIDI percussion map.
constexpr std::array<Drum, 11> kDrums{{{"kick", 36},
                                       {"rim", 37},
                                       {"snare", 38},
                                       {"clap", 39},
                                       {"lowtom", 41},
                                       {"hat", 42},
                                       {"tom", 45},
                                       {"openhat", 46},
                                       {"crash", 49},
                                       {"hitom", 50},
                                       {"ride", 51}}};

// Holds the state of one score. Tracks, note count and tempo pile up in the members, so an object
// serves for a single compile.
class Compiler {
  public:
    explicit Compiler(const std::string& file) : file_(file) {}

    std::string compile(std::string_view text) {
        read_lines(text);
        std::int64_t song_end = 0;
        std::vector<std::vector<Event>> track_events;
        // Playing is separate from writing because each chunk needs song_end, the latest end among
        // all tracks.
        for (Track& track : tracks_) {
            std::vector<Event> events;
            const std::int64_t end = play(track, events);
            song_end = std::max(song_end, end);
            track_events.push_back(std::move(events));
        }
        if (notes_ == 0) throw error_at(file_, 0, "the score has no notes");

        std::string out = "MThd";
        append_be(out, 6, 4);
        append_be(out, 1, 2);  // format 1: tracks play together
        // One more than the declared tracks, for the conductor track that carries tempo and metre.
        append_be(out, static_cast<std::uint32_t>(tracks_.size() + 1), 2);
        append_be(out, kTicksPerQuarter, 2);

        std::vector<Event> conductor;
        // Microseconds per quarter note, sent as three bytes: 120 beats give 500000, or 07 A1 20.
        // The slowest tempo, 20, gives 3000000, which still fits 24 bits.
        const std::uint32_t micros = static_cast<std::uint32_t>(60000000 / tempo_);
        conductor.push_back(
            {0, -1,
             meta(0x51, {static_cast<char>(micros >> 16), static_cast<char>(micros >> 8),
                         static_cast<char>(micros)})});
        // 4/4 time: the denominator is stored as a power of two, so 2 means 4.
        conductor.push_back({0, -1, meta(0x58, {4, 2, 24, 8})});
        out += track_chunk(conductor, song_end);
        for (auto& events : track_events) out += track_chunk(events, song_end);
        return out;
    }

  private:
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw error_at(file_, line, message);
    }

    static void append_be(std::string& out, std::uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    // Seven bits a byte, highest group first, with the top bit set on all but the last. 480 is 3 *
    // 128 + 96 and becomes 83 60; zero still yields one byte.
    static std::string variable_length(std::uint32_t value) {
        std::string out(1, static_cast<char>(value & 0x7F));
        while ((value >>= 7) != 0)
            out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
        return out;
    }

    static std::string meta(int type, const std::string& data) {
        std::string out{static_cast<char>(0xFF), static_cast<char>(type)};
        out += variable_length(static_cast<std::uint32_t>(data.size()));
        return out + data;
    }

    // Sorts the events in place, then writes each with its distance from the one before. The sort
    // is stable, so events equal in time and order, such as the notes of a chord, stay as they
    // were added. Note ends precede starts at the same tick; otherwise repeating a pitch would cut
    // off the new note at once. The end must not be earlier than the last event, which holds
    // because song_end is the maximum over all tracks.
    static std::string track_chunk(std::vector<Event>& events, std::int64_t end) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.time != b.time ? a.time < b.time : a.order < b.order;
        });
        std::string body;
        std::int64_t now = 0;
        for (const Event& e : events) {
            body += variable_length(static_cast<std::uint32_t>(e.time - now));
            body += e.bytes;
            now = e.time;
        }
        body += variable_length(static_cast<std::uint32_t>(end - now));
        body += meta(0x2F, "");
        std::string out = "MTrk";
        append_be(out, static_cast<std::uint32_t>(body.size()), 4);
        return out + body;
    }

    // ---- reading the lines ----

    static bool is_name(std::string_view s) {
        if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) {
            return false;
        }
        return std::all_of(s.begin(), s.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    }

    // Brackets split words without needing spaces. "[" stands alone, while "]" begins a new word
    // that gathers what follows, so "[c e]:2" gives "[", "c", "e" and "]:2", keeping the chord's
    // length with its bracket.
    static std::vector<std::string> split_words(std::string_view s) {
        std::vector<std::string> words;
        std::string current;
        auto flush = [&] {
            if (!current.empty()) words.push_back(current);
            current.clear();
        };
        for (char c : s) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                flush();
            } else if (c == '[') {
                flush();
                words.emplace_back("[");
            } else if (c == ']') {
                flush();
                current = "]";
            } else {
                current += c;
            }
        }
        flush();
        return words;
    }

    // The whole text must be a number: "12x" and an empty text give nothing.
    std::optional<int> number(std::string_view s) const {
        int value = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return value;
    }

    int number_in(std::string_view s, int low, int high, int line, const std::string& what) const {
        const auto value = number(s);
        if (!value || *value < low || *value > high) {
            fail(line, what + " must be a number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not '" + std::string(s) + "'");
        }
        return *value;
    }

    // The pointer leads into tracks_ and is invalid once another track is added, so use it at once
    // and do not keep it.
    Track* find_track(std::string_view name) {
        for (Track& t : tracks_) {
            if (t.name == name) return &t;
        }
        return nullptr;
    }

    void read_lines(std::string_view text) {
        int line_number = 0;
        std::size_t start = 0;
        // With <= the text after the last newline is read too; if that is empty, read_line ignores
        // it.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++line_number;
            read_line(text.substr(start, end - start), line_number);
            start = end + 1;
        }
    }

    void read_line(std::string_view line, int n) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A '#' starts a comment only at the start of a line or after white space, because
            // "c#5" uses it as a sharp.
            if (line[i] == '#' &&
                (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line = line.substr(0, i);
                break;
            }
        }
        const auto words = split_words(line);
        if (words.empty()) return;
        if (words[0] == "tempo") {
            if (words.size() != 2) fail(n, "expected 'tempo BEATS_A_MINUTE'");
            if (tempo_seen_) fail(n, "the tempo is given twice");
            // The file has a single tempo event at time 0, so a tempo can only hold for the whole
            // song.
            if (any_music_) fail(n, "the tempo goes before the music");
            tempo_ = number_in(words[1], 20, 400, n, "the tempo");
            tempo_seen_ = true;
            return;
        }
        if (words[0] == "track") {
            read_track(words, n);
            return;
        }
        // The first colon ends the track name; later ones belong to lengths, as in "lead: c:8 d".
        const std::size_t colon = line.find(':');
        const std::string_view head =
            colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
        const auto head_words = split_words(head);
        if (head_words.size() != 1 || !is_name(head_words[0])) {
            fail(n, "expected 'tempo ...', 'track ...' or 'TRACK: music'");
        }
        Track* track = find_track(head_words[0]);
        if (!track) fail(n, "no track named '" + head_words[0] + "' (declare it with 'track')");
        for (auto& word : split_words(line.substr(colon + 1))) {
            track->music.push_back({std::move(word), n});
        }
        any_music_ = true;
    }

    void read_track(const std::vector<std::string>& words, int n) {
        if (words.size() < 3) fail(n, "expected 'track NAME PROGRAM' or 'track NAME drums'");
        // These two words are tested before track names in read_line, so a track called by one of
        // them could not be addressed reliably.
        if (!is_name(words[1]) || words[1] == "tempo" || words[1] == "track") {
            fail(n, "'" + words[1] + "' cannot name a track");
        }
        if (find_track(words[1])) fail(n, "the track '" + words[1] + "' is declared twice");
        Track track;
        track.name = words[1];
        track.line = n;
        // Percussion tracks share one channel and do not count toward the limit of 15.
        if (words[2] == "drums") {
            track.program = -1;
            track.channel = kDrumChannel;
        } else {
            track.program = number_in(words[2], 1, 128, n, "the program") - 1;
            if (melodic_tracks_ == 15) fail(n, "a score has at most 15 tracks besides drums");
            // Steps over the drum channel: the ninth melodic track gets channel 8, the tenth gets
            // 10 and the fifteenth gets 15.
            track.channel = melodic_tracks_ < kDrumChannel ? melodic_tracks_ : melodic_tracks_ + 1;
            ++melodic_tracks_;
        }
        // Settings come in pairs of key and value; if a key is repeated, the last value wins.
        for (std::size_t i = 3; i < words.size(); i += 2) {
            if (i + 1 >= words.size()) fail(n, "'" + words[i] + "' needs a value");
            const std::string& key = words[i];
            const std::string& value = words[i + 1];
            if (key == "volume") {
                track.volume = number_in(value, 0, 127, n, "the volume");
            } else if (key == "velocity") {
                track.velocity = number_in(value, 1, 127, n, "the velocity");
            } else if (key == "octave") {
                track.octave = number_in(value, 0, 9, n, "the octave");
            } else {
                fail(n, "unknown track setting '" + key + "' (volume, velocity or octave)");
            }
        }
        tracks_.push_back(std::move(track));
    }

    // ---- playing a track ----

    struct Player {
        // The running state while one track is played. Length, octave and velocity stay in force
        // until a word changes them. The references tie it to the call of play that made it.
        Track& track;
        std::vector<Event>& events;
        std::int64_t now = 0;
        std::int64_t length = kTicksPerQuarter;
        int octave;
        int velocity;
    };

    // "4", "8.", "16t" into ticks.
    std::int64_t parse_length(std::string_view s, int line) const {
        // At most one suffix is taken off, so "8.t" is refused. A quarter is 480 ticks, "8." is
        // 240 + 120 = 360 and "16t" is 120 * 2 / 3 = 80.
        std::string_view digits = s;
        bool dotted = false;
        bool triplet = false;
        if (!digits.empty() && digits.back() == '.') {
            dotted = true;
            digits.remove_suffix(1);
        } else if (!digits.empty() && digits.back() == 't') {
            triplet = true;
            digits.remove_suffix(1);
        }
        const auto value = number(digits);
        static constexpr std::array<int, 6> kValues{1, 2, 4, 8, 16, 32};
        if (!value || std::find(kValues.begin(), kValues.end(), *value) == kValues.end()) {
            fail(line, "'" + std::string(s) +
                           "' is not a length (1, 2, 4, 8, 16 or 32, with "
                           "'.' or 't')");
        }
        std::int64_t ticks = kTicksPerQuarter * 4 / *value;
        if (dotted) ticks += ticks / 2;
        if (triplet) ticks = ticks * 2 / 3;
        return ticks;
    }

    // A pitch word without its length: "c#5", "bb", "n60", "kick". Updates the octave.
    int parse_pitch(std::string_view s, Player& p, int line) const {
        // Drum names go first, since "clap" and "crash" begin with a note letter and would be
        // refused as notes.
        for (const Drum& drum : kDrums) {
            if (s == drum.name) return drum.note;
        }
        // An absolute number leaves the running octave alone.
        if (s.size() > 1 && s[0] == 'n') {
            return number_in(s.substr(1), 0, 127, line, "a note number");
        }
        static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7};  // a..g
        if (s.empty() || s[0] < 'a' || s[0] > 'g')
            fail(line, "unknown note '" + std::string(s) + "'");
        // Semitones above c in the same octave, looked up by letter, as the table starts at a.
        int pitch = kSemitones[static_cast<std::size_t>(s[0] - 'a')];
        std::size_t i = 1;
        // Only the second character can be an accidental, so "bb" is b flat and a lone "b" is the
        // note b.
        if (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
            pitch += s[i] == '#' ? 1 : -1;
            ++i;
        }
        if (i < s.size()) {
            if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
                fail(line, "unknown note '" + std::string(s) + "'");
            }
            // The octave also holds for the following notes: after "c5", a plain "e" is e5.
            p.octave = s[i] - '0';
        }
        // c4 is 12 * 5 + 0 = 60 and cb4 is 59. The top of the range is g9 at 127; g#9 is refused.
        const int note = 12 * (p.octave + 1) + pitch;
        if (note < 0 || note > 127) {
            fail(line, "the note '" + std::string(s) + "' is outside the MIDI range");
        }
        return note;
    }

    // Splits "c5:8." into the pitch and the length, the length applied as the new default.
    std::string_view take_length(std::string_view word, Player& p, int line) const {
        // The result is a view into the given word, which must outlive it. Without a colon the
        // length in force stays.
        const std::size_t colon = word.find(':');
        if (colon == std::string_view::npos) return word;
        p.length = parse_length(word.substr(colon + 1), line);
        return word.substr(0, colon);
    }

    // Starts all the given notes at the current time and ends them one length later, then moves
    // the clock once, so a chord takes as long as a single note. The limit is tested before any
    // event is added.
    void sound(Player& p, const std::vector<int>& notes, int line) {
        notes_ += notes.size();
        if (notes_ > kMaxNotes) fail(line, "the score is too long");
        const int channel = p.track.channel;
        for (int note : notes) {
            p.events.push_back({p.now,
                                2,
                                {static_cast<char>(0x90 | channel), static_cast<char>(note),
                                 static_cast<char>(p.velocity)}});
            p.events.push_back({p.now + p.length,
                                1,
                                {static_cast<char>(0x80 | channel), static_cast<char>(note),
                                 static_cast<char>(64)}});
        }
        advance(p, line);
    }

    // Notes and rests both move time through here, so the limit bounds every event time and keeps
    // the later casts to 32 bits exact.
    void advance(Player& p, int line) const {
        p.now += p.length;
        if (p.now > kMaxTicks) fail(line, "the score is too long");
    }

    struct Repeat {
        // The index of the "|:" word itself; passes counts the pass now being played, from 1.
        std::size_t start;
        int line;
        int passes;
    };

    // Returns the time at which the track's music ends.
    std::int64_t play(Track& track, std::vector<Event>& events) {
        // Walks the music words with an index rather than an iterator, because repeats jump back
        // and chords jump ahead. Repeated music is written out in full as events.
        Player p{track, events, 0, kTicksPerQuarter, track.octave, track.velocity};
        const int channel = track.channel;
        // Percussion tracks have -1 here and get no program change.
        if (track.program >= 0) {
            events.push_back(
                {0, 0, {static_cast<char>(0xC0 | channel), static_cast<char>(track.program)}});
        }
        events.push_back({0,
                          0,
                          {static_cast<char>(0xB0 | channel), static_cast<char>(7),
                           static_cast<char>(track.volume)}});
        events.insert(events.begin(), {0, -1, meta(0x03, track.name)});

        std::vector<Repeat> repeats;
        const auto& music = track.music;
        for (std::size_t i = 0; i < music.size(); ++i) {
            const std::string& w = music[i].text;
            const int line = music[i].line;
            // Bar lines are for the reader only; bar lengths are not checked.
            if (w == "|") continue;
            if (w == "|:") {
                if (repeats.size() == 16) fail(line, "repeats nest at most 16 deep");
                repeats.push_back({i, line, 1});
                continue;
            }
            if (w.rfind(":|", 0) == 0) {
                if (repeats.empty()) fail(line, "':|' without a '|:' before it");
                const int times =
                    w.size() == 2 ? 2 : number_in(w.substr(2), 1, 99, line, "the repeat count");
                Repeat& r = repeats.back();
                // With ":|3" the first two arrivals jump back and the third drops the repeat and
                // goes on; ":|1" plays the passage once. The loop's ++i then steps past the "|:",
                // so it is not pushed again. Length, octave and velocity are not reset, so a later
                // pass starts with whatever the previous one left.
                if (r.passes < times) {
                    ++r.passes;
                    i = r.start;
                } else {
                    repeats.pop_back();
                }
                continue;
            }
            if (w == "[") {
                std::vector<int> notes;
                std::size_t j = i + 1;
                // Looking at text[0] is valid because split_words yields no empty words.
                for (; j < music.size() && music[j].text[0] != ']'; ++j) {
                    if (music[j].text.find(':') != std::string::npos) {
                        fail(music[j].line, "a chord's length goes after its ']'");
                    }
                    notes.push_back(parse_pitch(music[j].text, p, music[j].line));
                }
                if (j == music.size()) fail(line, "a chord without its ']'");
                const std::string& close = music[j].text;
                // The length after the bracket is set before the chord sounds, so it applies to
                // this chord and to what follows. A bare "]" uses the length in force.
                if (close.size() > 1) {
                    if (close[1] != ':') fail(music[j].line, "unexpected '" + close + "'");
                    p.length = parse_length(std::string_view(close).substr(2), music[j].line);
                }
                if (notes.empty()) fail(line, "an empty chord");
                sound(p, notes, line);
                // Continue after the closing word, whose length has been used already.
                i = j;
                continue;
            }
            if (w[0] == ']') fail(line, "']' without a '[' before it");
            if (w[0] == 'v' && w.size() > 1 && std::isdigit(static_cast<unsigned char>(w[1]))) {
                p.velocity = number_in(std::string_view(w).substr(1), 1, 127, line, "a velocity");
                continue;
            }
            // The length comes off before the rest is recognised, so "r:2" also sets the length of
            // the notes after it.
            const std::string_view pitch = take_length(w, p, line);
            if (pitch == "r") {
                advance(p, line);
                continue;
            }
            sound(p, {parse_pitch(pitch, p, line)}, line);
        }
        // Reports the innermost repeat left open.
        if (!repeats.empty()) fail(repeats.back().line, "a '|:' without its ':|'");
        return p.now;
    }

    std::string file_;
    int tempo_ = 120;
    bool tempo_seen_ = false;
    bool any_music_ = false;
    int melodic_tracks_ = 0;
    // Notes sounded so far in all tracks, repeats included; rests add nothing, so a score of rests
    // alone is refused.
    std::size_t notes_ = 0;
    std::vector<Track> tracks_;
};

}  // namespace

// A fresh Compiler for each call, so nothing carries over from one score to the next.
std::string compile_score(std::string_view text, const std::string& file_name) {
    return Compiler(file_name).compile(text);
}

}  // namespace vellum::builder
