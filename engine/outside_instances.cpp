// The outside engine instances the window drives: creation and release, methods, showing and
// the batch control's content.

#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/outside_instances/keldo_server_creator.h"
#include "views/batch_control_window.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// Stacks the instance windows in the right quarter of the screen, the first at the top. A third of
// the height is the upper limit, so one or two windows do not fill the column. On 1920 x 1080 with
// four instances the height is min(269, 360) = 269, and index 3 lies at left 1440, top 538, width
// 480. The count must be at least 1, since it is a divisor.
QRect ole_server_tile(int32_t screen_width, int32_t screen_height, int32_t count, int32_t index)
{
    const int32_t height = std::min(screen_height / count - 1, screen_height / 3);
    return {screen_width * 3 / 4, (index - 1) * height, screen_width / 4, height};
}

// Positions run from 1 to the count; slot 0 of the list is a placeholder. The pointer remains
// owned by the list, so it must not be kept across a change of the number of instances.
outside_engine_instance* TKELDO_98_main::batch_outside_instance(int32_t index)
{
    if (index < 1 || index > external_ole_servers_number_of)
        return nullptr;
    return external_ole_servers[size_t(index)].get();
}

// An index outside the list and a failed read both give an invalid QVariant, so a caller cannot
// tell the two apart.
QVariant TKELDO_98_main::external_instance_member(int32_t instance, const QString& member_name)
{
    outside_engine_instance* asked = batch_outside_instance(instance);
    if (!asked)
        return {};
    try {
        return asked->read(member_name);
    } catch (const outside_instance_error&) {
        return {};
    }
}

// Both the first start of a position and its restarts in generate_ole_servers come through here,
// so they use the same class name.
std::unique_ptr<outside_engine_instance> TKELDO_98_main::new_ole_server_instance()
{
    return Cokeldoole::Create(keldo_class_name);
}

// Brings the list to the wanted number, ending instances from the highest index down or adding new
// ones at the end, so the remaining ones keep their indices. False means the change was refused
// and nothing was touched; true does not promise that every new instance came up. A y_step above
// zero turns on the progress messages.
bool TKELDO_98_main::generate_ole_servers(int32_t number, QLabel*, int32_t, int32_t, int32_t y_step)
{
    // The waits below run the event loop: what they let in may neither change the list again nor
    // call an instance that is about to go, and a call under way keeps its instance.
    const QString action = QStringLiteral("Changing the number of outside engine instances");
    if (!refuse_while_held(&external_ole_servers, action))
        return false;
    // Every instance is asked about before the first one is ended, so a refusal cannot leave the
    // list half changed.
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        if (!refuse_while_held(external_ole_servers[size_t(i)].get(), action))
            return false;
    const running_work changing(QStringLiteral("the creation of outside engine instances"), {&external_ole_servers});
    // A negative number counts as zero and ends all instances.
    number = std::max(number, 0);
    if (number < external_ole_servers_number_of) {
        for (int32_t i = external_ole_servers_number_of; i > number; --i) {
            // The position is freed even when the instance has ended and cannot be told.
            std::unique_ptr<outside_engine_instance> instance = std::move(external_ole_servers[size_t(i)]);
            // Count and list shrink before the instance is called, so events handled below cannot
            // reach it by its index. Going from 5 to 3, the first pass takes out position 5, sets
            // the count to 4 and leaves slots 0 to 4.
            external_ole_servers_number_of = i - 1;
            external_ole_servers.resize(size_t(i));
            try {
                instance->invoke(QStringLiteral("prepare_shutdown"));
            } catch (const outside_instance_error& error) {
                message_board_message(error.text());
            }
            handle_pending_events(changing);
            instance.reset();
            handle_pending_events(changing);
        }
    }
    if (number > external_ole_servers_number_of) {
        create_message_board();
        message_board->show_in_new_window();
        // One slot more than the number, because slot 0 is not used. The new slots stay empty
        // until the loop reaches them.
        external_ole_servers.resize(size_t(number) + 1);
        if (y_step > 0)
            message_board_message(QStringLiteral("Generate ") + QString::number(number - external_ole_servers_number_of) +
                                  QStringLiteral(" new instances ..."));
        for (int32_t i = external_ole_servers_number_of + 1; i <= number; ++i) {
            auto& position = external_ole_servers[size_t(i)];
            // A reference in the position is replaced only after its process has been ended.
            position.reset();
            position = new_ole_server_instance();
            // The count follows one position at a time, so during the waits below it does not
            // include slots that are still empty.
            external_ole_servers_number_of = i;
            for (int32_t second = 1; second <= 20; ++second) {
                Delay(1000, changing);
                // A running instance is waited for by the calls on it until it listens.
                if (position->alive())
                    break;
                // A process still not alive after waits 2, 5, 10 and 15 is replaced by a fresh
                // one, so up to five are started for a position, the last having five more waits.
                // After the twentieth the loop moves on to the next position.
                if (second == 2 || second == 5 || second == 10 || second == 15) {
                    position.reset();
                    position = new_ole_server_instance();
                }
            }
            if (y_step > 0)
                message_board_message(QStringLiteral("New instance finished ..."));
        }
    }
    // An instance that never came up keeps its position but cannot be told.
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        if (external_ole_servers[size_t(i)]->alive())
            external_ole_servers[size_t(i)]->assign(QStringLiteral("my_zimpa_index"), i);
    // A mere reduction does not create the board here, so there may be none to hide.
    if (message_board)
        message_board->hide();
    return true;
}

// Ends all instances in index order without the held checks and event handling of
// generate_ole_servers.
void TKELDO_98_main::release_all_ole_servers()
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i) {
        // The error is caught for each instance separately, so one that has already ended does not
        // keep the rest from being told and released.
        try {
            external_ole_servers[size_t(i)]->invoke(QStringLiteral("prepare_shutdown"));
        } catch (const outside_instance_error& error) {
            message_board_message(error.text());
        }
        external_ole_servers[size_t(i)].reset();
    }
    // Slot 0 stays, as the indexing from 1 expects.
    external_ole_servers.resize(1);
    external_ole_servers_number_of = 0;
}

void TKELDO_98_main::edit_number_of_ole_servers()
{
    if (!refuse_while_work_runs(QStringLiteral("Setting the number of instances")))
        return;
    // Each question offers the current number again, which Cancel keeps.
    int32_t number = -1;
    QString answer;
    do {
        answer = QString::number(external_ole_servers_number_of);
        // The box writes into answer; text that is no integer, or a negative number, brings the
        // question back. Zero is accepted and ends all instances.
        dialogs().input_box(QStringLiteral("OLE servers"), QStringLiteral("Enter number of servers: "), answer);
    } while (!integer_from_string(answer, number) || number < 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The two 50s go to parameters that generate_ole_servers ignores, while the 20 switches
        // its messages on. An unchanged number creates and ends nothing but sends the indices
        // again.
        generate_ole_servers(number, nullptr, 50, 50, 20);
    } catch (...) {
        // Override cursors are stacked, so this one must be taken off before the exception leaves,
        // or the wait cursor would remain.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TKELDO_98_main::external_ole_servers_load_default_method()
{
    create_message_board();
    message_board->show_in_new_window();
    // Uses the file chosen in select_fit_method_of_ole_servers; with none chosen, no instance is
    // touched.
    if (external_ole_servers_number_of > 0 && !external_ole_servers_method.isEmpty())
        for (int32_t i = 1; i <= external_ole_servers_number_of; ++i) {
            message_board_message(QStringLiteral("Loading method into server ") + QString::number(i));
            external_ole_servers[size_t(i)]->assign(QStringLiteral("configuration_file"), external_ole_servers_method);
        }
    message_board->hide();
}

void TKELDO_98_main::external_ole_servers_load_method(const QString& file_name)
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->assign(QStringLiteral("configuration_file"), file_name);
}

void TKELDO_98_main::external_ole_servers_show_first()
{
    if (external_ole_servers_number_of > 0)
        external_ole_servers[1]->invoke(QStringLiteral("show"));
}

void TKELDO_98_main::external_ole_servers_show_all()
{
    const int32_t n = external_ole_servers_number_of;
    if (n < 1)
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int32_t i = 1; i <= n; ++i) {
        const QRect tile = ole_server_tile(screen.width(), screen.height(), n, i);
        outside_engine_instance& instance = *external_ole_servers[size_t(i)];
        // Place and size are sent before the call that shows the window, so it appears in its tile
        // at once.
        instance.assign(QStringLiteral("main_window_left"), tile.left());
        instance.assign(QStringLiteral("main_window_width"), tile.width());
        instance.assign(QStringLiteral("main_window_top"), tile.top());
        instance.assign(QStringLiteral("main_window_height"), tile.height());
        instance.invoke(QStringLiteral("show"));
    }
}

void TKELDO_98_main::external_ole_servers_hide_all()
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->invoke(QStringLiteral("hide"));
}

void TKELDO_98_main::external_ole_servers_show_specific()
{
    const int32_t n = external_ole_servers_number_of;
    if (n < 1)
        return;
    int32_t index = 0;
    while (true) {
        // The suggestion is reset in each round, so an answer left unchanged shows the first
        // instance.
        QString answer = QStringLiteral("1");
        dialogs().input_box(QStringLiteral("External OLE servers"),
                            QStringLiteral("Enter index of server to be shown [1 ... ") + QString::number(n) +
                                QStringLiteral("]: "),
                            answer);
        if (integer_from_string(answer, index) && index >= 1 && index <= n)
            break;
    }
    external_ole_servers[size_t(index)]->invoke(QStringLiteral("show"));
}

// A line for an index outside the list is dropped without a message.
void TKELDO_98_main::send_script_line_to_external_server(int32_t index, const QString& line)
{
    if (index >= 1 && index <= external_ole_servers_number_of)
        external_ole_servers[size_t(index)]->invoke(QStringLiteral("execute_scriptline"), {line});
}

// Only remembers the file name; the instances get it when external_ole_servers_load_default_method
// runs.
void TKELDO_98_main::select_fit_method_of_ole_servers()
{
    int filter_index = 1;
    external_ole_servers_method =
        dialogs().open_file_name(QString(), QString(), QStringLiteral("All file types|*.*"), filter_index);
}

// The content travels through a temporary workbook: it is saved once here, then each instance is
// told to load that file.
void TKELDO_98_main::copy_batch_control_to_all_instances()
{
    const QString file_name = temporary_filename_in_user_folder();
    if (!the_batch_control->savetofile(file_name, QStringLiteral("2007")))
        return;
    // The workbook is only needed until the last instance has read it.
    struct remove_at_end {
        QString name;
        // As a destructor this also runs when a call on an instance throws, so the workbook does
        // not stay behind.
        ~remove_at_end() { QFile::remove(name); }
    } temporary{file_name};
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->invoke(QStringLiteral("batch_fit_load_excel_file"), {file_name});
}

void TKELDO_98_main::set_status(const QString& text)
{
    status = text;
    set_view_label(QStringLiteral("status"), text);
}

void TKELDO_98_main::analyze_all_sample_spectra(const QString&)
{
    show_message(QStringLiteral("Analyze all ..."));
}
