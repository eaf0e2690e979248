#pragma once

// What the touch field and the external fit view need of the engine main window beyond view_owner:
// its automation timer and object commands, and the outside engine instances it drives through the
// inter-process layer.

#include <QString>
#include <QVariant>

#include <cstdint>

class view_automation {
public:
    virtual ~view_automation() = default;
    virtual bool automation_timer_running() const = 0;
    virtual void stop_automation_timer() = 0;
    virtual void start_automation_timer() = 0;
    // The slider action of the main window off.
    virtual void switch_off_slider_action() = 0;
    // The command offered to the object of that name in the engine's lists.
    virtual void execute_object_command(const QString& object_name, const QString& command) = 0;
};

// The outside engine instances, numbered from 1.
class external_engine_instances {
public:
    virtual ~external_engine_instances() = default;
    virtual int32_t external_instance_count() const = 0;
    // A member of the instance's automation interface read by its name ("fitting",
    // "sample_description", "automation_timer_state"); an empty value when the instance does not
    // answer.
    virtual QVariant external_instance_member(int32_t instance, const QString& member_name) = 0;
};
