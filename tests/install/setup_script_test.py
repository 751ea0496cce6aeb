#!/usr/bin/env python3
"""scripts/setup.sh, and the Makefile's two sets of packages, on machines
made of stand-ins for dpkg-query and apt-get.

The script runs with a PATH that holds only the stand-ins and the few
tools it uses, so the real dpkg and apt-get cannot be reached: nothing is
installed for real. The stand-ins answer as Debian's do (dpkg-query prints
what it knows and exits 1 when it does not know a package), remember what
they were asked, and apt-get "installs" a package by telling the stand-in
dpkg about it. Run as root, the cases of an unprivileged user run as
nobody through setpriv.

    setup_script_test.py SOURCE_DIR
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
NOBODY = 65534

DPKG_QUERY = r"""#!/bin/bash
# Answers from $STANDIN/known ("package want flag state" lines, the last
# of a package's the one in force) as dpkg-query -W -f='${Package} ${Status}\n' does.
if [ -e "$STANDIN/dpkg-broken" ]; then
  echo "dpkg-query: error: parsing file '/var/lib/dpkg/status' near line 7: newline in field name" >&2
  exit 2
fi
status=0
for p in "$@"; do
  case $p in -*) continue ;; esac
  echo "$p" >>"$STANDIN/dpkg-asked"
  line=$(awk -v p="$p" '$1 == p { line = $0 } END { if (line != "") print line }' "$STANDIN/known" 2>/dev/null)
  if [ -n "$line" ]; then echo "$line"; else echo "dpkg-query: no packages found matching $p" >&2; status=1; fi
done
exit $status
"""

APT_GET = r"""#!/bin/bash
# Remembers each call; "installs" by telling the stand-in dpkg-query.
echo "$*" >>"$STANDIN/apt-calls"
case $1 in
  update)
    if [ -e "$STANDIN/apt-update-fails" ]; then
      echo "E: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease  Temporary failure resolving" >&2
      exit 100
    fi ;;
  install)
    if [ -e "$STANDIN/apt-install-fails" ]; then
      echo "E: Unable to locate package libchafa-dev" >&2
      exit 100
    fi
    for p in "$@"; do
      case $p in install|-*) ;; *) echo "$p install ok installed" >>"$STANDIN/known" ;; esac
    done ;;
esac
"""

# What the script and the Makefile's setup call, besides the stand-ins.
TOOLS = ["bash", "env", "awk", "grep", "cat", "rm", "mktemp", "id", "head", "cmp", "cp", "mkdir", "make", "sh", "nproc"]


def package_list(*flags):
    out = subprocess.run([os.path.join(SOURCE, "scripts/setup.sh"), "--list", *flags],
                         check=True, capture_output=True, text=True).stdout
    return out.split()


PROGRAMS = package_list()
EVERYTHING = package_list("--tests")
TESTS_ONLY = [p for p in EVERYTHING if p not in PROGRAMS]


class Machine:
    """A folder of stand-ins, the state they keep, and a copy of the script."""

    def __init__(self, root):
        self.root = root
        self.state = os.path.join(root, "state")
        self.bin = os.path.join(root, "bin")
        os.makedirs(self.state)
        os.makedirs(self.bin)
        for name in TOOLS:
            os.symlink(shutil.which(name), os.path.join(self.bin, name))
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET)):
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(os.path.join(SOURCE, "scripts/setup.sh"), os.path.join(root, "scripts"))
        # nobody reads the copy and writes the state.
        os.chmod(root, 0o755)
        os.chmod(self.state, 0o777)

    def knows(self, lines):
        with open(os.path.join(self.state, "known"), "w") as f:
            f.writelines(line + "\n" for line in lines)
        os.chmod(os.path.join(self.state, "known"), 0o666)

    def flag(self, name):
        open(os.path.join(self.state, name), "w").close()

    def lines(self, name):
        try:
            with open(os.path.join(self.state, name)) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def run(self, command, user="root", path=None):
        env = {"PATH": path if path is not None else self.bin, "STANDIN": self.state,
               "TMPDIR": self.state, "HOME": self.root, "LC_ALL": "C.UTF-8"}
        prefix = []
        if user == "nobody":
            prefix = [shutil.which("setpriv"), f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        return subprocess.run(prefix + [shutil.which("env"), "-i", *[f"{k}={v}" for k, v in env.items()], *command],
                              cwd=self.root, capture_output=True, text=True, timeout=60)


def installed(packages):
    return [f"{p} install ok installed" for p in packages]


@unittest.skipUnless(os.geteuid() == 0, "the script's root and nobody cases need root")
class SetupScript(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="setup-test-")
        self.machine = Machine(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def setup(self, *flags, user="root"):
        return self.machine.run(["bash", "scripts/setup.sh", *flags], user=user)

    def test_installs_what_is_missing_as_root(self):
        one = PROGRAMS[len(PROGRAMS) // 2]
        cases = [
            ("knows none of them", [], [], [], PROGRAMS),
            ("knows all but one", [], [p for p in PROGRAMS if p != one], [], [one]),
            ("knows one only as removed", [], [p for p in PROGRAMS if p != one],
             [f"{one} deinstall ok config-files"], [one]),
            ("has the programs' packages, asked for the tests'", ["--tests"], PROGRAMS, [], TESTS_ONLY),
        ]
        for what, flags, have, other_lines, missing in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.machine.knows(installed(have) + other_lines)
                result = self.setup(*flags)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertEqual(result.stdout,
                                 "Installing the Debian packages Dask View needs: " + " ".join(missing) + "\n")
                self.assertEqual(self.machine.lines("apt-calls"),
                                 ["update -qq", "install -y -qq " + " ".join(missing)])
                self.assertEqual(sorted(self.machine.lines("dpkg-asked")), sorted(PROGRAMS + (TESTS_ONLY if flags else [])))
                # Once they are in, the next run has nothing to do and says nothing.
                again = self.setup(*flags)
                self.assertEqual((again.returncode, again.stdout, again.stderr), (0, "", ""))
                self.assertEqual(len(self.machine.lines("apt-calls")), 2)

    def test_a_command_on_path_stands_for_its_package(self):
        # Node.js's own packaging brings npm in its nodejs, which Debian's npm
        # conflicts with: the npm on PATH is taken for the package.
        self.machine.knows(installed([p for p in EVERYTHING if p != "npm"]))
        for what, npm_on_path, output in [
            ("no npm", False, "Installing the Debian packages Dask View needs: npm\n"),
            ("an npm on PATH", True, ""),
        ]:
            with self.subTest(what):
                if npm_on_path:
                    self.machine.knows(installed([p for p in EVERYTHING if p != "npm"]))
                    os.symlink(shutil.which("true"), os.path.join(self.machine.bin, "npm"))
                result = self.setup("--tests")
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, output, ""))
        self.assertEqual(self.machine.lines("apt-calls"), ["update -qq", "install -y -qq npm"])

    def test_apt_get_failing_says_why_after_its_output(self):
        for what, flag, apt_line, message in [
            ("install fails", "apt-install-fails", "E: Unable to locate package libchafa-dev",
             "scripts/setup.sh: apt-get install failed (status 100, its output above)"),
            ("update fails", "apt-update-fails", "E: Failed to fetch",
             "scripts/setup.sh: apt-get update failed (status 100, its output above), so nothing was installed"),
        ]:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.machine.flag(flag)
                result = self.setup()
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.splitlines()
                self.assertEqual(lines[-1], message)
                self.assertTrue(any(line.startswith(apt_line) for line in lines[:-1]), result.stderr)
                self.assertEqual(self.machine.lines("known"), [])

    def test_an_unprivileged_user_gets_the_one_line_to_run(self):
        one = PROGRAMS[0]
        for what, have, missing in [
            ("knows none of them", [], PROGRAMS),
            ("knows all but one", PROGRAMS[1:], [one]),
        ]:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.machine.knows(installed(have))
                result = self.setup(user="nobody")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr,
                                 "scripts/setup.sh: Dask View needs packages that are not installed; as root, run: "
                                 "apt-get install -y " + " ".join(missing) + "\n")
                self.assertEqual(self.machine.lines("apt-calls"), [])
        with self.subTest("has them all"):
            self.machine.knows(installed(PROGRAMS))
            result = self.setup(user="nobody")
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))

    def test_every_other_failure_is_one_line(self):
        no_dpkg = os.path.join(self.dir, "no-dpkg")
        os.makedirs(no_dpkg)
        for name in TOOLS:
            os.symlink(shutil.which(name), os.path.join(no_dpkg, name))
        cases = [
            ("no dpkg-query", lambda: self.machine.run(["bash", "scripts/setup.sh"], path=no_dpkg), 1,
             r"scripts/setup\.sh: dpkg-query is not on PATH: these are Debian's packages, install them by hand: cmake "),
            ("dpkg's database broken", lambda: (self.machine.flag("dpkg-broken"), self.setup())[1], 1,
             r"scripts/setup\.sh: dpkg-query could not tell which packages are installed \(status 2: "
             r"dpkg-query: error: parsing file"),
            ("an unknown argument", lambda: self.setup("--test"), 2,
             r"scripts/setup\.sh: unknown argument '--test' \(usage: "),
        ]
        for what, run, status, message in cases:
            with self.subTest(what):
                result = run()
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertRegex(result.stderr, "^" + message)
                self.assertEqual(self.machine.lines("apt-calls"), [])

    def test_make_run_asks_for_the_programs_packages_and_make_test_for_the_rest(self):
        build = os.path.join(self.dir, "build")
        make = ["make", "--no-print-directory", "-C", SOURCE, f"BUILD={build}"]
        # make run's set-up, then make test's, then make test's again.
        first = self.machine.run(make + ["setup-programs"])
        self.assertEqual(first.returncode, 0, first.stderr)
        second = self.machine.run(make + ["setup"])
        self.assertEqual(second.returncode, 0, second.stderr)
        third = self.machine.run(make + ["setup", "setup-programs"])
        self.assertEqual((third.returncode, third.stdout), (0, ""), third.stderr)
        self.assertEqual(self.machine.lines("apt-calls"), [
            "update -qq", "install -y -qq " + " ".join(PROGRAMS),
            "update -qq", "install -y -qq " + " ".join(TESTS_ONLY)])


class PackageLists(unittest.TestCase):
    def test_the_readme_lists_the_programs_packages(self):
        with open(os.path.join(SOURCE, "README.md")) as f:
            readme = f.read()
        installing = readme[readme.index("\n## Installing\n"):]
        installing = installing[:installing.index("\n## ", 1)]
        listed = re.search(r"^    apt-get install -y (.*)$", installing, re.MULTILINE)
        self.assertIsNotNone(listed, "the README's Installing has no apt-get line")
        self.assertEqual(listed.group(1).split(), PROGRAMS)

    def test_the_tests_add_to_the_programs_packages(self):
        self.assertEqual(EVERYTHING[:len(PROGRAMS)], PROGRAMS)
        self.assertTrue(TESTS_ONLY)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
