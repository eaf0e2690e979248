// Writes the demonstration configuration to the file named on the command line (the repository's
// data/start.kq2 is this program's output).
#include "engine/demo_configuration.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "views/view_elements.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: keldo_demo_writer <file>\n");
        return 2;
    }
    start_foundation();
    register_master_model_kind();
    register_view_elements();
    const QByteArray bytes = demo_configuration_bytes();
    QFile file(QString::fromLocal8Bit(argv[1]));
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    stop_foundation();
    return written ? 0 : 1;
}
