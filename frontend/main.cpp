#include "foundation/object_generation.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("TOVRA");

    QMainWindow window;
    window.setWindowTitle("TOVRA");
    auto* label = new QLabel(QString("Object generation %1").arg(double(program_object_version), 0, 'f', 2));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
