#pragma once

// A configuration holding one object of every kind the engine's factories offer, built in an engine
// main window as the engine program makes it, with the tools the tests of whole configurations
// share: a watchdog against hangs, an answer for every modal dialog and the window's stream.

#include "foundation/modal_dialog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TKELDO_98_main;
class QTreeWidgetItem;

// Ends the process with the step it was in when a step takes longer than its limit: a hang in the
// event loop would otherwise stop the test run without a word.
class hang_watchdog {
public:
    explicit hang_watchdog(std::chrono::seconds limit);
    ~hang_watchdog();
    hang_watchdog(const hang_watchdog&) = delete;
    hang_watchdog& operator=(const hang_watchdog&) = delete;

    // A new step: its time starts now.
    void step(const QString& what);

private:
    void watch();

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string current_;
    std::chrono::steady_clock::time_point deadline_;
    bool ended_ = false;
    std::thread thread_;
};

// Answers every modal dialog with a rejection while it lives and counts them.
class rejecting_modal_dialogs {
public:
    rejecting_modal_dialogs();
    ~rejecting_modal_dialogs();
    rejecting_modal_dialogs(const rejecting_modal_dialogs&) = delete;
    rejecting_modal_dialogs& operator=(const rejecting_modal_dialogs&) = delete;

    int shown = 0;
    QStringList titles;
    // Looks at each dialog, shown for the while, before it is rejected.
    std::function<void(QWidget&)> look_at;

private:
    modal_runner previous_;
};

// The engine program's start-up (kinds, factories, tables), once per process; undone when the
// test run ends.
void start_engine_program_once();

// The engine main window as the engine program makes it (with its device list), or the coating-
// design window, created on the start file beside the tests.
std::unique_ptr<TKELDO_98_main> make_engine_window(bool coating_design);

// What adding every kind gave: the type texts refused, by list.
struct every_kind_summary {
    int made = 0;
    QStringList refused;
};

// Adds to the window's configuration one object of every kind of every factory: materials, terms of
// every kind in a model, a stack with a layer of every kind, spectra, master and fit parameters
// bound to each kind of target, view elements on a new page, devices without hardware, fit
// parameter sets, distributions, optical functions, final numbers, special computations and (in the
// coating-design window) integral quantities. Each object is named after its kind. The view
// elements that store what happened before (the memory in use, the devices' messages, the material
// columns of the active material list) are left out. Each list is a step of the watchdog.
every_kind_summary add_every_kind(TKELDO_98_main& window, hang_watchdog& watchdog);

// Every view page of the window drawn in turn in the event loop, the page shown before last. Text
// elements showing the program's state (sample, version, rating) take it when drawn, and the text
// they show is what they store.
void draw_every_view_page(TKELDO_98_main& window);

// The window's configuration saved to a file as "Save" does, loaded into a fresh window of its kind
// as "Open" does and saved from there again, each window's model recomputed and its view pages
// drawn before it is saved: both files' bytes.
struct configuration_round_trip {
    bool saved = false;
    bool loaded = false;
    QByteArray first;
    QByteArray second;
};
configuration_round_trip save_load_and_save_again(TKELDO_98_main& window, bool coating_design);

// Empty for equal streams; otherwise where they part, with the bytes around it in both.
QString first_difference(const QByteArray& first, const QByteArray& second);

// Lets the event loop run for the time, serving timers and posted events.
void run_event_loop_for(int milliseconds);
