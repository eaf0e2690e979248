/*
 * Runs the operator program from common start-up through splash screen, main window and event loop
 * to the common stop. The window lives in an inner block, so it is destroyed before stop_program()
 * runs.
 */
#include "foundation/folders.h"
#include "foundation/main_form.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "frontend/program_start.h"
#include "frontend/shutdown_signals.h"
#include "frontend/splash.h"
#include "frontend/tovra_main.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("TOVRA");

    start_program();
    message_board_message(make_time_string() + "  TOVRA started");
    message_board_message("User folder: " + application_directory());

    splash = new Tsplash;
    splash->show();
    // The event loop is not running yet, so the splash gets its events handled here.
    QApplication::processEvents();

    int result = 0;
    {
        QApplication::setApplicationDisplayName("TOVRA");
        const auto window = std::make_unique<Tfrontend_tovra>();
        close_on_shutdown_signals(*window);
        set_main_form(window.get());
        window->FormCreate();
        delete splash;
        splash = nullptr;
        // A shutdown asked for during FormCreate() skips the window and the event loop, and the
        // result stays 0.
        if (!shutdown_requested()) {
            window->show();
            result = QApplication::exec();
        }
        release_shutdown_signals();
    }
    stop_program();
    return result;
}
