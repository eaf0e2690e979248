#include "platform/spectrometer_simulator/library_windows.h"

#include <QCoreApplication>
#include <QEvent>

#include <map>
#include <mutex>

namespace {
namespace library_windows_unit {

struct table {
    std::mutex mutex;
    intptr_t last_id = 0;
    std::map<intptr_t, QObject*> windows;
    std::map<const QObject*, intptr_t> ids;
};

table& the_table()
{
    static table windows;
    return windows;
}

}  // namespace library_windows_unit
}  // namespace

intptr_t library_window_id(QObject* window)
{
    using namespace library_windows_unit;
    if (!window)
        return 0;
    table& t = the_table();
    const std::lock_guard lock(t.mutex);
    if (const auto known = t.ids.find(window); known != t.ids.end())
        return known->second;
    const intptr_t id = ++t.last_id;
    t.windows[id] = window;
    t.ids[window] = id;
    // Emitted before the object's memory goes, on its own thread; a post under the lock has
    // finished by then, and the object drops the events posted to it when it is freed.
    QObject::connect(window, &QObject::destroyed, [id, window] {
        table& t = the_table();
        const std::lock_guard lock(t.mutex);
        t.windows.erase(id);
        t.ids.erase(window);
    });
    return id;
}

void post_to_library_window(intptr_t id, QEvent* event)
{
    using namespace library_windows_unit;
    table& t = the_table();
    const std::lock_guard lock(t.mutex);
    const auto found = t.windows.find(id);
    if (found == t.windows.end()) {
        delete event;
        return;
    }
    QCoreApplication::postEvent(found->second, event);
}
