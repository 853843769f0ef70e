#pragma once
// Songs written as text and compiled to standard MIDI files (format 1, 480 ticks a quarter
// note): one track for the tempo and one for each instrument of the score.
//
//   # A comment starts with "#" at the start of a line or after a space.
//   tempo 96                           quarter notes a minute, 20..400 (once, before any notes)
//   track lead 74 volume 100 velocity 90   a track: name, General MIDI program 1..128, and
//   track bass 33 octave 2                 optionally volume, velocity (1..127) and octave
//   track beat drums                       the percussion channel; no program
//   lead: e5:8 g a:4 | [c e g]:2 r:4 |: c d :|3
//   bass: c:2 g1
//   beat: kick:4 hat snare hat
//
// A line "NAME: ..." adds to that track's music; a track's lines play one after another and
// tracks play together. Words in the music:
//   c d e f g a b    a note, with "#" (sharp) or "b" (flat) after the letter and an octave
//                    digit after that (c4 is middle C); the octave stays until the next digit
//   n60              a note by MIDI number
//   kick snare hat openhat crash ride tom lowtom hitom clap rim   percussion (for drums)
//   r                a rest
//   :4               a length after a note, rest or chord: 1 whole, 2 half, 4 quarter, 8, 16,
//                    32; "." after it adds half again, "t" makes it a triplet (two thirds); a
//                    length stays until the next one
//   [c e g]          a chord: its notes start and end together; its length goes after "]"
//   |: ... :|N       a repeat, played N times in all (2 when N is left out); they nest
//   |                a bar line, for the reader only
//   v100             the velocity of the notes that follow, 1..127
// Every track ends where the longest one does, so a looping song keeps its beat.

#include <string>
#include <string_view>

namespace vellum::builder {

// The MIDI file's bytes. Throws BuildError "FILE:LINE: ..." for a score it cannot compile.
std::string compile_score(std::string_view text, const std::string& file_name);

}  // namespace vellum::builder
