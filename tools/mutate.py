#!/usr/bin/env python3
"""One-line mutations of the units named, each built and tested in turn.

For every line of code in each FILE, the script makes the small changes a
slip would make (a comparison turned, a condition negated, && for ||, a
constant off by one, a statement dropped), one at a time. Each mutant is
built in an existing build tree and the tests are run; a mutant that builds
and passes every test survived, and is listed at the end: a behaviour no
test holds. The file is always put back as it was, also when the run is
interrupted.

  tools/mutate.py [--build build] [--tests REGEX] [--max N] [--lines A-B]
                  FILE...

--tests limits ctest to the tests matching REGEX (all by default); --max
stops after N mutants per file; --lines mutates only those lines. It is not
run by CI: a round over one unit takes minutes to hours.
"""
import argparse
import os
import re
import signal
import subprocess
import sys

# (pattern, replacement) pairs; each match on a line is one mutant.
SWAPS = [
    (r"==", "!="),
    (r"!=", "=="),
    (r"(?<![<>=!])<=(?!=)", "<"),
    (r"(?<![<>=!])>=(?!=)", ">"),
    (r"(?<![<>\-=])<(?![<=])", "<="),
    (r"(?<![<>\-=])>(?![>=])", ">="),
    (r"&&", "||"),
    (r"\|\|", "&&"),
    (r"\btrue\b", "false"),
    (r"\bfalse\b", "true"),
    (r"\bcontinue;", "break;"),
    (r"\bbreak;", "continue;"),
    (r"if \(!", "if ("),
    (r"if \((?!!)", "if (!"),
    (r"(?<![\w.])([1-9][0-9]*)(?![\w.])", None),  # a number, one more and one less
]

SKIP = re.compile(r"^\s*(//|#|\*|/\*|$|namespace|}|\{)")


def mutants(line):
    """Every one-change version of line, with a short description."""
    out = []
    for pattern, replacement in SWAPS:
        for match in re.finditer(pattern, line):
            if replacement is None:
                value = int(match.group(1))
                for changed in (value + 1, value - 1):
                    text = line[: match.start()] + str(changed) + line[match.end():]
                    out.append((text, "%s -> %d" % (match.group(0), changed)))
                continue
            text = line[: match.start()] + replacement + line[match.end():]
            out.append((text, "%s -> %s" % (match.group(0), replacement)))
    stripped = line.strip()
    # A whole statement dropped (not a declaration, not a block's start).
    if stripped.endswith(";") and not re.match(r"^(return|[\w:<>,\s*&]+\s+\w+\s*(=|\(|;|\[))", stripped):
        out.append((re.sub(r"\S.*", ";", line), "statement dropped"))
    if stripped.startswith("return ") and stripped.endswith(";"):
        out.append((line.replace("return ", "return !", 1), "return negated"))
    return out


def run(command, cwd=None, timeout=None):
    """Runs command in a session of its own; whatever it leaves running (a
    looping mutant whose test was stopped) is killed with it."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return -1
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def stop(signum, frame):
    raise KeyboardInterrupt  # the file is put back by the finally below


def main():
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--tests", default="")
    parser.add_argument("--max", type=int, default=0)
    parser.add_argument("--lines", default="")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    first, last = 1, 10 ** 9
    if args.lines:
        first, last = (int(x) for x in args.lines.split("-"))
    build = ["cmake", "--build", args.build, "-j", str(os.cpu_count() or 1)]
    # A mutant that makes the program loop is killed by the time limit.
    test = ["ctest", "--test-dir", args.build, "-j", str(os.cpu_count() or 1), "--timeout", "120"]
    if args.tests:
        test += ["-R", args.tests]
    if run(build) != 0 or run(test, timeout=1800) != 0:
        sys.exit("the tree must build and pass its tests before mutating it")
    survivors = []
    counts = {"killed": 0, "survived": 0, "no build": 0}
    for path in args.files:
        with open(path) as f:
            original = f.read()
        lines = original.split("\n")
        tried = 0
        try:
            for number, line in enumerate(lines, 1):
                if number < first or number > last or SKIP.match(line):
                    continue
                for text, what in mutants(line):
                    if args.max and tried >= args.max:
                        break
                    tried += 1
                    changed = lines[:]
                    changed[number - 1] = text
                    with open(path, "w") as f:
                        f.write("\n".join(changed))
                    if run(build) != 0:
                        counts["no build"] += 1
                        continue
                    if run(test, timeout=1800) == 0:
                        counts["survived"] += 1
                        survivors.append("%s:%d: %s\n    %s" % (path, number, what, text.strip()))
                        print("survived %s:%d: %s" % (path, number, what), flush=True)
                    else:
                        counts["killed"] += 1
        finally:
            with open(path, "w") as f:
                f.write(original)
    run(build)
    print("\n%(killed)d killed, %(survived)d survived, %(no build)d did not build" % counts)
    for survivor in survivors:
        print(survivor)
    sys.exit(1 if survivors else 0)


if __name__ == "__main__":
    main()
