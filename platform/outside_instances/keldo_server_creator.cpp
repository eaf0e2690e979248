#include "platform/outside_instances/keldo_server_creator.h"

#include <QCoreApplication>

QString outside_instance_program;

std::unique_ptr<outside_engine_instance> Cokeldoole::Create(const QString& class_name)
{
    const QString program =
        outside_instance_program.isEmpty() ? QCoreApplication::applicationFilePath() : outside_instance_program;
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
