# The peer of `liro show FOLDER`: every *.mp3 under the folder read with mutagen's ID3 reader
# (ID3v2, else ID3v1), one JSON line each with the title and the SYLT lines.
import json
import os
import sys

from mutagen.id3 import ID3, ID3NoHeaderError

for root, dirs, files in os.walk(sys.argv[1]):
    dirs.sort()
    for name in sorted(files):
        if not name.lower().endswith(".mp3"):
            continue
        path = os.path.join(root, name)
        try:
            tag = ID3(path)
        except ID3NoHeaderError:
            tag = None
        title, lines = "", []
        if tag is not None:
            title = str(tag.get("TIT2", ""))
            for frame in tag.getall("SYLT"):
                lines = [{"start": t, "text": text} for text, t in frame.text]
                break
        print(json.dumps({"file": path, "title": title, "lines": lines}, ensure_ascii=False))
