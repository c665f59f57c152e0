"""Text read off the screen by tesseract (Debian's tesseract-ocr), from a grab of the xharness.

Tesseract reads dark text of a few dozen pixels best: the grab goes to it in grey, dark on light (light
text on a dark ground is inverted), large text cut to its ink and shrunk, small text enlarged.
"""

import collections
import os
import subprocess
import tempfile

from xharness import Rect

Word = collections.namedtuple("Word", "text box")


def _grey(snapshot):
    """Rows of 8-bit luminance."""
    rows = []
    for row in snapshot.rgb_rows():
        rows.append(bytes((r * 299 + g * 587 + b * 114) // 1000 for r, g, b in zip(row[0::3], row[1::3], row[2::3])))
    return rows


def _shrunk(rows, step):
    if step == 1:
        return rows
    width, height = len(rows[0]) // step, len(rows) // step
    out = []
    for j in range(height):
        block = rows[j * step:(j + 1) * step]
        sums = [0] * width
        for row in block:
            for i in range(width):
                sums[i] += sum(row[i * step:(i + 1) * step])
        out.append(bytes(s // (step * step) for s in sums))
    return out


def _tesseract(rows, *options):
    if sum(map(sum, rows)) < 128 * len(rows) * len(rows[0]):
        rows = [bytes(255 - v for v in row) for row in rows]
    with tempfile.TemporaryDirectory(prefix="ocr-") as folder:
        image = os.path.join(folder, "area.pgm")
        with open(image, "wb") as f:
            f.write(f"P5 {len(rows[0])} {len(rows)} 255\n".encode() + b"".join(rows))
        result = subprocess.run(["tesseract", image, "-", *options], capture_output=True, text=True, timeout=60,
                                env={**os.environ, "OMP_THREAD_LIMIT": "1"})
    if result.returncode != 0:
        raise AssertionError(f"tesseract failed: {result.stderr}")
    return result.stdout


def _enlarged(rows, factor):
    out = []
    for row in rows:
        wide = bytes(v for v in row for _ in range(factor))
        out.extend([wide] * factor)
    return out


def _ink_box(rows):
    """(left, top, right, bottom) of what differs from the ground (the commonest shade of the rim), or None."""
    rim = rows[0] + rows[-1] + bytes(row[0] for row in rows) + bytes(row[-1] for row in rows)
    ground = max(set(rim), key=rim.count)
    inked = [bytes(abs(v - ground) > 96 for v in row) for row in rows]
    ys = [y for y, row in enumerate(inked) if any(row)]
    if not ys:
        return None
    xs = [x for x in range(len(rows[0])) if any(inked[y][x] for y in ys)]
    return xs[0], ys[0], xs[-1] + 1, ys[-1] + 1


def read_text(snapshot, lines=1, ink_height=40, enlarge=1, charset=None):
    """The text of a grab as tesseract reads it, blanks collapsed. lines=1 reads one line of large text: cut
    to its ink with a margin and shrunk until the ink is about ink_height pixels high. Otherwise a block of
    lines, joined by newlines, enlarged by a whole factor for small text. With charset, only those characters
    are read."""
    rows = _grey(snapshot)
    if lines == 1:
        box = _ink_box(rows)
        if box is None:
            return ""
        left, top, right, bottom = box
        margin = (bottom - top) // 2
        rows = [row[max(0, left - margin):right + margin] for row in rows[max(0, top - margin):bottom + margin]]
        rows = _shrunk(rows, max(1, (bottom - top) // ink_height))
    rows = _enlarged(rows, enlarge)
    only = ["-c", f"tessedit_char_whitelist={charset}"] if charset else []
    text = _tesseract(rows, "--psm", "7" if lines == 1 else "6", *only)
    return "\n".join(" ".join(line.split()) for line in text.splitlines() if line.strip())


def words(snapshot, darker_than=None, enlarge=2):
    """The words of a grab of ordinary window text (a menu, a dialog) in reading order, each with its box in
    the window's coordinates; read enlarged, as such text is small for tesseract. With darker_than, whatever
    is darker than that luminance is read as black ink on white, everything else as white: for grey text,
    such as a disabled item's, on a light ground."""
    rows = _grey(snapshot)
    if darker_than is not None:
        ink = bytes(0 if v < darker_than else 255 for v in range(256))
        rows = [row.translate(ink) for row in rows]
    found = []
    for line in _tesseract(_enlarged(rows, enlarge), "--psm", "6", "tsv").splitlines()[1:]:
        fields = line.split("\t")
        if len(fields) == 12 and fields[0] == "5" and fields[11].strip():
            left, top, width, height = (int(v) // enlarge for v in fields[6:10])
            found.append(Word(fields[11].strip(), Rect(snapshot.area.x + left, snapshot.area.y + top, width, height)))
    return found


def _bare(word):
    # Tesseract takes a check box's edge or a mnemonic's underline for a quote or a comma now and then, and
    # small capitals for lower case.
    return word.strip("'\"‘’“”`,.:;|").casefold()


def find_phrase(found, text):
    """The first of the words found (see words) that begin the words of text, punctuation round each word and
    case aside; or None."""
    wanted = [_bare(w) for w in text.split()]
    bare = [_bare(w.text) for w in found]
    for i in range(len(found)):
        if bare[i:i + len(wanted)] == wanted:
            return found[i]
    return None


def unspaced(text):
    """The text without blanks: tesseract may or may not read the gap between a letter and a number."""
    return "".join(text.split())
