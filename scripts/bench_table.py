#!/usr/bin/env python3
"""The table of every benchmark's ratio from the JSON outputs scripts/bench.sh keeps.

    python3 scripts/bench_table.py FOLDER [FOLDER ...]

One markdown row per case: benchmark, case, engine, ratio (the program's time over the
hand-written baseline's, the "ratio" counter the benchmarks set), the bound the benchmark was
given and whether the ratio is over it. The figures of a benchmark timed against an absolute
target are made here, as its header says they are read.

The summary names apart what is not a ratio within its bound: the cases over their bound, the
benchmarks that failed (a status other than 0 in BENCH.status, which scripts/bench.sh writes, or
a case that stopped with an error), those that gave no output (a run with no JSON, an empty or
broken one, or none of its cases with a figure), the cases skipped for an engine not there (the
benchmarks' "skipped: ..." messages), the ratios without a bound and those of fewer than five
turns a side (or turns not told), which count neither within nor over their bound. A ratio that
is not a positive number (a baseline timed at nothing) is a failure. It ends with status 1 when a
benchmark failed or gave no output, else 0.
"""
import glob
import json
import math
import os
import re
import sys

ENGINES = {0: "SQLite", 1: "PostgreSQL", 2: "MariaDB"}

# The fewest turns a side a ratio is the median of.
MIN_TURNS = 5

# The message with which a benchmark skips a case it cannot run here (a server not named).
SKIPPED = "skipped: "

# Bounds: (benchmark, case pattern, engine or None, bound); the first that matches holds. None as
# the bound: the figure is reported beside, with no bound set on it.
BOUNDS = [
    ("bench_account_chooser", "", None, 2),
    ("bench_account_statement", "", None, 2),
    ("bench_accounts_tree", "", None, 2),
    ("bench_agenda_deadlines", "", None, 1.5),
    ("bench_article_lookup", "", None, 1.5),
    ("bench_articles_list", "", None, 2),
    ("bench_assets_list", "", None, 2),
    ("bench_backup", "", None, 1.2),
    ("bench_banks_list", "", None, 2),
    ("bench_customers_list", "", None, 2),
    ("bench_contacts_list", "", None, 2),
    ("bench_employees_list", "", None, 2),
    ("bench_vehicles_list", "", None, 2),
    ("bench_db", "", None, 1.5),
    ("bench_doc_draft", "BM_Read", None, 3),
    ("bench_doc_draft", "opening", None, 50),
    ("bench_doc_draft", "locked", None, 50),
    ("bench_doc_totals", "", None, 2),
    ("bench_docpages_numbering", "BM_ProposeAndConfirm", None, 1.5),
    ("bench_docpages_numbering", "BM_FillComboCli", None, 2),
    ("bench_document_list", "", None, 2),
    ("bench_due_list", "", None, 1.5),
    ("bench_evord_list", "", None, 2),
    ("bench_export_interventions", "", None, 1.3),
    ("bench_first_note_list", "", None, 2),
    ("bench_first_note_posting", "", None, 2),
    ("bench_fulfilment_list", "", None, 3),
    ("bench_grid_paint", "", None, 1.5),
    ("bench_invoice_from_notes", "BM_LibraryStatements", None, 2),
    ("bench_movement_print", "", None, 2),
    ("bench_order_parties", "", None, 2),
    ("bench_plants_list", "first", 0, 1.2),
    ("bench_plants_list", "", None, 1.5),
    ("bench_printman", "ReportAgainstQuery", None, 1.5),
    ("bench_registers_map", "", None, 2),
    ("bench_rows_reload", "", 0, 3),
    ("bench_rows_reload", "", 1, 2),
    ("bench_rows_reload", "", 2, 2),
    ("bench_rows_sort", "BM_ListSortByAmount", None, 3),
    ("bench_sharedviews_clienti", "", None, 2),
    ("bench_sharedviews_comuni", "", None, 2),
    ("bench_sharedviews_conn", "", None, 3),
    ("bench_sharedviews_devices", "", None, 1.5),
    ("bench_server_typing", "", None, 3),
    ("bench_sharedviews_records", "", None, 1.2),
    ("bench_sharedviews_bolleart", "", None, 1.2),
    ("bench_sharedviews_clientilist", "", None, 1.5),
    ("bench_sharedviews_totals", "", None, 3),
    ("bench_startup", "", None, 1.3),
    ("bench_stock_lookup", "", None, 2),
    ("bench_stock_placement", "BM_ImportList", None, 3),
    ("bench_stock_placement", "BM_GetMagGiac", None, 1.5),
    ("bench_stock_recompute", "", None, 1.5),
    ("bench_warehouse_list", "", None, 2),
    ("bench_warehouse_value", "", None, 2),
]

# The names of a benchmark's numbered cases (its second argument, or the named one), as its source
# calls them.
CASE_NAMES = {
    "bench_plants_list": ("case", ["first", "middle", "end", "sort", "filter", "find", "select"]),
    "bench_customers_list": ("case", ["first", "end", "sort", "filter", "find", "restore"]),
    "bench_employees_list": ("case", ["first", "end", "sort", "dates", "kinds", "find"]),
    "bench_vehicles_list": ("case", ["first", "end", "sort", "dates", "kinds", "find"]),
    "bench_contacts_list": ("case", ["year", "month", "istat", "find"]),
    "bench_articles_list": ("case", ["first", "end", "sort", "filter", "find"]),
    "bench_assets_list": ("case", ["period", "date", "amount", "sort", "find"]),
    "bench_banks_list": (None, ["opening", "near end", "open by key", "sort click", "filter"]),
    "bench_db": ("case", ["read", "insert", "open by key"]),
    "bench_sharedviews_comuni": (None, ["start", "middle", "end"]),
    "bench_sharedviews_records": (None, ["prepared once", "prepared each time"]),
    "bench_stock_lookup": (None, ["much-moved article", "rarely moved article"]),
    "bench_movement_print": (None, ["delivery notes", "invoices"]),
}

# Benchmarks whose registered names already name the case its "case" argument numbers.
NAMED_CASES = {"bench_account_statement", "bench_document_list", "bench_first_note_list"}

# Benchmarks with no engine argument, and the engine they run on ("" for none).
ENGINELESS = {"bench_backup": "SQLite", "bench_grid_paint": "", "bench_rows_sort": ""}

ARG = re.compile(r"^(?:(\w+):)?(-?\d+)$")
NOT_CASE = re.compile(r"^(iterations|min_time|repeats|manual_time|real_time|process_time|threads):?")


def bound_of(bench, case, engine):
    for name, pattern, on, bound in BOUNDS:
        if name == bench and pattern in case and (on is None or ENGINES.get(on) == engine):
            return bound
    return None


def split_name(bench, name):
    """(case, engine) of a run's name: its name parts and non-engine arguments, its engine."""
    words, args, engine = [], [], None
    for part in name.split("/"):
        if NOT_CASE.match(part):
            continue
        m = ARG.match(part)
        if not m:
            words.append(part)
        elif m.group(1) == "engine" or (m.group(1) is None and not args and engine is None):
            engine = int(m.group(2))
        else:
            names = CASE_NAMES.get(bench)
            number = int(m.group(2))
            if names and m.group(1) == names[0] and 0 <= number < len(names[1]):
                part = names[1][number]
            if not (bench in NAMED_CASES and m.group(1) == "case"):
                args.append(part)
    if bench in ENGINELESS:
        args = ([str(engine)] if engine is not None else []) + args
        return " ".join(words + args), ENGINELESS[bench]
    if bench == "bench_startup":
        return words[0].rsplit("_", 1)[0], words[0].rsplit("_", 1)[1]
    return " ".join(words + args), ENGINES.get(engine, str(engine) if engine is not None else "")


def rows_of(bench, runs):
    """(case, engine, ratio or an error text, turns, note) of one benchmark's runs."""
    out, by_name = [], {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        case, engine = split_name(bench, run.get("run_name", run["name"]))
        if run.get("label"):
            case += " " + run["label"]
        by_name[run.get("run_name", run["name"])] = run
        if run.get("error_occurred"):
            message = run.get("error_message", "?")
            if message.startswith(SKIPPED):
                out.append((case, engine, "skipped", "", message[len(SKIPPED):]))
            else:
                out.append((case, engine, "error: " + message, "", ""))
        elif "ratio" in run and not (is_number(run["ratio"]) and math.isfinite(run["ratio"]) and run["ratio"] > 0):
            out.append((case, engine, "error: ratio %s (a side timed at nothing)" % run["ratio"], "", ""))
        elif "ratio" in run:
            note = ""
            if "program_ms" in run and "baseline_ms" in run:
                note = "%.3g ms / %.3g ms" % (run["program_ms"], run["baseline_ms"])
            turns = run.get("turns", run.get("iterations", ""))
            out.append((case, engine, run["ratio"], int(turns) if isinstance(turns, float) else turns, note))
    time = lambda n: by_name[n]["real_time"] if n in by_name and not by_name[n].get("error_occurred") else None
    unit = lambda n: by_name[n].get("time_unit", "")
    if bench == "bench_doc_draft":
        # A stored note's draft opened, against its target in milliseconds; the file's lock held by
        # the draft's save as a share of the transaction's.
        opened = time("BM_OpenSheet/engine:0/draft:2")
        if opened is not None:
            out.append(("opening a stored note's draft, ms (target)", "SQLite", opened,
                        by_name["BM_OpenSheet/engine:0/draft:2"]["iterations"], unit("BM_OpenSheet/engine:0/draft:2")))
        # The file locked by a new note's save through the draft, in milliseconds against the
        # same target: how long another workstation waits on the file. The share of the same
        # writes done in one transaction is shown beside it, no longer judged: that transaction
        # fell from over a second to a few milliseconds once its stock recount was served by an
        # index, while the write-back holds the file as long as before.
        draft, whole = by_name.get("BM_NewNote/engine:0/draft:1"), by_name.get("BM_NewNote/engine:0/draft:0")
        if draft and draft.get("locked_ms"):
            share = ("; %.3g ms in one transaction" % whole["locked_ms"]) if whole and whole.get("locked_ms") else ""
            out.append(("new note: file locked by the draft's save, ms (target)", "SQLite", draft["locked_ms"],
                        draft["iterations"], "ms" + share))
    return out


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def read_folder(folder, table, failed, missing):
    """Appends each benchmark's rows of one folder to `table`; the benchmarks that failed or gave
    no output to `failed` and `missing` as (benchmark, why)."""
    benches = set()
    for pattern in ("bench_*.json", "bench_*.log", "bench_*.status"):
        for path in glob.glob(os.path.join(folder, pattern)):
            benches.add(os.path.basename(path).rsplit(".", 1)[0])
    for bench in sorted(benches):
        status_path = os.path.join(folder, bench + ".status")
        if os.path.exists(status_path):
            status = open(status_path).read().strip()
            if status != "0":
                failed.append((bench, "status " + (status or "?")))
        path = os.path.join(folder, bench + ".json")
        if not os.path.exists(path):
            missing.append((bench, "no JSON"))
            table.append((bench, "", "", "no output", "", None, ""))
            continue
        try:
            runs = json.load(open(path)).get("benchmarks", [])
        except (OSError, ValueError) as e:
            missing.append((bench, "JSON unreadable (%s)" % e))
            table.append((bench, "", "", "no output: %s" % e, "", None, ""))
            continue
        rows = rows_of(bench, runs)
        if not any(is_number(ratio) or ratio == "skipped" for _, _, ratio, _, _ in rows):
            missing.append((bench, "no figure"))
        if not rows:
            table.append((bench, "", "", "no ratio", "", None, ""))
        for case, engine, ratio, turns, note in rows:
            if isinstance(ratio, str) and ratio.startswith("error"):
                failed.append((bench, "%s %s: %s" % (case, engine, ratio)))
            table.append((bench, case, engine, ratio, turns, bound_of(bench, case, engine), note))


def main(folders):
    table, loads, failed, missing = [], [], [], []
    for folder in folders:
        for what in ("start", "end"):
            path = os.path.join(folder, "load-%s.txt" % what)
            if os.path.exists(path):
                loads.append(open(path).read().strip())
        read_folder(folder, table, failed, missing)
    print()
    for line in loads:
        print("Load: " + line)
    print()
    # Turns: the turns a side the ratio is the median of.
    print("| Benchmark | Case | Engine | Ratio | Bound | Over | Turns | Program / baseline |")
    print("|---|---|---|---|---|---|---|---|")
    over, within, unbounded, skipped, few = [], 0, [], [], []
    for bench, case, engine, ratio, turns, bound, note in table:
        number = is_number(ratio)
        name = " ".join(w for w in (bench[len("bench_"):], case, engine) if w)
        flag = ""
        if number and not (is_number(turns) and turns >= MIN_TURNS):
            few.append("%s (%s)" % (name, "%d" % turns if is_number(turns) else "turns not told"))
        elif number and bound is None:
            unbounded.append(name)
        elif number and ratio > bound:
            flag = "**over**"
            over.append("%s %.2f > %g" % (name, ratio, bound))
        elif number:
            within += 1
        if ratio == "skipped":
            skipped.append("%s (%s)" % (name, note) if note else name)
        shown = "%.2f" % ratio if number else ratio
        print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (bench[len("bench_"):], case, engine, shown,
                                                             "—" if bound is None else "%g" % bound, flag, turns, note))
    print()
    print("%d rows: %d ratios within their bound, %d over, %d without a bound, %d of too few turns; %d skipped; "
          "%d benchmarks failed, %d gave no output." % (len(table), within, len(over), len(unbounded), len(few),
                                                        len(skipped), len({b for b, _ in failed}),
                                                        len({b for b, _ in missing})))
    for title, items in (("Over their bound", over), ("Failed", ["%s: %s" % f for f in failed]),
                         ("No output", ["%s: %s" % m for m in missing]), ("Skipped", skipped),
                         ("Without a bound", unbounded), ("Fewer than %d turns a side" % MIN_TURNS, few)):
        if items:
            print("%s: %s." % (title, "; ".join(items)))
    return 1 if failed or missing else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
