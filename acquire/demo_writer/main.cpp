// Writes the demonstration configuration to the file named first on the command line (the
// repository's data/start.kq2 is this program's output), and, when a second file is named, the same
// model saved by the coating-design window there (data/templates/zuna/template_overview.mvd).
#include "acquire/demonstration_device.h"
#include "acquire/spectrometer_list.h"
#include "engine/movrel_designer.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "integral_quantities/u_value.h"
#include "objects/fields/color_factors.h"
#include "views/view_elements.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

// The configuration file loaded into a hidden coating-design window and saved from it to the file.
bool save_from_coating_design_window(const QString& configuration, const QString& file)
{
    if (!the_color_factors)
        create_the_color_factors();
    TMovrel_designer designer;
    designer.FormCreate({QStringLiteral("-Embedding")});
    if (!designer.load_old_configuration(configuration))
        return false;
    designer.ObjectSaveDialog.take(file);
    return designer.save_configuration();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: keldo_demo_writer <file.kq2> [<file.mvd>]\n");
        return 2;
    }
    start_foundation();
    register_master_model_kind();
    register_view_elements();
    register_u_value_factory();
    // The coating-design window reads the demonstration's device.
    provide_spectrometer_list();
    const QByteArray bytes = demo_configuration_bytes();
    const QString demo = QString::fromLocal8Bit(argv[1]);
    QFile file(demo);
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written && argc == 3)
        written = save_from_coating_design_window(demo, QString::fromLocal8Bit(argv[2]));
    stop_foundation();
    return written ? 0 : 1;
}
