// Writes the prediction model of the demonstration installation to the file named on the command
// line (data/demo/database/products/DemoProduct/prediction.mvd and inspection.mvd are this program's
// output).
#include "frontend/demo_prediction_model.h"
#include "frontend/program_start.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovra_demo_writer <file>\n");
        return 2;
    }
    start_program();
    const QByteArray bytes = demo_prediction_model_bytes();
    QFile file(QString::fromLocal8Bit(argv[1]));
    const bool written =
        !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    stop_program();
    return written ? 0 : 1;
}
