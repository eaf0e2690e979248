// The engine program: the engine main window on its own, started on "start.kq2" beside the
// executable or on the configuration named on the command line.
#include "acquire/avantes_usb2.h"
#include "acquire/keldo_main_window.h"
#include "acquire/tec5_devices.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "objects/fields/color_factors.h"
#include "spectra/collector_main.h"
#include "views/view_elements.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("KELDO");

    start_foundation();
    register_collector_service();
    register_master_model_kind();
    register_view_elements();
    provide_avantes_usb2_kind();
    provide_tec5_kinds();
    create_the_color_factors();

    int result = 0;
    {
        const QStringList arguments = QApplication::arguments().mid(1);
        const auto window = std::make_unique<Tkeldo_main_window>();
        window->FormCreate(arguments);
        // As an automation server the window stays hidden.
        if (arguments.isEmpty() || arguments.front() != QStringLiteral("-Embedding")) {
            window->show();
            window->update_data();
            window->update_plot();
        }
        result = QApplication::exec();
    }
    free_the_color_factors();
    stop_foundation();
    return result;
}
