#!/usr/bin/env python3
"""scripts/bench_table.py on folders of benchmark outputs as scripts/bench.sh leaves them."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..",
                                                                 "scripts", "bench_table.py")


def run(name, ratio, turns=9, error=None):
    r = {"name": name, "run_name": name, "run_type": "iteration", "iterations": turns, "real_time": 1.0,
         "time_unit": "ms"}
    if error is not None:
        r["error_occurred"] = True
        r["error_message"] = error
    else:
        r.update(ratio=ratio, program_ms=ratio, baseline_ms=1.0, turns=turns)
    return r


class Table(unittest.TestCase):
    def folder(self, benches):
        """A folder of outputs: {bench: (status or None, runs, or a text for a broken JSON, or None)}."""
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        for bench, (status, runs) in benches.items():
            with open(os.path.join(d.name, bench + ".log"), "w") as f:
                f.write("log\n")
            if status is not None:
                with open(os.path.join(d.name, bench + ".status"), "w") as f:
                    f.write("%d\n" % status)
            if isinstance(runs, str):
                with open(os.path.join(d.name, bench + ".json"), "w") as f:
                    f.write(runs)
            elif runs is not None:
                with open(os.path.join(d.name, bench + ".json"), "w") as f:
                    json.dump({"benchmarks": runs}, f)
        return d.name

    def table(self, benches):
        p = subprocess.run([sys.executable, SCRIPT, self.folder(benches)], capture_output=True, text=True)
        return p.returncode, p.stdout

    def test_good_results_end_zero(self):
        status, out = self.table({
            "bench_banks_list": (0, [run("BM_Banks/0/0", 1.1), run("BM_Banks/1/0", 1.4)]),
            "bench_plants_list": (0, [run("BM_List/engine:0/case:0", 1.2)]),
        })
        self.assertEqual(status, 0, out)
        self.assertIn("3 ratios within their bound, 0 over", out)
        self.assertNotIn("Failed", out)

    def test_a_failed_or_silent_benchmark_is_named_and_ends_non_zero(self):
        cases = {
            "a crash, its output cut short": ({"bench_plants_list": (139, '{"benchmarks": [')}, "bench_plants_list"),
            "a status other than 0": ({"bench_plants_list": (1, [run("BM_List/engine:0/case:0", 1.2)])},
                                      "bench_plants_list: status 1"),
            "no JSON at all": ({"bench_banks_list": (0, None)}, "bench_banks_list: no JSON"),
            "an empty JSON": ({"bench_banks_list": (0, "")}, "bench_banks_list: JSON unreadable"),
            "no case with a figure": ({"bench_banks_list": (0, [])}, "bench_banks_list: no figure"),
            "a case stopped with an error": ({"bench_banks_list": (0, [run("BM_Banks/1/0", 0, error="baseline: x")])},
                                             "bench_banks_list: "),
            "a baseline timed at nothing": ({"bench_banks_list": (0, [run("BM_Banks/1/0", 0)])},
                                            "bench_banks_list: BM_Banks opening PostgreSQL: error: ratio 0"),
        }
        for what, (benches, named) in cases.items():
            with self.subTest(what):
                benches["bench_db"] = (0, [run("BM_Db/0/0", 1.0)])
                status, out = self.table(benches)
                self.assertEqual(status, 1, out)
                summary = out[out.index(" rows: "):]
                self.assertIn(named, summary)
                self.assertNotIn("bench_db", summary)

    def test_over_unbounded_skipped_and_few_turns_are_named_apart(self):
        untold = run("BM_Db/engine:1/case:0", 1.0)
        del untold["turns"], untold["iterations"]
        status, out = self.table({
            "bench_banks_list": (0, [run("BM_Banks/0/0", 2.5), run("BM_Banks/1/0", 0, error="skipped: no server")]),
            "bench_new_screen": (0, [run("BM_Screen/1/0", 4.0)]),
            "bench_db": (0, [run("BM_Db/engine:0/case:0", 1.0, turns=1), untold, run("BM_Db/engine:2/case:0", 1.4)]),
        })
        self.assertEqual(status, 0, out)
        summary = out[out.index(" rows: "):]
        # A ratio of too few turns counts neither within nor over, whatever its figure.
        self.assertIn("1 ratios within their bound, 1 over, 1 without a bound, 2 of too few turns; 1 skipped", summary)
        self.assertIn("Over their bound: banks_list BM_Banks opening SQLite 2.50 > 2", summary)
        self.assertIn("Skipped: banks_list BM_Banks opening PostgreSQL (no server)", summary)
        self.assertIn("Without a bound: new_screen BM_Screen 0 PostgreSQL", summary)
        self.assertIn("Fewer than 5 turns a side: db BM_Db read SQLite (1); db BM_Db read PostgreSQL (turns not told)",
                      summary)

    def test_three_engines_each_named_with_the_benchmarks_bound(self):
        status, out = self.table({
            "bench_customers_list": (0, [run("BM_List/engine:%d/register:0/case:0" % e, r)
                                         for e, r in ((0, 1.1), (1, 1.3), (2, 2.4))]),
        })
        self.assertEqual(status, 0, out)
        for engine in ("SQLite", "PostgreSQL", "MariaDB"):
            self.assertIn("| customers_list | BM_List register:0 first | %s |" % engine, out)
        summary = out[out.index(" rows: "):]
        self.assertIn("2 ratios within their bound, 1 over", summary)
        self.assertIn("MariaDB 2.40 > 2", summary)


if __name__ == "__main__":
    unittest.main()
