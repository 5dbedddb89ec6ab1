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
        # HOME is the folder: the user's inventory and hosts list, as a user keeps them.
        config = os.path.join(root, ".config", "kez-config")
        os.makedirs(config)
        with open(os.path.join(config, "units"), "w") as units:
            units.write("#gone telnet:amp-gone.example.net\n"
                        "shop telnet:amp-shop.example.net:2300\n"
                        "basement serial:/dev/ttyUSB0\n")
        with open(os.path.join(config, "hosts"), "w") as hosts:
            hosts.write("# the sites' amplifiers\n"
                        "amp-kitchen.example.net,192.0.2.7 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5\n"
                        "[amp-cellar.example.net]:2222 ssh-rsa AAAAB3NzaC1yc2E\n"
                        "@revoked amp-roof.example.net ssh-rsa AAAAB3NzaC1yc2E\n"
                        "|1|F1E1KeoE/eEWhi10WpGv4OdiO6Y=|3988QV0VE8wmZL7suNrYQLITLCg= ssh-rsa AAAA\n"
                        "!amp-hidden.example.net,amp-hall*.example.net ssh-rsa AAAA\n"
                        "amp-garden.example.net:2222\n"
                        "fe80::1\n"
                        "   amp-attic.example.net   \n")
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

    def test_telnet_hosts(self):
        cases = [
            # (typed, Tab presses, the line afterwards)
            # The hosts list: names and addresses by comma, a marker before them, [ ] and
            # the ssh port of the known_hosts form and a port after a name dropped.
            ("kezctl download telnet:amp-k", 1, "kezctl download telnet:amp-kitchen.example.net "),
            ("kezctl download telnet:192.0", 1, "kezctl download telnet:192.0.2.7 "),
            ("kezctl show telnet:amp-ce", 1, "kezctl show telnet:amp-cellar.example.net "),
            ("kezctl send telnet:amp-ro", 1, "kezctl send telnet:amp-roof.example.net "),
            ("kezctl serve telnet:amp-ga", 1, "kezctl serve telnet:amp-garden.example.net "),
            ("kezctl download telnet:amp-at", 1, "kezctl download telnet:amp-attic.example.net "),
            ("kezctl download telnet:fe8", 1, "kezctl download telnet:fe80::1 "),
            # Hashed names, negations, patterns and comments name no host.
            ("kezctl download telnet:|", 1, "kezctl download telnet:|"),
            ("kezctl download telnet:!", 1, "kezctl download telnet:!"),
            ("kezctl download telnet:amp-hal", 1, "kezctl download telnet:amp-hal"),
            ("kezctl download telnet:amp-go", 1, "kezctl download telnet:amp-go"),
            # The inventories' units as they name them, with their ports: the user's and
            # the example beside the completion.
            ("kezctl backup --dir backups telnet:amp-sh", 1,
             "kezctl backup --dir backups telnet:amp-shop.example.net:2300 "),
            ("kezctl diff site.kez telnet:lobby", 1,
             "kezctl diff site.kez telnet:lobby-amp.example.net:23 "),
            ("kezctl apply site.kez telnet:10.0", 1, "kezctl apply site.kez telnet:10.0.0.5 "),
            ("kezctl download --telnet amp-k", 1, "kezctl download --telnet amp-kitchen.example.net "),
            ("kezctl download --telnet fe8", 1, "kezctl download --telnet fe80::1 "),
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
