#!/usr/bin/env python3
"""Writes the user manual and the quick reference guide that the Help menu
opens from the program folder, as small PDF files of plain text pages, into
resources/manuals/. Run it again after changing a text below."""

import os
import sys

PAGE_WIDTH, PAGE_HEIGHT = 595, 842  # A4 in points
MARGIN, LEADING, LINES_PER_PAGE = 56, 15, 48

MANUAL = [
    ("Using Varentolio", [
        "Varentolio turns printed sheet music into scores that you can edit and play.",
        "Page images come from a scanner or from image and PDF files; the recognition",
        "reads them into a score that opens in a score window for editing and playback.",
    ]),
    ("Starting", [
        "The task window at start offers the usual first steps: the recent score, browsing",
        "for files, scanning, recognizing scans, a new score, a MIDI file and the image editor.",
        "Help > Show Task Window brings it back at any time.",
    ]),
    ("Scores, MIDI files and images", [
        "File > New makes an empty score after asking for its parts and layout.",
        "File > New MIDI makes an empty MIDI document; File > MIDI Input makes one ready",
        "to record from a MIDI keyboard.",
        "File > Open reads score files (.zid), MIDI files (.mid, .midi, .rmi), MusicXML",
        "files (.xml) and NIFF files (.nif). Images (.tif, .bmp, .pdf) open in the image editor.",
    ]),
    ("Scanning and recognition", [
        "File > Acquire scans pages, either through Varentolio's own scan dialog or through",
        "your scanner's own interface (File > Varentolio's Interface, Your Scanner's Interface).",
        "After scanning, save the pages and recognize them, open them in the image editor,",
        "scan the next page, or discard them.",
        "File > Recognize lists the page files to read and starts the recognition; the",
        "system report then tells how many systems and parts were found.",
    ]),
    ("Editing", [
        "The palettes hold the symbols and tools; choose a tool and click into the score.",
        "Edit > Undo and Redo step through the changes, also several at once from the lists",
        "beside their buttons. View > Reset Palettes puts the palettes back in their places.",
    ]),
    ("Playback", [
        "The transport buttons play, stop and rewind the active score; the playback console",
        "shows tempo, position and the parts. MIDI > MIDI Devices chooses the outputs;",
        "MIDI > Plugins Setup chooses sample players for the built-in sound output.",
        "MIDI > Display sets how the MIDI views show times (measure, beat and tick, or",
        "ticks) and velocities (numbers 0-127 or percent).",
    ]),
    ("Preferences", [
        "File > Program Preferences sets the options of the program;",
        "File > Document Preferences those of the active score.",
    ]),
    ("Help", [
        "Help > Varentolio Manual (PDF) opens this file, which belongs in the program folder.",
        "When it is missing, Help > Download Using Varentolio Qz4 offers to open its page on",
        "the web. Help > Quick Reference Guide (PDF) opens the short guide.",
    ]),
]

GUIDE = [
    ("Varentolio Quick Reference Guide", [
        "Ctrl+N      new score               Ctrl+O      open a file",
        "Ctrl+S      save                    Ctrl+F4     close the document",
        "Ctrl+W      show the task window    Ctrl+Q      quit",
    ]),
    ("First steps", [
        "1. Scan your music (File > Acquire) or pick page images (File > Recognize).",
        "2. Check the system report and correct the score with the palettes' tools.",
        "3. Play it with the transport buttons; save it as a .zid file.",
    ]),
    ("Menus", [
        "File     new documents, opening, scanning, recognition, printer set-up, preferences",
        "View     tool bars, mini console, palettes",
        "MIDI     devices, instruments, plug-ins, jukebox, MIDI views and their display",
        "Help     task window, this guide, the manual and the program's web pages",
    ]),
]


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def lay_out(sections):
    """Lines of (font, size, text), cut into pages."""
    lines = []
    for heading, body in sections:
        lines.append(("F2", 14, heading))
        lines.extend(("F1", 11, text) for text in body)
        lines.append(("F1", 11, ""))
    return [lines[i:i + LINES_PER_PAGE] for i in range(0, len(lines), LINES_PER_PAGE)]


def page_stream(lines):
    parts = ["BT"]
    y = PAGE_HEIGHT - MARGIN
    for font, size, text in lines:
        parts.append(f"/{font} {size} Tf 1 0 0 1 {MARGIN} {y} Tm ({escape(text)}) Tj")
        y -= LEADING
    parts.append("ET")
    return "\n".join(parts).encode("latin-1")


def build_pdf(title, sections):
    pages = lay_out(sections)
    objects = []  # bodies, object n at index n - 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(b"")
    page_tree = add(b"")
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for lines in pages:
        stream = page_stream(lines)
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                         "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> >>"
                         % (page_tree, PAGE_WIDTH, PAGE_HEIGHT, content, regular, bold)).encode()))
    info = add(("<< /Title (%s) /Producer (tools/make-manuals.py) >>" % escape(title)).encode("latin-1"))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % page_tree
    objects[page_tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                              % (" ".join(f"{k} 0 R" for k in kids), len(kids))).encode()

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, info, xref))
    return bytes(out)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "manuals")
    os.makedirs(folder, exist_ok=True)
    for name, title, sections in (("Using_Varentolio_Qz4.pdf", "Using Varentolio", MANUAL),
                                  ("Varentolio_Quick_Reference_Guide.pdf", "Varentolio Quick Reference Guide",
                                   GUIDE)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(build_pdf(title, sections))


if __name__ == "__main__":
    main()
