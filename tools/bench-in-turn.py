#!/usr/bin/env python3
"""Runs one or two benchmark programs in turn and prints the medians of their figures.

A figure taken once on a shared machine says more about the other programs than about the
code: the step of the same world moves by half between two minutes. This runs each program
`--rounds` times, alternating them (A B, B A, A B, ...) so that both see the same moments of
the machine, and prints per benchmark the median and the range of each figure asked for, with
the machine's load average and the benchmark's worker count beside it.

    python3 tools/bench-in-turn.py --rounds 6 --filter 'BM_MixedAfterWarmUp' \\
        --figures median_ms,caller_cpu_ms build/bench/bench_board_scenes

    python3 tools/bench-in-turn.py --rounds 6 --cores 2,3 --filter 'BM_MixedAfterWarmUp/workers:2' \\
        --figures median_ms old/bench_board_scenes build/bench/bench_board_scenes

`--cores` pins every run to those cores (taskset); `--display` runs each under a virtual X
server (the programs that open the game's window). The figure "time" is the benchmark's own
time column (real time where the benchmark asks for it), in its unit. Every program runs from
the repository's root, where it finds GameResources/.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_once(program, args):
    command = []
    if args.display:
        command += ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24"]
    if args.cores:
        command += ["taskset", "-c", args.cores]
    # The report goes to a file of its own: the game may print log lines to the standard output
    # in the middle of the program's own report.
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        command += [program, "--benchmark_filter=" + args.filter, "--benchmark_out=" + report.name,
                    "--benchmark_out_format=json"]
        command += args.extra
        environment = dict(os.environ, ALSOFT_DRIVERS="null")
        done = subprocess.run(command, cwd=ROOT, capture_output=True, text=True, env=environment)
        if done.returncode != 0:
            sys.exit("%s failed (exit %d):\n%s" % (program, done.returncode, done.stderr[-2000:]))
        try:
            return json.load(open(report.name))
        except ValueError:
            sys.exit("%s wrote no report:\n%s" % (program, done.stderr[-2000:]))


def figure_of(benchmark, name):
    if name == "time":
        return benchmark.get("real_time")
    return benchmark.get(name)


def short_name(name):
    # "BM_X/a:1/iterations:10/real_time" -> "BM_X/a:1"
    kept = [part for part in name.split("/") if not part.startswith("iterations:") and part != "real_time"]
    return "/".join(kept)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="one or two benchmark programs")
    parser.add_argument("--filter", required=True, help="the benchmarks to run (--benchmark_filter)")
    parser.add_argument("--figures", default="time", help="comma-separated counters (and 'time')")
    parser.add_argument("--rounds", type=int, default=5, help="runs of each program (default 5)")
    parser.add_argument("--cores", default="", help="pin every run to these cores (taskset -c)")
    parser.add_argument("--display", action="store_true", help="run each under xvfb-run")
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    args = parser.parse_args(argv)
    args.extra = extra
    if len(args.programs) > 2:
        parser.error("at most two programs")
    if args.cores and shutil.which("taskset") is None:
        parser.error("--cores needs taskset")
    figures = [f for f in args.figures.split(",") if f]
    programs = [os.path.abspath(p) for p in args.programs]
    # results[program][benchmark][figure] = [values]
    results = {p: {} for p in programs}
    units = {}
    for round_number in range(args.rounds):
        order = programs if round_number % 2 == 0 else programs[::-1]
        for program in order:
            report = run_once(program, args)
            for benchmark in report.get("benchmarks", []):
                if benchmark.get("run_type") == "aggregate" or benchmark.get("error_occurred"):
                    continue
                name = short_name(benchmark["name"])
                units[name] = benchmark.get("time_unit", "")
                kept = results[program].setdefault(name, {})
                for figure in figures + ["load", "workers"]:
                    value = figure_of(benchmark, figure)
                    if value is not None:
                        kept.setdefault(figure, []).append(float(value))
    print("rounds: %d%s" % (args.rounds, ", cores " + args.cores if args.cores else ""))
    for program in programs:
        print(os.path.relpath(program, ROOT))
        for name, kept in results[program].items():
            parts = []
            for figure in figures:
                values = kept.get(figure)
                if not values:
                    continue
                unit = " " + units.get(name, "") if figure == "time" else ""
                parts.append("%s %.2f%s (%.2f-%.2f)" % (figure, statistics.median(values), unit, min(values),
                                                        max(values)))
            load = kept.get("load")
            if load:
                parts.append("load %.1f-%.1f" % (min(load), max(load)))
            workers = kept.get("workers")
            if workers:
                parts.append("workers %d" % workers[0])
            print("  %s: %s" % (name, ", ".join(parts)))


if __name__ == "__main__":
    main()
