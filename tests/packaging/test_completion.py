#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The bash completions of kezctl and kez-unit-sim as a person meets them: an interactive
bash on a pseudo-terminal, the completions loaded the way bash-completion loads them, words
typed and Tab pressed. After each Tab, a key bound to print the line being edited shows what
Tab made of it.

    test_completion.py COMPLETION_FILE...
"""
import os
import pty
import select
import sys
import tempfile
import time
import unittest

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
COMPLETIONS = []  # the files under test, from the command line
MARK = "@@"


class InteractiveBash:
    """bash -i on a pseudo-terminal, with readline and bash-completion as a login has."""

    def __init__(self, folder):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            env = {"PATH": "/usr/bin:/bin", "HOME": folder, "TERM": "dumb", "PS1": "$ ",
                   "INPUTRC": "/dev/null", "LANG": "C.UTF-8"}
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
        sources = "; ".join(f"source {completion}" for completion in COMPLETIONS)
        self.run(f"source {BASH_COMPLETION}; {sources}; "
                 f"bind -x '\"\\C-t\": printf \"\\n{MARK}%s{MARK}\\n\" \"$READLINE_LINE\"'")

    def read_until(self, text, seconds=20):
        seen = ""
        deadline = time.monotonic() + seconds
        while text not in seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {text!r} from bash; it wrote: {seen!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                seen += os.read(self.fd, 4096).decode("utf-8", "replace")
        return seen

    def run(self, command):
        os.write(self.fd, (command + "; echo done-$((6*7))\n").encode())
        self.read_until("done-42")

    def complete(self, typed, tabs=1):
        """The line after typing `typed` and pressing Tab `tabs` times."""
        os.write(self.fd, typed.encode())
        for _ in range(tabs):
            os.write(self.fd, b"\t")
            time.sleep(0.3)  # each Tab is a separate key press, as typed
        os.write(self.fd, b"\x14")  # Ctrl+T: prints the line
        shown = self.read_until(MARK + "\r\n", 20)
        line = shown[shown.rindex(MARK, 0, shown.rindex(MARK)) + len(MARK):shown.rindex(MARK)]
        os.write(self.fd, b"\x15")  # Ctrl+U: the line is dropped, nothing runs
        return line

    def close(self):
        os.write(self.fd, b"exit\n")
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class CompletionInBash(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = cls.folder.name
        open(os.path.join(root, "site.kez"), "w").close()
        os.mkdir(os.path.join(root, "backups"))
        for unit in ("kitchen", "lobby"):
            open(os.path.join(root, "backups", unit + ".kez"), "w").close()
        cls.bash = InteractiveBash(root)

    @classmethod
    def tearDownClass(cls):
        cls.bash.close()
        cls.folder.cleanup()

    def test_lines_after_tab(self):
        cases = [
            # (typed, Tab presses, the line afterwards)
            ("kezctl upl", 1, "kezctl upload "),
            ("kezctl upload site.kez tel", 1, "kezctl upload site.kez telnet:"),
            ("kezctl diff site.kez seri", 1, "kezctl diff site.kez serial:"),
            ("kezctl send ser", 1, "kezctl send serial:"),
            ("kezctl download serial:/dev/pts", 1, "kezctl download serial:/dev/pts/"),
            ("kezctl download serial:/dev/pts/ptm", 1, "kezctl download serial:/dev/pts/ptmx "),
            ("kezctl upload site.kez serial:/dev/pts/ptm", 1,
             "kezctl upload site.kez serial:/dev/pts/ptmx "),
            ("kezctl history backups kit", 1, "kezctl history backups kitchen "),
            ("kezctl history backups lo", 1, "kezctl history backups lobby "),
            ("kezctl upload si", 1, "kezctl upload site.kez "),
            ("kezctl apply --dry", 1, "kezctl apply --dry-run "),
        ]
        self.check(cases)

    def test_simulator(self):
        cases = [
            # (typed, Tab presses, the line afterwards)
            ("kez-unit-sim --temp", 1, "kez-unit-sim --template "),
            ("kez-unit-sim --template 1", 1, "kez-unit-sim --template 16 "),
            ("kez-unit-sim --line-end l", 1, "kez-unit-sim --line-end lf "),
            ("kez-unit-sim --line-end cr", 2, "kez-unit-sim --line-end cr"),
            ("kez-unit-sim --config si", 1, "kez-unit-sim --config site.kez "),
            ("kez-unit-sim --log back", 1, "kez-unit-sim --log backups/"),
            ("kez-unit-sim --pt", 1, "kez-unit-sim --pty "),
            ("kez-unit-sim --port 2", 1, "kez-unit-sim --port 2"),
            ("kez-unit-sim --vers", 1, "kez-unit-sim --version "),
            ("kezctl --vers", 1, "kezctl --version "),
        ]
        self.check(cases)

    def check(self, cases):
        for typed, tabs, expected in cases:
            with self.subTest(typed=typed):
                self.assertEqual(self.bash.complete(typed, tabs), expected)


if __name__ == "__main__":
    while len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        COMPLETIONS.append(os.path.abspath(sys.argv.pop(1)))
    if not os.path.exists(BASH_COMPLETION):
        print("bash-completion is not installed")
        sys.exit(77)
    unittest.main()
