#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/avantes_usb2.h"
#include "acquire/tec5_devices.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "frontend/shutdown_signals.h"
#include "frontend/splash.h"
#include "frontend/tovra_main.h"
#include "hardware/hardware_kinds.h"
#include "materials/material_folder_database.h"
#include "objects/fields/color_factors.h"
#include "platform/spreadsheet/excel_command.h"
#include "spectra/collector_main.h"
#include "views/view_elements.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("TOVRA");

    start_foundation();
    register_collector_service();
    register_material_database();
    register_master_model_kind();
    register_view_elements();
    provide_avantes_usb2_kind();
    provide_tec5_kinds();
    provide_hardware_kinds();
    provide_avantes_multi_spectrometer_kinds();
    create_the_color_factors();
    message_board_message(make_time_string() + "  TOVRA started");
    message_board_message("User folder: " + application_directory());

    splash = new Tsplash;
    splash->show();
    QApplication::processEvents();

    int result = 0;
    {
        QApplication::setApplicationDisplayName("TOVRA");
        const auto window = std::make_unique<Tfrontend_tovra>();
        close_on_shutdown_signals(*window);
        window->FormCreate();
        delete splash;
        splash = nullptr;
        if (!shutdown_requested()) {
            window->show();
            result = QApplication::exec();
        }
        release_shutdown_signals();
    }
    release_excel();
    free_the_color_factors();
    stop_foundation();
    return result;
}
