# Failures through lorvana.read and run: the exception of the program's
# kind, with the message and detail lorvana-cli prints for the same file.
import os
import pathlib
import subprocess
import sys

import pytest

import lorvana

FAULTY_FILES = [
    # the model file, the class, the I/O error number (None for others)
    ("1\n2.0E7 0.001 8.0E6 0.002\n2 1\n0 0\n1,5 0\n", lorvana.InputError, 106),
    ("1\n2.0E7 0.001 8.0E6 0.002\n2 1\n0 0\n4 0\n1 3 1\n", lorvana.ModelError, None),
    ("1\n2.0E7 0.001 8.0E6 0.002\n2 1\n0 0\n0 0\n1 2 1\n", lorvana.NumericError, None),
    # A beam free at both ends is a mechanism: the solver meets a zero pivot.
    ("1\n2.0E7 0.001 8.0E6 0.002\n2 1\n0 0\n4 0\n1 2 1\n0 0 -1\n0 0 0\n1 1 1\n1 1 1\n", lorvana.NumericError, None),
    ("1\n2.0E7 0.001 8.0E6 0.002\n2 1\n0 0\n4 0\n1 2 1\n0 0 -1\n0 0 0\n0 0 0\n1 1 1\n*LORVANA 1\nBAR 1 UNIFORM\n",
     lorvana.ModelError, None),
    ("*LORVANA SLAB 1\nTHICKNESS 0.1\nSPACING 0.5\nOUTLINE 0 0 4 0 4 3 1 3.5\n", lorvana.ModelError, None),
]


def cli_failure(cli, model, tmp_path):
    """The message and the detail lines lorvana-cli prints on failure."""
    run = subprocess.run([cli, model, tmp_path / "report.txt"], capture_output=True, text=True)
    assert run.returncode == 1
    lines = [line for line in run.stderr.splitlines() if not line.startswith("lorvana-cli: warning:")]
    return lines[0].removeprefix("lorvana-cli: "), "\n".join(line.removeprefix("  ") for line in lines[1:])


@pytest.mark.parametrize("text, error, code", FAULTY_FILES)
def test_failure_carries_the_program_s_message(text, error, code, cli, tmp_path):
    model = tmp_path / "model.txt"
    model.write_text(text)
    message, detail = cli_failure(cli, model, tmp_path)
    with pytest.raises(error) as raised:
        lorvana.read(model).run()
    e = raised.value
    assert isinstance(e, lorvana.Error)
    assert (e.message, e.detail) == (message, detail)
    assert str(e) == message + ("\n" + detail if detail else "")
    if code is not None:
        assert e.code == code


def test_missing_file_and_unwritable_report(tmp_path, examples):
    with pytest.raises(lorvana.InputError) as raised:
        lorvana.read(tmp_path / "none.txt")
    assert (raised.value.message, raised.value.code) == ("File not found.", 2)
    results = lorvana.read(examples / "example.txt").run()
    with pytest.raises(lorvana.InputError) as raised:
        results.write_report(tmp_path / "no-folder" / "report.txt")
    assert raised.value.code == 3


def test_family_of_exceptions():
    assert issubclass(lorvana.OutOfMemory, MemoryError)
    assert issubclass(lorvana.NumericError, ArithmeticError)
    for name in ("InputError", "ModelError", "NumericError", "OutOfMemory", "LibraryError", "InternalError",
                 "Cancelled"):
        assert issubclass(getattr(lorvana, name), lorvana.Error)


# CHOLMOD is loaded when the sparse solver first needs it; a child
# interpreter finds a file that is no library in its place.
BROKEN_LIBRARY = r"""
import sys
import lorvana
try:
    lorvana.read(sys.argv[1]).run(solver="sparse")
except lorvana.LibraryError as e:
    print(e.message)
    print(e.detail)
"""


def test_a_broken_library_is_a_library_error(tmp_path, examples):
    (tmp_path / "libcholmod.so.3").write_text("not a library\n")
    environment = {**os.environ, "LD_LIBRARY_PATH": str(tmp_path),
                   "PYTHONPATH": str(pathlib.Path(lorvana.__file__).parent)}
    run = subprocess.run([sys.executable, "-c", BROKEN_LIBRARY, examples / "example.txt"], capture_output=True,
                         text=True, env=environment)
    lines = run.stdout.splitlines()
    assert lines[0] == "A library the program needs is missing or broken."
    assert "libcholmod.so.3" in run.stdout
