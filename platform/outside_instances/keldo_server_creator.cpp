#include "platform/outside_instances/keldo_server_creator.h"

#include <QCoreApplication>
#include <QFileInfo>

QString outside_instance_program;

std::unique_ptr<outside_engine_instance> Cokeldoole::Create(const QString& class_name)
{
    QString program = outside_instance_program;
    if (program.isEmpty()) {
        // The engine program beside this one (the operator program's windows are engine windows
        // too), else this program itself.
        const QFileInfo engine(QCoreApplication::applicationDirPath() + QStringLiteral("/keldo"));
        program = engine.isExecutable() ? engine.filePath() : QCoreApplication::applicationFilePath();
    }
    auto instance = outside_engine_instance::launch(program, {class_name});
    if (!instance)
        throw outside_instance_error(QStringLiteral("The automation server ") + class_name +
                                     QStringLiteral(" could not be started (") + program + QStringLiteral(")."));
    return instance;
}

std::unique_ptr<outside_engine_instance> Cokeldoole::CreateRemote(const QString& machine_name, const QString& class_name)
{
    throw outside_instance_error(QStringLiteral("The automation server ") + class_name + QStringLiteral(" on ") +
                                 machine_name + QStringLiteral(" is not available."));
}
