#include "engine/update_thread.h"

#include "engine/keldo_98_main.h"

#include <QCoreApplication>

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
    // The call goes to the application, which outlives the window: do_it checks the window on
    // the GUI thread, where it is freed.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { do_it(); }, Qt::BlockingQueuedConnection);
}
