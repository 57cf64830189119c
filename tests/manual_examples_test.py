"""Tests of tests/manual_examples.py: how it compares what is shown with
what is printed, how it reads the blocks, and that a rotten example fails
with the Markdown file and the line that shows it."""
import contextlib
import io
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import manual_examples as runner  # noqa: E402


class Comparison(unittest.TestCase):
    def test_the_lines_shown_against_the_lines_printed(self):
        # (shown, printed, index of the first line shown that differs, or None)
        cases = [
            ("a\nb\n", "a\nb\n", None),
            ("a  \nb\n\n\n", "\na\nb   \n", None),  # blanks at the ends of lines and of the text
            ("...\nc\n", "a\nb\nc\n", None),
            ("a\n...\n", "a\n", None),  # "..." may stand for no line
            ("a\n...\nc\n", "a\nc\n", None),
            # The first "b" after "..." is not the one that fits: the match goes back.
            ("a\n...\nb\nc\n", "a\nb\nx\nb\nc\n", None),
            ("a\n...\nb\n...\nd\n", "a\nx\nb\ny\nz\nd\n", None),
            ("a\nb\nc\n", "a\nB\nc\n", 1),
            ("a\n...\nc\nd\n", "a\nx\nc\nD\n", 3),
            ("\n\na\nX\n", "a\nb\n", 3),  # counted among the block's own lines
            ("a\n", "a\nb\n", 1),  # the printed text goes on after the lines shown
            ("a\nb\n", "a\n", 1),
            (" ...\n", "a\n", 0),  # dots that are not alone on their line are text
        ]
        for shown, printed, expected in cases:
            with self.subTest(shown=shown, printed=printed):
                self.assertEqual(runner.first_difference(shown, printed), expected)


class Blocks(unittest.TestCase):
    def test_info_strings_fences_and_lines(self):
        text = textwrap.dedent('''\
            Prose.

            ```sh status=1 skip="needs root, or a display"
            make install
            ```

            - An item:

              ````text file=notes/a.md
              ```
              a fence inside
              ```
              ````
            ~~~
            untagged
            ~~~
            ''')
        blocks = runner.fenced_blocks(text)
        self.assertEqual([(b.kind, b.attributes, b.text, b.line) for b in blocks], [
            ("sh", {"status": "1", "skip": "needs root, or a display"}, "make install\n", 3),
            ("text", {"file": "notes/a.md"}, "```\na fence inside\n```\n", 9),
            ("", {}, "untagged\n", 14),
        ])

    def test_anchors_as_headings_make_them(self):
        with tempfile.TemporaryDirectory() as folder:
            page = Path(folder) / "page.md"
            page.write_text("# Load cases, loads along bars\n## The manual's `--json` examples\n## Notes\n## Notes\n"
                            "```sh\n# not a heading\n```\n")
            self.assertEqual(runner.anchors(page), {"load-cases-loads-along-bars", "the-manuals---json-examples",
                                                    "notes", "notes-1"})


class Runs(unittest.TestCase):
    """Pages run in a made-up source, with echo for lorvana-cli."""

    def run_pages(self, pages):
        with tempfile.TemporaryDirectory() as folder:
            source = Path(folder)
            (source / "examples").mkdir()
            (source / "examples" / "model.txt").write_text("1 2\n3 4\n")
            (source / "python").mkdir()
            for name, text in pages.items():
                (source / name).write_text(textwrap.dedent(text))
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = runner.main(["--source", str(source), "--cli", "/bin/echo",
                                      str(source / "page.md")])
            return status, printed.getvalue()

    def test_a_sound_page_passes(self):
        status, printed = self.run_pages({"page.md": '''\
            A [link](other.md#second) and a [picture](picture.svg).

            ```text file=examples/model.txt
            1 2
            ...
            ```

            ```text file=sub/beam.txt
            5 6
            ```

            ```sh status=3
            lorvana-cli hello
            cat sub/beam.txt
            exit 3
            ```

            ```output
            hello
            ...
            ```

            ```sh skip="opens a window"
            false
            ```

            ```text
            lorvana-cli INPUT OUTPUT
            ```
            ''', "other.md": "# First\n## Second\n", "picture.svg": "<svg/>\n"})
        self.assertEqual(status, 0, printed)
        self.assertIn("skipped page.md:23: opens a window", printed)
        self.assertIn("Markdown files: 1; examples run: 1, skipped: 1, failed: 0", printed)

    def test_rot_fails_naming_the_file_and_the_line(self):
        status, printed = self.run_pages({"page.md": '''\
            See [the rest](missing.md) and [a part of
            it](page.md#no-such-part).

            ```sh
            echo 1.5
            ```

            ```output
            1.4
            ```

            ```sh
            printf 'a\\nb\\nc\\n' >report.txt
            false
            ```

            ```output file=report.txt
            a
            b
            ```

            ```shell
            ls
            ```

            ```output
            stray
            ```

            ```sh skip=
            ls
            ```

            ```text file=examples/model.txt
            1 2
            3 5
            ```

            ```sh stauts=1
            exit 1
            ```
            '''})
        self.assertEqual(status, 1)
        failures = [line.split(": ")[0] for line in printed.splitlines() if line.startswith("FAILED")]
        self.assertEqual(failures, [
            "FAILED page.md:1",    # no such file
            "FAILED page.md:1",    # no such heading, in a link over two lines
            "FAILED page.md:9",    # 1.4 shown, 1.5 printed
            "FAILED page.md:12",   # false: status 1, not 0
            "FAILED page.md:17",   # the report goes on after the lines shown
            "FAILED page.md:22",   # a block that says nothing the runner knows
            "FAILED page.md:26",   # an output with nothing before it to speak of
            "FAILED page.md:30",   # a skip without a reason
            "FAILED page.md:36",   # the bundled example is not as shown
            "FAILED page.md:39",   # a mistyped word, not run
        ], printed)
        self.assertIn("shown                | 1.4", printed)
        self.assertIn("nearest there        | 1.5", printed)


if __name__ == "__main__":
    unittest.main()
