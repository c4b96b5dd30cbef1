#!/usr/bin/python3
"""Songs made by other programs survive liro's open, save and import whole.

  peer_songs.py LIRO FIXTURES

Each peer makes a song from the untagged fixture: mutagen (ID3v2.3 with pictures, replay gain,
private frames, a UTF-16 SYLT in milliseconds, and an ID3v1 tag), kid3-cli (a Latin-1 SYLT, both
tags), eyeD3 (ID3v2.4 with lyrics and user text), id3v2 (both tags) and mp3gain (an APE tag
after the others). Then liro shows each song, saves its lines unchanged, and imports an .lrc of
millisecond stamps. After each step the peers read the song again: every frame liro does not
write is byte for byte what it was, the fields liro writes hold the song's own values, every
APE item is still there (mutagen and exiftool), the SYLT frame holds every line at its
millisecond, exiftool and eyeD3 read the song without a warning, mpg123 decodes the same samples without a resync, and
ffmpeg decodes the same samples. A missing peer skips the test (exit 77) naming it.
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

PEERS = ["kid3-cli", "eyeD3", "exiftool", "mp3gain", "id3v2", "mpg123", "ffmpeg"]
SKIP = 77

try:
    from mutagen.apev2 import APEv2, APENoHeaderError
    from mutagen.id3 import (APIC, COMM, ID3, PRIV, SYLT, TALB, TCON, TIT2, TPE1, TRCK, TXXX,
                             TYER, USLT)
except ImportError:
    print("peer test skipped: python3-mutagen is not installed")
    sys.exit(SKIP)

missing = [p for p in PEERS if shutil.which(p) is None]
if missing:
    print("peer test skipped: not installed: " + ", ".join(missing))
    sys.exit(SKIP)

LIRO, FIXTURES = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix="voxliro-peers-")
FAILURES = []

# What liro writes into the ID3v2 tag: the header fields' frames, the comment without a
# description, and the lyrics frames. Everything else must come back byte for byte.
OURS = {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON", "SYLT", "USLT"}
FIELDS = {"title": "TIT2", "artist": "TPE1", "album": "TALB", "year": "TDRC", "genre": "TCON",
          "comment": "COMM"}


def run(*args, check=True):
    done = subprocess.run(args, capture_output=True, text=True, errors="replace")
    if check and done.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {done.stderr.strip()}")
    return done


def fail(song, what):
    FAILURES.append(f"{os.path.basename(song)}: {what}")


def song_from_fixture(name):
    path = os.path.join(WORK, name + ".mp3")
    shutil.copy(os.path.join(FIXTURES, "untagged.mp3"), path)
    return path


def make_mutagen():
    song = song_from_fixture("mutagen")
    tag = ID3()
    tag.add(TIT2(encoding=3, text="Mutagen Title"))
    tag.add(TPE1(encoding=3, text="Mutagen Artist"))
    tag.add(TALB(encoding=3, text="Mutagen Album"))
    tag.add(TYER(encoding=0, text="1999"))
    tag.add(TCON(encoding=0, text="Rock"))
    tag.add(TRCK(encoding=0, text="3/10"))
    tag.add(COMM(encoding=1, lang="eng", desc="", text="a comment"))
    tag.add(COMM(encoding=1, lang="eng", desc="iTunNORM", text=" 00000A2C 00000A2C"))
    tag.add(APIC(encoding=0, mime="image/png", type=3, desc="cover", data=b"\x89PNG\r\n\x1a\n" * 40))
    tag.add(TXXX(encoding=1, desc="REPLAYGAIN_TRACK_GAIN", text="-6.20 dB"))
    tag.add(PRIV(owner="org.example.peer", data=b"\x00\x01\x02private"))
    tag.add(SYLT(encoding=1, lang="eng", format=2, type=1, desc="",
                 text=[("Mutagen one", 1234), ("Mutagen two", 5678)]))
    tag.add(USLT(encoding=1, lang="eng", desc="", text="Mutagen one\nMutagen two"))
    tag.save(song, v2_version=3, v1=2)
    return song


def make_kid3(name="kid3"):
    song = song_from_fixture(name)
    lrc = os.path.join(WORK, "kid3.lrc")
    with open(lrc, "w") as f:
        f.write("[00:01.23]Kid one\n[00:03.57]Kid two\n[00:06.99]Kid three\n")
    run("kid3-cli", "-c", "set title 'Kid Title'", "-c", "set artist 'Kid Artist'",
        "-c", "set album 'Kid Album'", "-c", "set date 2004", "-c", "set genre Pop",
        "-c", "set comment 'kid comment'", "-c", "set track 7",
        "-c", f"set SYLT:'{lrc}' ''", "-c", "syncto 1", song)
    return song


def make_eyed3():
    song = song_from_fixture("eyed3")
    words = os.path.join(WORK, "words.txt")
    with open(words, "w") as f:
        f.write("plain words\nof the song\n")
    run("eyeD3", "-Q", "-t", "Eye Title", "-a", "Eye Artist", "-A", "Eye Album", "-Y", "2003",
        "-G", "Jazz", "-c", "eye comment", "-n", "5", "--add-lyrics", f"{words}:verses:eng",
        "--user-text-frame", "MOOD:calm", song)
    return song


def make_id3v2():
    song = song_from_fixture("id3v2")
    run("id3v2", "-a", "Tool Artist", "-A", "Tool Album", "-t", "Tool Title", "-y", "1998",
        "-g", "13", "-c", "tool comment", "-T", "2", song)
    return song


def make_mp3gain():
    song = make_kid3("mp3gain")
    run("mp3gain", "-q", "-r", "-k", song)
    return song


def frames(song):
    """ID3v2 frames by their key, as mutagen renders them, and the tag's version."""
    try:
        tag = ID3(song, load_v1=False)
    except Exception:
        return {}, None
    return {key: repr(frame) for key, frame in tag.items()}, tag.version


def ape_items(song):
    try:
        return {k: repr(v) for k, v in APEv2(song).items()}
    except APENoHeaderError:
        return {}


def decoded(song):
    """mpg123's samples (digest), its complaints, and ffmpeg's samples."""
    done = subprocess.run(["mpg123", "-q", "-s", song], capture_output=True)
    samples = hashlib.sha1(done.stdout).hexdigest()
    noise = [line for line in done.stderr.decode(errors="replace").splitlines()
             if "resync" in line.lower() or "error" in line.lower()]
    ff = subprocess.run(["ffmpeg", "-v", "quiet", "-i", song, "-f", "s16le", "-"],
                        capture_output=True).stdout
    return samples, noise, ff


def synced(song):
    tag = ID3(song)
    return [(text.lstrip("\n"), ms) for f in tag.getall("SYLT") for text, ms in f.text]


def text_of(song, frame_id):
    """The texts of a frame in the ID3v2 tag; of a comment, the one without a description."""
    tag = ID3(song, load_v1=False)
    return [str(t) for f in tag.getall(frame_id) if getattr(f, "desc", "") == "" for t in f.text]


def exif_fields(song):
    """What exiftool reads of the titles in the ID3v2 tag and of every APE item."""
    exif = json.loads(run("exiftool", "-j", "-a", "-G1", song).stdout)[0]
    return {k: v for k, v in exif.items()
            if k.startswith("APE:") or
            (k.startswith("ID3v2") and k.split(":")[1] in ("Title", "Artist", "Album", "Genre"))}


def peer_warnings(song):
    exif = json.loads(run("exiftool", "-j", "-a", "-G1", "-Warning", "-Error", song).stdout)[0]
    warnings = [f"exiftool: {v}" for k, v in exif.items() if k.endswith(("Warning", "Error"))]
    eyed3 = run("eyeD3", "--no-color", song, check=False)
    warnings += [f"eyeD3: {line}" for line in (eyed3.stdout + eyed3.stderr).splitlines()
                 if "warning" in line.lower() or "error" in line.lower()]
    return warnings


def check(song, before, step, lines):
    """The song after a step against what the peers read before any step."""
    now_frames, version = frames(song)
    old_frames, old_version = before["frames"]
    if old_version is not None and version != old_version:
        fail(song, f"{step}: tag version {old_version} became {version}")
    for key, frame in old_frames.items():
        if key.split(":")[0] in OURS or key.startswith("COMM::"):
            continue
        if now_frames.get(key) != frame:
            fail(song, f"{step}: frame {key} changed or lost")
    for field, frame_id in FIELDS.items():
        if before["fields"].get(field) and text_of(song, frame_id) != [before["fields"][field]]:
            fail(song, f"{step}: {frame_id} is {text_of(song, frame_id)}, "
                       f"was {before['fields'][field]}")
    if synced(song) != lines:
        fail(song, f"{step}: SYLT holds {synced(song)}, expected {lines}")
    if ape_items(song) != before["ape"]:
        fail(song, f"{step}: APE items {sorted(ape_items(song))} were {sorted(before['ape'])}")
    samples, noise, ff = decoded(song)
    if samples != before["samples"]:
        fail(song, f"{step}: mpg123 decodes other samples")
    if noise:
        fail(song, f"{step}: mpg123 says {noise}")
    # ffmpeg trusts the stream's length header only while the tail is small beside the audio
    # (this fixture is two seconds): then it adds the encoder's padding; the audio's samples
    # must still be the same.
    if ff[:len(before["ffmpeg"])] != before["ffmpeg"]:
        fail(song, f"{step}: ffmpeg decodes other samples")
    if exif_fields(song) != before["exif"]:
        fail(song, f"{step}: exiftool reads {exif_fields(song)}, read {before['exif']}")
    for warning in peer_warnings(song):
        fail(song, f"{step}: {warning}")
    # The ID3v1 record holds the same fields, cut to its widths.
    record = json.loads(run(LIRO, "show", song).stdout)["tag"]
    for field in ("artist", "album", "year"):
        if record is None or record[field].rstrip() != before["fields"][field][:30].rstrip():
            fail(song, f"{step}: the ID3v1 {field} is {record and record[field]!r}")


def fields_of(song):
    return {field: (text_of(song, frame_id) or [""])[0] for field, frame_id in FIELDS.items()}


def main():
    songs = {"mutagen": make_mutagen(), "kid3-cli": make_kid3(), "eyeD3": make_eyed3(),
             "id3v2": make_id3v2(), "mp3gain": make_mp3gain()}
    kid3 = [("Kid one", 1230), ("Kid two", 3570), ("Kid three", 6990)]
    written = {"mutagen": [("Mutagen one", 1234), ("Mutagen two", 5678)], "kid3-cli": kid3,
               "mp3gain": kid3}
    for peer, song in songs.items():
        before = {"frames": frames(song), "fields": fields_of(song), "ape": ape_items(song),
                  "exif": exif_fields(song)}
        before["samples"], noise, before["ffmpeg"] = decoded(song)
        if peer == "mp3gain" and not before["ape"]:
            fail(song, "mp3gain wrote no APE tag")
        opened = json.loads(run(LIRO, "show", song, song).stdout.splitlines()[0])
        peer_lines = [(l["text"], l["ms"]) for l in opened["lines"]]
        if peer_lines != written.get(peer, []):
            fail(song, f"opened: lines {peer_lines}, the peer wrote {written.get(peer, [])}")
        # The song's own lines, untouched: saved with the song's fields.
        lines = peer_lines or [("first line", 1000), ("second line", 2500)]
        header = {k: v for k, v in before["fields"].items()}
        doc = os.path.join(WORK, peer + ".json")
        with open(doc, "w") as f:
            json.dump({"header": header,
                       "lines": [{"ms": ms, "text": text} for text, ms in lines]}, f)
        run(LIRO, "save", song, doc)
        check(song, before, "save", lines)
        # An .lrc in milliseconds, imported over the song's lines.
        lrc = os.path.join(WORK, peer + ".lrc")
        stamps = [("imported one", 1234), ("imported two", 3570), ("imported three", 6999)]
        with open(lrc, "w") as f:
            for text, ms in stamps:
                f.write(f"[{ms // 60000:02d}:{ms // 1000 % 60:02d}.{ms % 1000:03d}]{text}\n")
        run(LIRO, "import-lrc", song, lrc)
        check(song, before, "import-lrc", stamps)
        # Opened and saved again as a program does: the same lines at the same milliseconds.
        again = json.loads(run(LIRO, "show", song, song).stdout.splitlines()[0])
        if [(l["text"], l["ms"]) for l in again["lines"]] != stamps:
            fail(song, f"reopened: {again['lines']}")
    shutil.rmtree(WORK)
    for failure in FAILURES:
        print("FAIL " + failure)
    print(f"peer test: {len(songs)} songs, {len(FAILURES)} failures")
    return 1 if FAILURES else 0


sys.exit(main())
