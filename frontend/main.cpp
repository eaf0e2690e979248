#include "acquire/avantes_usb2.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "objects/fields/color_factors.h"
#include "platform/spreadsheet/excel_command.h"
#include "spectra/collector_main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("TOVRA");

    start_foundation();
    register_collector_service();
    provide_avantes_usb2_kind();
    create_the_color_factors();
    message_board_message(make_time_string() + "  TOVRA started");
    message_board_message("User folder: " + application_directory());
    message_board->show_in_new_window();

    const int result = QApplication::exec();
    release_excel();
    free_the_color_factors();
    stop_foundation();
    return result;
}
