/*
 * Starts engine instances as child processes and hands them to the caller, who owns them from then
 * on. The class name goes to the new process as its last command-line argument. A program that
 * cannot be run ends in an exception, so a returned pointer is not null.
 */
#include "platform/outside_instances/keldo_server_creator.h"

#include <QCoreApplication>
#include <QFileInfo>

QString outside_instance_program;

std::unique_ptr<outside_engine_instance> Cokeldoole::Create(const QString& class_name)
{
    // The engine program beside this one: the operator program's windows are engine windows too,
    // but that program does not serve as an instance.
    const QString program = outside_instance_program.isEmpty()
                                ? QCoreApplication::applicationDirPath() + QStringLiteral("/keldo")
                                : outside_instance_program;
    // The check comes first, so launch makes no socket path for a missing program.
    auto instance = QFileInfo(program).isExecutable() ? outside_engine_instance::launch(program, {class_name}) : nullptr;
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
