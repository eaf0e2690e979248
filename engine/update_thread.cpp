#include "engine/update_thread.h"

#include "engine/keldo_98_main.h"

update_thread::update_thread(TKELDO_98_main& window) : main_window(&window)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void update_thread::do_it()
{
    if (!main_window)
        return;
    main_window->update_data();
    main_window->ole_update_in_progress = false;
}

void update_thread::run()
{
    // The call is dropped, releasing this thread, when the window is gone before it is delivered.
    if (main_window)
        QMetaObject::invokeMethod(main_window, [this] { do_it(); }, Qt::BlockingQueuedConnection);
}
