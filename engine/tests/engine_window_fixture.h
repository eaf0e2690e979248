#pragma once

// The engine main window as the program makes it: view elements, master models and the spectra's
// U-value computation registered once, a window whose FormCreate found no start file, a temporary folder for files, and the demonstration
// configuration as shipped.

#include "engine/demo_configuration.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/master_model.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "fitting/two_parameter_variation.h"
#include "foundation/object_generation.h"
#include "integral_quantities/u_value.h"
#include "objects/model_flags.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/view_elements.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

// data/start.kq2 of the source tree.
QString shipped_demo_path();

// A "start.kq2" beside the test program or in the working folder (ctest runs the tests there, so
// the two are one): a window made without a folder of its own starts on the first, and a run by hand
// may have left either. Empty when there is none, else what to remove, named. (The operator tests'
// folder holds the engine program's start file by design.)
inline QString stray_start_files()
{
    QStringList found;
    for (const QString& folder : {executable_directory(), QDir::currentPath() + u'/'})
        if (const QString file = QDir::cleanPath(folder + QStringLiteral("start.kq2"));
            QFileInfo::exists(file) && !found.contains(file))
            found << file;
    return found.isEmpty() ? QString()
                           : QStringLiteral("a stray start configuration, every window's start: remove ") +
                                 found.join(QStringLiteral(" and "));
}

// Settings under which a fit goes on until it is stopped: never converged by its tolerance, never
// ended by a time or deviation threshold, and a new simplex whenever one has collapsed. A start
// with fit parameter sets takes the thresholds of the set it loads, so the sets' are lifted too.
inline void fit_until_stopped(TKELDO_98_main& window)
{
    window.tolerance = 0.0f;
    window.time_threshold = 0.0f;
    window.deviation_threshold = 0.0f;
    window.no_fit_restarts = 1000000000;
    for (const auto& step : window.fp_sets->items) {
        step->tolerance = 0.0f;
        step->time_threshold = 0.0f;
        step->deviation_threshold = 0.0f;
    }
}

inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write_file_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The item at the path of captions (as shown, "&File", "&New", ...) in the window's menu bar; null
// when the bar has none there.
inline QAction* menu_bar_item(const TKELDO_98_main& window, const QStringList& path)
{
    QList<QAction*> actions = window.MainMenu1->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        const auto at = std::find_if(actions.begin(), actions.end(),
                                     [&caption](const QAction* action) { return action->text() == caption; });
        if (at == actions.end())
            return nullptr;
        found = *at;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

// The question asked before a start, empty or template configuration replaces the one loaded.
inline const QString new_configuration_question =
    QStringLiteral("Are you sure to start with a new configuration? (Current configuration will be lost!)");

// A two-parameter map over two new master parameters "P" (2) and "Q" (3), added to the window's
// special computations.
inline special_computation_2_parameter_variation& add_map_over_two_masters(TKELDO_98_main& window)
{
    window.masters->create_master_parameter(QStringLiteral("P"), 2.0f, 2);
    window.masters->create_master_parameter(QStringLiteral("Q"), 3.0f, 2);
    window.the_special_computations->new_item(QStringLiteral("2 parameter variation"));
    auto& map =
        dynamic_cast<special_computation_2_parameter_variation&>(*window.the_special_computations->items.back());
    const int32_t masters = window.masters->no_items();
    window.fit_parameters->set_dialog_fit_parameter(map.sc_parameter_variation_the_parameter_1, target_master,
                                                    masters - 2, -1, -1, 1);
    window.fit_parameters->set_dialog_fit_parameter(map.sc_parameter_variation_the_parameter_2, target_master,
                                                    masters - 1, -1, -1, 1);
    return map;
}

// The configuration stream of a window or an object.
template <class Stored>
QByteArray configuration_stream(Stored& stored)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    stored.store_config(buffer);
    return bytes;
}

// Ends the timers a menu item started, and keeps the exit question on, so that only Exit answered
// with yes closes the window.
inline void end_timers(TKELDO_98_main& window)
{
    if (do_not_ask_if_exit)
        window.exit_question_checkClick();
    if (window.automation_timer_is_on())
        window.stop_automation_timer();
    window.parameter_animation_timer.stop();
}

// The engine main window with a program folder of the test's own ("start.kq2", "new.kq2", "database").
class program_folder_window : public TKELDO_98_main {
public:
    explicit program_folder_window(QString folder) : folder_(std::move(folder)) {}
    QString program_folder() const override { return folder_; }

private:
    QString folder_;
};

class engine_window_test : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        register_view_elements();
        register_master_model_kind();
        register_u_value_factory();
    }
    void SetUp() override
    {
        ASSERT_TRUE(create_startup_folders());
        program_object_version = current_program_object_version;
        configuration_still_ok = true;
        // Every window writes its settings file when it goes: each test starts without one.
        QFile::remove(file_in_application_directory(QStringLiteral("additional_default_values.ini")));
        // A database folder chosen in an earlier test is not the next one's.
        QFile::remove(file_in_application_directory(QStringLiteral("database_folder.ini")));
        window = make_window();
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        window.reset();
        // The process-wide workbook outlives the window: the next test finds it as the program starts.
        if (Treport_window* book = engine_report_window()) {
            book->express_book = workbook();
            book->clear_workbook();
            book->reset_dimensions();
        }
        // The next test starts with the flags as the program does.
        reset_model_flags();
    }

    static std::unique_ptr<TKELDO_98_main> make_window()
    {
        auto made = std::make_unique<TKELDO_98_main>();
        made->FormCreate();
        return made;
    }

    // The window's stream written in the generation and read into a new window.
    std::unique_ptr<TKELDO_98_main> round_trip(float generation, qint64* left_over = nullptr)
    {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            const program_generation_scope written(generation);
            window->store_config(buffer);
        }
        auto read = make_window();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const file_generation_scope stored(generation);
        read->load_config(buffer);
        if (left_over)
            *left_over = buffer.bytesAvailable();
        return read;
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<TKELDO_98_main> window;
};
