/*
 * The constructor decides once whether a GUI application exists, so the destructor pops exactly
 * what was pushed.
 */
#include "foundation/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

wait_cursor::wait_cursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (shown_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

wait_cursor::~wait_cursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}
