#!/usr/bin/env python3
"""The ratios of the benchmarks to their references, from one run's JSON output.

Usage: ratios.py <benchmark output in JSON>

Each line: the entry, its reference, their median real times (the medians of the repetitions when
the run repeated them, else the single times) and the entry's time divided by the reference's.
Pairs whose entries the run left out are skipped.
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
    """Entry name -> real time in nanoseconds: the median aggregate where there is one."""
    times = {}
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    for entry in output["benchmarks"]:
        name = entry.get("run_name", entry["name"])
        nanoseconds = entry["real_time"] * scale[entry.get("time_unit", "ns")]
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
    for entry, reference in PAIRS:
        if entry in times and reference in times:
            ratio = times[entry] / times[reference]
            print(f"{ratio:6.2f}x  {entry} {times[entry] / 1e3:.2f} us / {reference} {times[reference] / 1e3:.2f} us")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
