// The engine program: the engine main window on its own, started on "start.kq2" beside the
// executable or on the configuration named on the command line.
#include "acquire/keldo_main_window.h"
#include "engine/movrel_designer.h"
#include "foundation/main_form.h"
#include "frontend/program_start.h"
#include "platform/outside_instances/keldo_server_creator.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("KELDO");

    start_program();

    int result = 0;
    {
        const QStringList arguments = QApplication::arguments().mid(1);
        // An outside instance of the class "zuna.colors" is a coating-design window.
        const bool coating_design = arguments.size() >= 3 && arguments.front() == QStringLiteral("-Embedding") &&
                                    arguments.at(2) == zuna_colors_class_name;
        const std::unique_ptr<TKELDO_98_main> window =
            coating_design ? std::unique_ptr<TKELDO_98_main>(std::make_unique<TMovrel_designer>())
                           : std::make_unique<Tkeldo_main_window>();
        set_main_form(window.get());
        window->FormCreate(arguments);
        // As an automation server the window stays hidden.
        if (arguments.isEmpty() || arguments.front() != QStringLiteral("-Embedding")) {
            window->show();
            window->update_data();
            window->update_plot();
        }
        result = QApplication::exec();
    }
    stop_program();
    return result;
}
