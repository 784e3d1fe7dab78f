#!/usr/bin/env python3
"""Counts the play tests of the last ctest run that ran, against those registered.

usage: count-play-tests.py BUILD_DIR JUNIT_FILE

The registered play tests are the tests that run the play test program, test_playtest
(`ctest --show-only=json-v1`); the results come from the JUnit file ctest wrote
(`--output-junit`). A play test that was skipped or not run at all counts as not run. Prints one line with the figures and ends with 1 when fewer play
tests ran than are registered, so that a machine where the game cannot draw does not pass quietly.
"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

PLAY_TEST_PROGRAM = "test_playtest"


def registered(build_dir):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build_dir, check=True,
                             capture_output=True, text=True).stdout
    # Every test the play test program runs, whatever its label (the campaign levels' extra seeds too).
    return {test["name"] for test in json.loads(listing).get("tests", [])
            if os.path.basename((test.get("command") or [""])[0]) == PLAY_TEST_PROGRAM}


def outcomes(junit_file):
    found = {}
    for case in ElementTree.parse(junit_file).getroot().iter("testcase"):
        status = case.get("status", "")
        skipped = case.find("skipped") is not None or status in ("notrun", "disabled")
        found[case.get("name")] = "skipped" if skipped else ("failed" if status == "fail" else "passed")
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    build_dir, junit_file = sys.argv[1], sys.argv[2]
    names = registered(build_dir)
    try:
        results = outcomes(junit_file)
    except (OSError, ElementTree.ParseError) as error:
        print(f"play tests: no results to count in {junit_file} ({error})")
        return 1
    passed = [name for name in names if results.get(name) == "passed"]
    failed = [name for name in names if results.get(name) == "failed"]
    skipped = sorted(name for name in names if results.get(name) == "skipped")
    missing = sorted(name for name in names if name not in results)
    print(f"play tests: {len(passed) + len(failed)} of {len(names)} ran ({len(passed)} passed, {len(failed)} failed), "
          f"{len(skipped)} skipped, {len(missing)} not run")
    for name in skipped[:10]:
        print(f"  skipped: {name}")
    for name in missing[:10]:
        print(f"  not run: {name}")
    if not names:
        print("play tests: none registered (is the build configured with -DBUILD_TESTS=ON?)")
        return 1
    return 0 if len(passed) + len(failed) == len(names) else 1


if __name__ == "__main__":
    sys.exit(main())
