#pragma once

// A configuration whose work holds things: the demonstration (its film thickness and its ITO's
// Drude plasma frequency bound to fit parameters) with the thickness in a grid mode and the grid
// fits multidimensional, a view page with a script that waits and one that loops, a Color box
// study, a parameter variation among the special computations, the main window's parameter
// variation and animation, and an XRR spectrum. Built once per test program through the program's
// own commands and saved as a configuration file in the test's temporary home, which the tests
// load.

#include <QString>

#include <functional>
#include <memory>

class TKELDO_98_main;
class generic_view;

// The names the builder gives, for tests that reach the objects.
inline const QString work_page_name = QStringLiteral("work");
inline const QString waiting_script_name = QStringLiteral("waiting script");
inline const QString looping_script_name = QStringLiteral("looping script");
inline const QString color_box_name = QStringLiteral("color study");
inline const QString variation_study_name = QStringLiteral("thickness variation");
inline const QString xrr_spectrum_name = QStringLiteral("XRR");

// The script lines: a wait of 20 s, and 100 passes of 200 ms.
inline const QString waiting_script_line = QStringLiteral("delay,20000");
inline const QString looping_script_line = QStringLiteral("loop,,100,200");

// Adds the work objects to the demonstration the window holds and saves the configuration to the
// path; false (with the reason added as a test failure) when a step did not take.
bool build_work_configuration(TKELDO_98_main& window, const QString& path);

// The work configuration's file, built on the first call in a window of the demonstration that
// make_demo_window gives and reused by every later call of the process.
QString work_configuration_file(const std::function<std::unique_ptr<TKELDO_98_main>()>& make_demo_window);
// The same, built in a plain engine window that loaded the demonstration's configuration file.
QString work_configuration_file(const QString& demonstration);

// The script element of the work page with the name; null when the window holds none.
generic_view* work_script(TKELDO_98_main& window, const QString& name);

// The main window's studies run again as their items do: "Repeat parameter variation", one step of
// "Repeat parameter animation" (stopped again), and the special computations updated.
void repeat_the_studies(TKELDO_98_main& window);
