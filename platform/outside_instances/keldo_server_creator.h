#pragma once

// The creator of outside engine instances: our own executable started hidden as an automation
// server ("-Embedding", the socket path, the class name), answering on its local socket.

#include "platform/outside_instances/outside_instance.h"

#include <QString>

#include <memory>

// The engine window's class name and the coating-design window's.
inline const QString keldo_class_name = QStringLiteral("keldo");
inline const QString zuna_colors_class_name = QStringLiteral("zuna.colors");

// The executable the instances run; empty (the start value): the engine program "keldo" beside
// this program's own.
extern QString outside_instance_program;

class Cokeldoole {
public:
    // Starts an instance of the class without waiting for it to listen (it answers once ready);
    // outside_instance_error when the program cannot be started.
    static std::unique_ptr<outside_engine_instance> Create(const QString& class_name = keldo_class_name);
    // Instances on another computer are not available: always outside_instance_error.
    static std::unique_ptr<outside_engine_instance> CreateRemote(const QString& machine_name,
                                                                 const QString& class_name = keldo_class_name);
};
