# Ctrl-C during model.run(): the run works without the interpreter's lock,
# where Python cannot raise, and still stops within half a second with
# KeyboardInterrupt. A child interpreter (this one: the module is built for
# it) runs the model and is sent SIGINT in the middle of the factorisation.
import os
import pathlib
import signal
import subprocess
import sys
import time

import lorvana

# A star of bars on a fixed hub, the hub numbered first: the file's numbering
# fills the whole profile, so the exact solver spends seconds on a few
# thousand nodes in some 200 MB.
CHILD = r"""
import math
import lorvana

model = lorvana.Model()
section = model.add_section(e=2.5e7, i=0.0036, g=1.04e7, j=0.0023)
hub = model.add_node(0.0, 0.0)
for k in range(2500):
    angle = 2 * math.pi * k / 2500
    tip = model.add_node(math.cos(angle), math.sin(angle))
    model.add_bar(hub, tip, section)
    model.add_load(tip, fz=-1.0)
model.fix(hub)
print("running", flush=True)
try:
    model.run(solver="exact")
except KeyboardInterrupt:
    print("interrupted", flush=True)
else:
    print("finished", flush=True)
"""


def test_ctrl_c_stops_a_run_at_its_next_check():
    folder = pathlib.Path(lorvana.__file__).parent
    environment = {**os.environ, "PYTHONPATH": str(folder)}
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True, env=environment)
    try:
        assert child.stdout.readline() == "running\n"
        time.sleep(0.3)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        answer = child.stdout.readline()
        waited = time.monotonic() - sent
        assert child.wait(timeout=60) == 0
    finally:
        child.kill()
        child.wait()
    assert answer == "interrupted\n", "the run ended before the signal came"
    # The run checks every 100 ms (0.1 to 0.2 s measured on a busy machine); the
    # bound leaves room for a loaded test machine and still tells a stopped run
    # from one that went on to its end, some ten seconds.
    assert waited < 2.0
