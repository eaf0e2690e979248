#!/usr/bin/env python3
"""The ratios of the benchmarks to their references, from one run's JSON output.

Usage: ratios.py <benchmark output in JSON>

Each line: the entry's median real time divided by its reference's (the medians of the repetitions
when the run repeated them, else the single times), the same for their processor times, and the
entries with their real times. On a busy machine a single-threaded kernel's real time includes the
time other processes held its core, which may differ between the entry and its reference; its
processor time does not. The fit's entries are timed by the wall clock, with the event loop's turns
between the slices of the fit: for them the real times count. Pairs whose entries the run left out are
skipped. Run the benchmarks with --benchmark_enable_random_interleaving=true so that a change of the
machine's load falls on an entry and its reference alike.
"""

import json
import sys

# (entry, reference) by their names in the output.
PAIRS = [
    ("df_model_recalc_4_harmonic_3_drude_3_brendel_1000_points", "df_model_4_harmonic_3_drude_3_brendel_reference"),
    ("drude_model", "drude_model_reference"),
    ("damp_harm_osc", "damp_harm_osc_reference"),
    ("kim_osc", "kim_osc_reference"),
    ("brendel_osc", "brendel_osc_reference"),
    ("leng_osc", "leng_osc_reference"),
    ("tauc_lorentz", "tauc_lorentz_reference"),
    ("BM_spectrum_s_and_p/films:20", "BM_characteristic_matrix_reference_20_layers_shared_phase"),
    ("BM_spectrum_20_dispersive_films_s_and_p", "BM_characteristic_matrix_reference_20_dispersive_films_s_and_p"),
    ("fit_evaluation_one_film", "fit_evaluation_one_film_reference"),
    ("fit_4_parameters_fit_thread/window_updates:0/noise:0/busy:0/real_time",
     "fit_4_parameters_search_on_gui_thread/noise:0/busy:0/real_time"),
    ("fit_4_parameters_fit_thread/window_updates:0/noise:0/busy:1/real_time",
     "fit_4_parameters_search_on_gui_thread/noise:0/busy:1/real_time"),
]


def medians(output):
    """Entry name -> (real time, processor time) in nanoseconds: the median aggregate where there is one."""
    times = {}
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    for entry in output["benchmarks"]:
        name = entry.get("run_name", entry["name"])
        unit = scale[entry.get("time_unit", "ns")]
        nanoseconds = (entry["real_time"] * unit, entry["cpu_time"] * unit)
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                times[name] = nanoseconds
        elif name not in times:
            times[name] = nanoseconds
    return times


def main(arguments):
    if len(arguments) != 1:
        print(__doc__)
        return 2
    with open(arguments[0]) as file:
        times = medians(json.load(file))
    print("  real    cpu")
    for entry, reference in PAIRS:
        if entry in times and reference in times:
            (real, cpu), (reference_real, reference_cpu) = times[entry], times[reference]
            print(f"{real / reference_real:5.2f}x {cpu / reference_cpu:5.2f}x  "
                  f"{entry} {real / 1e3:.2f} us / {reference} {reference_real / 1e3:.2f} us")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
