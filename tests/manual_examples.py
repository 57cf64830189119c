"""Runs every example of the README and the manual, so that none can rot.

    manual_examples.py --source DIR --cli PROGRAM [--python-module DIR] [FILE.md ...]

Without files, README.md and every docs/*.md of the source. The conventions
a writer follows are in docs/testing.md ("The manual's examples"): fenced
blocks say what they are in their info string, and each Markdown file runs
its blocks in order in a scratch folder of its own. Besides the examples,
every relative link must lead to a file that exists (and its #anchor to a
heading there), and the manual's front page must list every chapter.

A failure names the Markdown file and the line of the block; the run goes
on to the next file, and the status is 1 when anything failed.
"""
import argparse
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

ELLIPSIS = "..."
BLOCK_TIMEOUT = 300  # seconds; the largest example runs in a few
# Each kind of block, and what it may say after its first word.
ATTRIBUTES = {"text": {"file"}, "sh": {"status", "skip", "needs"}, "python": {"status", "skip"}, "output": {"file"}}


@dataclass
class Block:
    kind: str
    attributes: dict
    text: str
    line: int  # of the opening fence, counted from 1


@dataclass
class Outcome:
    status: int
    printed: str


@dataclass
class Report:
    failures: list = field(default_factory=list)
    skipped: list = field(default_factory=list)
    ran: int = 0

    def fail(self, where, message):
        self.failures.append(f"{where}: {message}")


def parse_info(info):
    """'sh status=1 skip="needs root"' -> ("sh", {"status": "1", "skip": "needs root"})."""
    words = shlex.split(info)
    if not words:
        return "", {}
    attributes = {}
    for word in words[1:]:
        key, equals, value = word.partition("=")
        attributes[key] = value if equals else ""
    return words[0], attributes


FENCE = re.compile(r"^( {0,3})(`{3,}|~{3,})(.*)$")


def closes(fence, line):
    return re.match(r"^ {0,3}" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$", line)


def fenced_blocks(text):
    """The fenced code blocks of a Markdown text, in order."""
    lines = text.split("\n")
    blocks, i = [], 0
    while i < len(lines):
        opening = FENCE.match(lines[i])
        if not opening:
            i += 1
            continue
        indent, fence, info = len(opening.group(1)), opening.group(2), opening.group(3).strip()
        start, body = i, []
        i += 1
        while i < len(lines):
            if closes(fence, lines[i]):
                break
            line = lines[i]
            body.append(line[min(indent, len(line) - len(line.lstrip(" "))):])
            i += 1
        i += 1
        kind, attributes = parse_info(info)
        blocks.append(Block(kind, attributes, "\n".join(body) + ("\n" if body else ""), start + 1))
    return blocks


def tidy(text):
    """A text's lines as they are compared, and the index of the first of
    them among the text's own lines."""
    lines = [line.rstrip() for line in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    first = 0
    while first < len(lines) and not lines[first]:
        first += 1
    return lines[first:], first


def glob(pattern, lines):
    """Whether the lines match the pattern's, each "..." standing for any
    number of lines: the last "..." seen takes one more line whenever what
    follows it fails."""
    p = t = 0
    star, star_t = -1, 0
    while t < len(lines):
        if p < len(pattern) and pattern[p] == ELLIPSIS:
            star, star_t = p, t
            p += 1
        elif p < len(pattern) and pattern[p] == lines[t]:
            p += 1
            t += 1
        elif star >= 0:
            star_t += 1
            p, t = star + 1, star_t
        else:
            return False
    while p < len(pattern) and pattern[p] == ELLIPSIS:
        p += 1
    return p == len(pattern)


def first_difference(shown, printed):
    """None when the text shown matches the text printed: blanks at the end
    of a line, and blank lines at the start and the end, do not count, and
    a line "..." alone stands for any number of lines, none included.
    Otherwise the index among the lines shown of the first one that the
    printed text does not hold where it stands (the number of lines shown
    when the printed text goes on after them)."""
    pattern, first = tidy(shown)
    lines, _ = tidy(printed)
    if glob(pattern, lines):
        return None
    agreeing = max(k for k in range(len(pattern) + 1) if glob(pattern[:k] + [ELLIPSIS], lines))
    return first + agreeing


def matches(shown, printed):
    return first_difference(shown, printed) is None


def quoted(lines, label=""):
    return "".join(f"    {label:20} | {line}\n" for line in lines)


def read_report(path):
    """A file as the manual shows it: Windows-1252 with CR LF (the report), or UTF-8."""
    data = path.read_bytes()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp1252")
    return text.replace("\r\n", "\n")


class Chapter:
    """One Markdown file's examples, run in order in a scratch folder."""

    def __init__(self, markdown, tools, report):
        self.markdown, self.tools, self.report = markdown, tools, report
        self.name = shown_name(markdown, tools.source)

    def where(self, block):
        return f"{self.name}:{block.line}"

    def run(self):
        blocks = fenced_blocks(self.markdown.read_text(encoding="utf-8"))
        with tempfile.TemporaryDirectory(prefix="lorvana-manual-") as scratch:
            folder = Path(scratch) / "work"
            self.tools.prepare(folder)
            last = None  # the block an output block speaks of, and what it did
            for block in blocks:
                last = self.take(block, folder, last)

    def take(self, block, folder, last):
        kind, attributes = block.kind, block.attributes
        mistake = self.mistake(block)
        if mistake:
            self.report.fail(self.where(block), mistake + " (see docs/testing.md)")
            return None
        if kind == "text":
            if "file" in attributes:
                self.write_or_compare(block, folder / attributes["file"])
            return None
        if kind == "output":
            self.compare_output(block, folder, last)
            return last
        reason = attributes.get("skip")
        needs_python = kind == "python" or attributes.get("needs") == "python"
        if reason is None and needs_python and not self.tools.python_module:
            reason = "the Python module is not built"
        if reason is not None:
            self.report.skipped.append(f"{self.where(block)}: {reason or 'no reason given'}")
            if not reason:
                self.report.fail(self.where(block), "skip= gives no reason")
            return (block, None)
        return (block, self.execute(block, folder))

    @staticmethod
    def mistake(block):
        """What is wrong with the block's info string, if anything: a typo
        there would otherwise leave the block unchecked."""
        kind, attributes = block.kind, block.attributes
        if kind not in ATTRIBUTES:
            return f"a block marked {kind or 'nothing'!r}; mark it text, sh, python or output"
        unknown = sorted(set(attributes) - ATTRIBUTES[kind])
        if unknown:
            return f"a {kind} block says {', '.join(unknown)}, which it cannot"
        if not attributes.get("status", "0").isdigit():
            return f"status={attributes['status']} is not a status"
        if attributes.get("needs", "python") != "python":
            return f"needs={attributes['needs']}: python is the only need"
        if "file" in attributes and not attributes["file"]:
            return "file= names no file"
        return None

    def write_or_compare(self, block, path):
        # The bundled examples are the reader's to compare with, never written over.
        if Path(block.attributes["file"]).parts[:1] == ("examples",):
            if not path.is_file():
                self.report.fail(self.where(block), f"there is no bundled {block.attributes['file']}")
            else:
                self.compare(block, read_report(path), f"the bundled {block.attributes['file']}")
            return
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(block.text, encoding="utf-8")

    def execute(self, block, folder):
        self.report.ran += 1
        if block.kind == "sh":
            command = ["bash", "-e", "-o", "pipefail", "-c", block.text]
        else:
            command = ["/usr/bin/python3", "-c", block.text]
        try:
            done = subprocess.run(command, cwd=folder, env=self.tools.environment(), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=BLOCK_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.report.fail(self.where(block), f"still running after {BLOCK_TIMEOUT} s")
            return None
        outcome = Outcome(done.returncode, done.stdout.decode("utf-8", errors="replace"))
        expected = int(block.attributes.get("status", "0"))
        if outcome.status != expected:
            lines = outcome.printed.rstrip("\n").split("\n")
            self.report.fail(self.where(block), f"ended with status {outcome.status}, not {expected}, printing:\n"
                             + quoted(lines[-20:]))
        return outcome

    def compare_output(self, block, folder, last):
        if last is None:
            self.report.fail(self.where(block), "an output block with no sh or python block before it")
            return
        shown_by, outcome = last
        if outcome is None:  # the command was skipped, or did not end
            return
        name = block.attributes.get("file")
        if name:
            path = folder / name
            if not path.is_file():
                self.report.fail(self.where(block), f"the block at line {shown_by.line} made no {name}")
                return
            self.compare(block, read_report(path), f"{name}, as the block at line {shown_by.line} left it,")
        else:
            self.compare(block, outcome.printed, f"what the block at line {shown_by.line} printed")

    def compare(self, block, printed, what):
        """Fails where the block first shows what was not printed."""
        index = first_difference(block.text, printed)
        if index is None:
            return
        shown = block.text.split("\n")
        pattern, first = tidy(block.text)
        lines = printed.rstrip("\n").split("\n")
        if index == first + len(pattern):
            self.report.fail(self.where(block), f"{what} goes on after the last line shown (a last line "
                             f"\"...\" would stand for the rest), to:\n" + quoted(lines[-5:]))
            return
        nearest = difflib.get_close_matches(shown[index].rstrip(), [line.rstrip() for line in lines], n=1)
        self.report.fail(f"{self.name}:{block.line + 1 + index}", f"{what} does not hold this line where it stands:\n"
                         + quoted([shown[index]], "shown") + quoted(nearest, "nearest there"))


class Tools:
    """The programs of the build tree, as a chapter's commands find them."""

    def __init__(self, source, cli, python_module):
        self.source, self.cli, self.python_module = source, cli, python_module
        self.bin = Path(tempfile.mkdtemp(prefix="lorvana-manual-bin-"))
        (self.bin / "lorvana-cli").symlink_to(cli)

    def prepare(self, folder):
        """The scratch folder: the bundled examples, and build/ and python/
        as the commands name them from the top of the source."""
        shutil.copytree(self.source / "examples", folder / "examples")
        (folder / "build").mkdir()
        (folder / "build" / "lorvana-cli").symlink_to(self.cli)
        if self.python_module:
            (folder / "build" / "python").symlink_to(self.python_module)
        (folder / "python").symlink_to(self.source / "python")

    def environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith("LORVANA_") and key not in ("PYTHONPATH", "PYTHONHOME")}
        env["PATH"] = f"{self.bin}{os.pathsep}{env.get('PATH', '/usr/bin:/bin')}"
        env["LC_ALL"] = "C.UTF-8"
        if self.python_module:
            env["PYTHONPATH"] = str(self.python_module)
        return env

    def close(self):
        shutil.rmtree(self.bin, ignore_errors=True)


# Links: [text](target) and ![alt](target), outside code.
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def shown_name(path, source):
    """A file's name as a failure gives it: from the top of the source when it is there."""
    return str(path.relative_to(source)) if path.is_relative_to(source) else str(path)


def prose(text, keep_code=False):
    """The text with its fenced blocks blanked out, line for line, and its
    inline code taken out unless asked for."""
    lines, fence = [], None
    for line in text.split("\n"):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(2)
        elif fence is not None:
            if closes(fence, line):
                fence = None
        else:
            lines.append(line if keep_code else re.sub(r"`[^`]*`", "", line))
            continue
        lines.append("")
    return "\n".join(lines)


def anchors(markdown):
    """The anchors a Markdown file's headings get, as GitHub makes them."""
    seen, result = {}, set()
    for line in prose(markdown.read_text(encoding="utf-8"), keep_code=True).split("\n"):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def check_links(markdown, source, report):
    name = shown_name(markdown, source)
    text = prose(markdown.read_text(encoding="utf-8"))
    for link in LINK.finditer(text):  # the link's text may run over lines
        target, number = link.group(1), text.count("\n", 0, link.start()) + 1
        if re.match(r"^[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        destination = (markdown.parent / path).resolve() if path else markdown
        if not destination.exists():
            report.fail(f"{name}:{number}", f"the link {target} leads to no file")
        elif anchor and destination.suffix == ".md" and anchor not in anchors(destination):
            report.fail(f"{name}:{number}", f"the link {target}: {destination.name} has no heading #{anchor}")


def check_contents(docs, report):
    """The front page lists every chapter."""
    front = docs / "README.md"
    listed = {(docs / target.partition("#")[0]).resolve()
              for target in LINK.findall(prose(front.read_text(encoding="utf-8")))}
    for chapter in sorted(docs.glob("*.md")):
        if chapter != front and chapter.resolve() not in listed:
            report.fail("docs/README.md", f"the contents do not list {chapter.name}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--cli", type=Path, required=True)
    parser.add_argument("--python-module", type=Path, help="the folder holding the built module")
    parser.add_argument("files", nargs="*", type=Path)
    arguments = parser.parse_args(argv)
    source = arguments.source.resolve()
    files = [f.resolve() for f in arguments.files] or [source / "README.md", *sorted((source / "docs").glob("*.md"))]

    report = Report()
    tools = Tools(source, arguments.cli.resolve(), arguments.python_module and arguments.python_module.resolve())
    try:
        for markdown in files:
            check_links(markdown, source, report)
            Chapter(markdown, tools, report).run()
        if not arguments.files:
            check_contents(source / "docs", report)
    finally:
        tools.close()

    for line in report.skipped:
        print(f"skipped {line}")
    for line in report.failures:
        print(f"FAILED {line}")
    print(f"Markdown files: {len(files)}; examples run: {report.ran}, skipped: {len(report.skipped)}, "
          f"failed: {len(report.failures)}")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
