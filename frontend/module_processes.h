#pragma once

// The running instances of the installation's modules (the analysis programs beside the operator
// program), ending and starting them. Only the user's own processes are looked at: those whose
// executable (the real path of /proc/<pid>/exe) is the module, and those started here that still
// run under the module's name.

#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <utility>
#include <vector>

// The name of a module's heartbeat file without ".alv": the module's line without a four-character
// extension such as ".exe", else the whole line.
QString heartbeat_name(const QString& module_line);

class module_processes {
public:
    // Milliseconds a module has to end after SIGTERM before it is killed.
    static constexpr int32_t termination_wait_ms = 5000;

    std::vector<pid_t> running_instances(const QString& executable) const;
    // SIGTERM to every instance, then up to termination_wait_ms for them to end, then SIGKILL to those
    // left; true when none runs any more.
    bool end_instances(const QString& executable) const;
    // Started detached without arguments, in the operator program's working folder.
    bool start(const QString& executable);

private:
    std::vector<std::pair<pid_t, QString>> started_;
};
