#include "foundation/main_form.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QPointer<QWidget>& the_main_form()
{
    static QPointer<QWidget> form;
    return form;
}

}  // namespace

void set_main_form(QWidget* form)
{
    the_main_form() = form;
}

void main_form_closed(const QWidget* form)
{
    if (!form || form != the_main_form())
        return;
    // Once the close has returned: the windows it leaves open, then the loop.
    QTimer::singleShot(0, qApp, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
}
