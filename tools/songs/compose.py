#!/usr/bin/env python3
"""Writes the song files assets/song/<ID>_all from the arrangements below, and the audio-sync
click track assets/song/click_all.

The arrangements are ours, on public-domain melodies. A melody is written as notes separated by
spaces and bar lines: a pitch name of the song-file keyboard ("c1" is middle C, "#f1" the F sharp
above it, "g" the G below it) or "r" for a rest, followed by its length: nothing = a quarter note
(one tile, 16 beat units), "-2" a half note, "-3" a dotted half, "-4" a whole, "." a dotted
quarter, "/" an eighth (a half tile), "//" a sixteenth. Chords give one symbol per bar, or two
joined by "." for half bars; they become the accompaniment track (bass, then the triad).
An interlude ("I") rests the melody for 24 tiles while the chords play on: the board places a
bonus item (a life or coins) in a gap of that length, and nowhere else.

Run it after changing an arrangement, then run the song tool's check to refresh TilesNum and
FullScore in assets/data/song_list.csv (tests/content checks that they agree).
"""
import json
import os
import re
import sys

QUARTER = 16
LETTERS = [("G", 256), ("H", 128), ("I", 64), ("J", 32), ("K", 16), ("L", 8), ("M", 4), ("N", 2), ("O", 1)]
STEPS = ["C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"]
SUFFIX = {1: "-1", 2: "-0", 3: "", 4: "1", 5: "2", 6: "3", 7: "4"}


def letters(units):
    out = ""
    for ch, v in LETTERS:
        while units >= v:
            out += ch
            units -= v
    assert units == 0
    return out


def name_of(midi):
    if midi == 108:
        return "c5"
    if midi < 24:
        return ["A-2", "#A-2", "B-2"][midi - 21]
    octave, step = divmod(midi, 12)
    octave -= 1
    s = STEPS[step]
    if octave >= 3:
        s = s.lower()
    return s + SUFFIX[octave]


def midi_of(name):
    for m in range(21, 109):
        if name_of(m) == name:
            return m
    raise ValueError("not a pitch name: " + name)


NOTE = re.compile(r"^(r|#?(?:[A-G]-[012]|[a-g][1-5]?))(-[2346]|\.|//|/)?$")


def melody(text, shift=0):
    """(token, units) list of a melody line, transposed by shift semitones."""
    out = []
    for tok in text.replace("|", " ").split():
        m = NOTE.match(tok)
        if not m:
            raise ValueError("bad note " + tok)
        pitch, length = m.group(1), m.group(2) or ""
        units = {"": QUARTER, "-2": 2 * QUARTER, "-3": 3 * QUARTER, "-4": 4 * QUARTER, "-6": 6 * QUARTER,
                 ".": QUARTER * 3 // 2, "/": QUARTER // 2, "//": QUARTER // 4}[length]
        name = "O" if pitch == "r" else name_of(midi_of(pitch) + shift)
        out.append((name, units))
    return out


CHORD = re.compile(r"^([A-G]#?)(m|7|m7|maj7)?$")
ROOT = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def chord_tokens(symbol, units, bar_beats):
    """Bass on the first beat, then the triad on the others (oom-pah)."""
    m = CHORD.match(symbol)
    if not m:
        raise ValueError("bad chord " + symbol)
    root = ROOT[m.group(1)]
    quality = m.group(2) or ""
    third = 3 if quality.startswith("m") and quality != "maj7" else 4
    notes = [root, root + third, root + 7]
    if quality in ("7", "m7"):
        notes[2] = root + 10
    # Triad between G below middle C and the F above it; bass in the octave of C2.
    triad = sorted(48 + ((n - 7) % 12) + 7 for n in notes)
    bass = name_of(36 + root)
    chord = "(" + "&".join(name_of(n) for n in triad) + ")"
    beats = units // QUARTER
    toks = [bass + "[" + letters(QUARTER) + "]"]
    toks += [chord + "[" + letters(QUARTER) + "]"] * (beats - 1)
    rest = units - beats * QUARTER
    if rest:
        toks.append(chord + "[" + letters(rest) + "]")
    return toks


def accompaniment(chords, bar_beats):
    toks = []
    for bar in chords.split():
        halves = bar.split(".")
        each = bar_beats * QUARTER // len(halves)
        for h in halves:
            if h == "-":
                toks.append("O[" + letters(each) + "]")
            else:
                toks += chord_tokens(h, each, bar_beats)
    return toks


def period(song, mel, chords, shift=0):
    bars = [b for b in mel.split("|")]
    for i, b in enumerate(bars):
        u = sum(x for _, x in melody(b))
        if u != song["beats"] * QUARTER:
            raise ValueError("%s: bar %d has %d units: %s" % (song["name"], i + 1, u, b))
    if len(bars) != len(chords.split()):
        raise ValueError("%s: %d bars but %d chords: %s" % (song["name"], len(bars), len(chords.split()), mel))
    notes = melody(mel, shift)
    main = [n + "[" + letters(u) + "]" for n, u in notes]
    second = accompaniment(chords, song["beats"])
    mu = sum(u for _, u in notes)
    su = sum(units_of(t) for t in second)
    if mu != su:
        raise ValueError("%s: melody has %d units, chords %d: %s" % (song["name"], mu, su, mel))
    return {"main": ",".join(main), "second": ",".join(second)}, mu


def units_of(token):
    inside = token[token.index("[") + 1:-1]
    return sum(dict(LETTERS)[c] for c in inside)


SONGS = [
 {"id": 1, "name": "Ode to Joy", "bpm": 60, "beats": 4, "sections": {
   "A": ("e1 e1 f1 g1 | g1 f1 e1 d1 | c1 c1 d1 e1 | e1. d1/ d1-2", "C G C G"),
   "A2": ("e1 e1 f1 g1 | g1 f1 e1 d1 | c1 c1 d1 e1 | d1. c1/ c1-2", "C G C G.C"),
   "B": ("d1 d1 e1 c1 | d1 e1/ f1/ e1 c1 | d1 e1/ f1/ e1 d1 | c1 d1 g-2", "G C G.C G"),
   "V": ("e1/ d1/ e1/ f1/ g1 g1 | g1/ a1/ g1/ f1/ e1 d1 | c1/ b/ c1/ d1/ e1 e1 | e1. d1/ d1-2", "C G C G")},
  "form": ["A", "A2", "B", "A2", "V", "A2", "B", "A2+12", "B+12", "A2+12"]},
 {"id": 2, "name": "Twinkle Twinkle", "bpm": 52, "beats": 4, "sections": {
   "A": ("c1 c1 g1 g1 | a1 a1 g1-2 | f1 f1 e1 e1 | d1 d1 c1-2", "C F.C F.C G.C"),
   "B": ("g1 g1 f1 f1 | e1 e1 d1-2 | g1 g1 f1 f1 | e1 e1 d1-2", "C.F C.G C.F C.G"),
   "Av": ("c1/ c1/ c1 g1/ g1/ g1 | a1/ b1/ c2/ a1/ g1-2 | f1/ f1/ f1 e1/ e1/ e1 | d1/ e1/ d1/ b/ c1-2", "C F.C F.C G.C")},
  "form": ["A", "B", "A", "A+12", "B+12", "A+12", "Av", "B", "Av"]},
 {"id": 3, "name": "Frere Jacques", "bpm": 60, "beats": 4, "sections": {
   "A": ("c1 d1 e1 c1 | c1 d1 e1 c1 | e1 f1 g1-2 | e1 f1 g1-2", "C C C C"),
   "B": ("g1/ a1/ g1/ f1/ e1 c1 | g1/ a1/ g1/ f1/ e1 c1 | c1 g c1-2 | c1 g c1-2", "C C C.G C.G")},
  "form": ["A", "B", "A+12", "B+12", "A+7", "B+7", "A", "B", "A+12", "B+12"]},
 {"id": 4, "name": "Amazing Grace", "bpm": 48, "beats": 3, "sections": {
   "A": ("r-2 g | c1-2 e1/ c1/ | e1-2 d1 | c1-2 a | g-2 g | c1-2 e1/ c1/ | e1-2 d1/ e1/ | g1-3 | g1-2 e1/ g1/",
         "- C C F C C G C C"),
   "B": ("g1-2 e1/ c1/ | e1-2 d1 | c1-2 a | g-2 g | c1-2 e1/ c1/ | e1-2 d1 | c1-3 | c1-3",
         "C G F C C G C C")},
  "form": ["A", "B", "A", "B", "A+12", "B+12"]},
 {"id": 5, "name": "Jingle Bells", "bpm": 70, "beats": 4, "sections": {
   "V": ("g e1 d1 c1 | g-3 g/ g/ | g e1 d1 c1 | a-4 | a f1 e1 d1 | b-4 | g1 g1 f1 d1 | e1-4 | "
         "g e1 d1 c1 | g-4 | g e1 d1 c1 | a-3 a | a f1 e1 d1 | g1 g1 g1 g1 | a1 g1 f1 d1 | c1-2 g1-2",
         "C C C F F G G C C C C F F G G C.G"),
   "C": ("e1 e1 e1-2 | e1 e1 e1-2 | e1 g1 c1. d1/ | e1-4 | f1 f1 f1. f1/ | f1 e1 e1 e1/ e1/ | e1 d1 d1 e1 | d1-2 g1-2 | "
         "e1 e1 e1-2 | e1 e1 e1-2 | e1 g1 c1. d1/ | e1-4 | f1 f1 f1 f1 | f1 e1 e1 e1/ e1/ | g1 g1 f1 d1 | c1-4",
         "C C C C F C D7 G C C C C F C G C")},
  "form": ["V", "C", "V", "C", "C+12"]},
 {"id": 6, "name": "When the Saints", "bpm": 66, "beats": 4, "sections": {
   "A": ("r c1 e1 f1 | g1-4 | r c1 e1 f1 | g1-4 | r c1 e1 f1 | g1-2 e1-2 | c1-2 e1-2 | d1-4 | "
         "r e1 e1 d1 | c1-3 c1 | e1-2 g1-2 | g1 g1 f1-2 | r e1 f1 g1 | e1-2 c1-2 | d1-4 | c1-4",
         "C C C C C C C G G C C F C C G C"),
   "S": ("r c1/ e1/ f1 g1/ a1/ | g1-4 | r c1/ e1/ f1 g1/ a1/ | g1-4 | r c1 e1 f1 | g1-2 e1-2 | c1-2 e1-2 | d1-4 | "
         "r e1/ e1/ e1 d1 | c1-3 c1 | e1-2 g1/ a1/ g1 | g1 g1 f1-2 | r e1/ f1/ g1 a1 | g1-2 e1-2 | d1-2 g1-2 | c1-4",
         "C C C C C C C G G C C F C C G C")},
  "form": ["A", "S", "A+12", "S"]},
 {"id": 7, "name": "Greensleeves", "bpm": 54, "beats": 3, "sections": {
   "A": ("r-2 a1 | c2-2 d2 | e2. f2/ e2 | d2-2 b1 | g1. a1/ b1 | c2-2 a1 | a1. #g1/ a1 | b1-2 #g1 | e1-2 a1 | "
         "c2-2 d2 | e2. f2/ e2 | d2-2 b1 | g1. a1/ b1 | c2. b1/ a1 | #g1. #f1/ #g1 | a1-3 | a1-3",
         "- Am C G Em Am Am E E Am C G Em Am E Am Am"),
   "B": ("g2-3 | g2. #f2/ e2 | d2-2 b1 | g1. a1/ b1 | c2-2 a1 | a1. #g1/ a1 | b1-2 #g1 | e1-3 | "
         "g2-3 | g2. #f2/ e2 | d2-2 b1 | g1. a1/ b1 | c2. b1/ a1 | #g1. #f1/ #g1 | a1-3 | a1-3",
         "C C G Em Am Am E E C C G Em Am E Am Am")},
  "form": ["A", "B", "A", "B"]},
 {"id": 8, "name": "Canon in D", "bpm": 56, "beats": 4, "sections": {
   "V1": ("#f2-2 e2-2 | d2-2 #c2-2 | b1-2 a1-2 | b1-2 #c2-2", "D.A Bm.F#m G.D G.A"),
   "V2": ("d2 #c2 b1 a1 | g1 #f1 g1 e1 | d1 #f1 a1 g1 | #f1 d1 #f1 e1", "D.A Bm.F#m G.D G.A"),
   "V3": ("d1 b d1 a1 | g1 b1 a1 g1 | #f1 d1 e1 #c2 | d2 #f2 a2 a1", "D.A Bm.F#m G.D G.A"),
   "V4": ("d2/ #f2/ a2/ #f2/ #c2/ e2/ a2/ e2/ | b1/ d2/ #f2/ d2/ a1/ #c2/ #f2/ #c2/ | "
          "b1/ d2/ g2/ d2/ a1/ d2/ #f2/ d2/ | b1/ d2/ g2/ d2/ #c2/ e2/ a2/ e2/", "D.A Bm.F#m G.D G.A")},
  "form": ["V1", "V1", "V2", "V2", "V3", "V3", "V4", "V4", "V2", "V3", "V4", "V1"]},
 {"id": 9, "name": "Fur Elise", "bpm": 90, "beats": 6, "sections": {
   "A": ("r-4 e2 #d2 | e2 #d2 e2 b1 d2 c2 | a1-2 r c1 e1 a1 | b1-2 r e1 #g1 b1 | c2-2 r e1 e2 #d2 | "
         "e2 #d2 e2 b1 d2 c2 | a1-2 r c1 e1 a1 | b1-2 r e1 c2 b1 | a1-2 r b1 c2 d2",
         "- Am Am E Am Am Am E Am"),
   "B": ("e2-3 g1 f2 e2 | d2-3 f1 e2 d2 | c2-3 e1 d2 c2 | b1-2 r e1 e2 r | r e2 e3 r r #d2 | "
         "e2 #d2 e2 #d2 e2 #d2 | e2 #d2 e2 b1 d2 c2 | a1-2 r c1 e1 a1 | b1-2 r e1 #g1 b1 | c2-2 r e1 e2 #d2 | "
         "e2 #d2 e2 b1 d2 c2 | a1-2 r c1 e1 a1 | b1-2 r e1 c2 b1 | a1-6",
         "C G Am E E E E Am E Am Am Am E Am"),
   "I": ("r-6 | r-6 | r-6 | r-6", "Am E Am E")},
  "form": ["A", "B", "I", "A", "B"]},
 {"id": 10, "name": "Oh Susanna", "bpm": 74, "beats": 4, "sections": {
   "V": ("r-3 c1/ d1/ | e1 g1 g1. a1/ | g1 e1 c1. d1/ | e1 e1 d1 c1 | d1-3 c1/ d1/ | e1 g1 g1. a1/ | g1 e1 c1. d1/ | e1 e1 d1 d1 | c1-4",
         "- C C G G C C G.G7 C"),
   "C": ("f1-2 a1-2 | a1 g1 g1 e1 | c1 d1-2 c1/ d1/ | e1 g1 g1. a1/ | g1 e1 c1. d1/ | e1 e1 d1 d1 | c1-4",
         "F C C.G C C G C"),
   "I": ("r-4 | r-4 | r-4 | r-4 | r-4 | r-4", "C F C G C G")},
  "form": ["V", "C", "V", "C", "I", "V+12", "C", "C+12"]},
 {"id": 11, "name": "Yankee Doodle", "bpm": 76, "beats": 4, "sections": {
   "V": ("c2 c2 d2 e2 | c2 e2 d2 g1 | c2 c2 d2 e2 | c2-2 b1-2 | c2 c2 d2 e2 | f2 e2 d2 c2 | b1 g1 a1 b1 | c2-2 c2-2",
         "C C.G C G C F G C"),
   "C": ("a1 b1 a1 g1 | a1 b1 c2-2 | g1 a1 g1 f1 | e1-2 g1-2 | a1 b1 a1 g1 | a1 b1 c2 a1 | g1 c2 b1 d2 | c2-2 c2-2",
         "F C C C.G F C G.G7 C"),
   "Vv": ("c2/ c2/ c2 d2 e2 | c2/ d2/ e2 d2 g1 | c2/ c2/ c2 d2 e2 | c2-2 b1-2 | c2/ b1/ c2 d2 e2 | f2 e2 d2/ e2/ c2 | b1 g1 a1/ a1/ b1 | c2-2 c2-2",
         "C C.G C G C F G C"),
   "I": ("r-4 | r-4 | r-4 | r-4 | r-4 | r-4", "C F C G C G")},
  "form": ["V", "C", "Vv", "C", "I", "V", "C", "Vv", "C"]},
 {"id": 12, "name": "Auld Lang Syne", "bpm": 50, "beats": 4, "sections": {
   "V": ("r-3 g | c1. c1/ c1 e1 | d1. c1/ d1 e1/ d1/ | c1. c1/ e1 g1 | a1-3 a1 | g1. e1/ e1 c1 | d1. c1/ d1 e1/ d1/ | c1. a/ a g | c1-3 a1",
         "- C G C F C G Am.F C"),
   "C": ("g1. e1/ e1 c1 | d1. c1/ d1 a1 | g1. e1/ e1 g1 | a1-3 c2 | g1. e1/ e1 c1 | d1. c1/ d1 e1/ d1/ | c1. a/ a g | c1-4",
         "C G C F C G Am.F C")},
  "form": ["V", "C", "V+12", "C", "V", "C"]},
 {"id": 13, "name": "London Bridge", "bpm": 64, "beats": 4, "sections": {
   "A": ("g1. a1/ g1 f1 | e1 f1 g1-2 | d1 e1 f1-2 | e1 f1 g1-2 | g1. a1/ g1 f1 | e1 f1 g1-2 | d1-2 g1-2 | e1 c1-3",
         "C C G C C C G C"),
   "Av": ("g1/ g1/ a1/ a1/ g1 f1 | e1/ e1/ f1/ f1/ g1-2 | d1/ d1/ e1/ e1/ f1-2 | e1/ e1/ f1/ f1/ g1-2 | g1. a1/ g1 f1 | e1 f1 g1-2 | d1-2 g1-2 | e1 c1-3",
          "C C G C C C G C")},
  "form": ["A", "Av", "A+12", "Av", "A", "Av+12", "A"]},
]


def build(song):
    periods, units = [], 0
    for entry in song["form"]:
        name, _, shift = entry.partition("+")
        mel, chords = song["sections"][name]
        p, u = period(song, mel, chords, int(shift or 0))
        periods.append(p)
        units += u
    seconds = units * 60.0 / (song["bpm"] * 32)
    return {"chapters": [{"bpm": song["bpm"], "baseBeats": 32, "periods": periods}]}, seconds


# The audio-sync click track: one rest beat, then COUNT_IN higher clicks to get the beat, then
# CLICKS to tap along to, every beat of it a click (a tile length of 2, "J"). The settings'
# calibration takes its beat times from this file, so the clicks and the beats agree.
CLICK_TRACK = {"file": "click_all", "bpm": 100, "count_in": 4, "clicks": 24, "count_in_pitch": "c4", "pitch": "g3"}


def click_track():
    c = CLICK_TRACK
    beat = "[" + letters(2 * QUARTER) + "]"
    main = ["O" + beat] + [c["count_in_pitch"] + beat] * c["count_in"] + [c["pitch"] + beat] * c["clicks"]
    return {"chapters": [{"bpm": c["bpm"], "baseBeats": 32, "periods": [{"main": ",".join(main), "second": ""}]}]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "song")
    with open(os.path.join(out, CLICK_TRACK["file"]), "w") as f:
        json.dump(click_track(), f, indent=1)
        f.write("\n")
    for song in SONGS:
        doc, seconds = build(song)
        if not 60 <= seconds <= 150:
            raise SystemExit("%s lasts %.1f s" % (song["name"], seconds))
        with open(os.path.join(out, "%d_all" % song["id"]), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        print("%3d %-18s %6.1f s" % (song["id"], song["name"], seconds))


if __name__ == "__main__":
    main()
