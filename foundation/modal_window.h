#pragma once

// A window (not a dialog) shown modal to the application, waited for in an event loop of its own
// until it is hidden (not when the system hides it with its minimised owner) or destroyed.

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace modal_window_unit {

class end_loop_on_hide : public QObject {
public:
    explicit end_loop_on_hide(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace modal_window_unit

// Returns once the user has closed the window, which is then non-modal again; false when the
// window was destroyed meanwhile.
inline bool show_window_modally(QWidget& window)
{
    // A window already shown becomes modal only when it is shown again.
    window.hide();
    const QPointer<QWidget> shown(&window);
    QEventLoop loop;
    modal_window_unit::end_loop_on_hide closed(loop);
    window.installEventFilter(&closed);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
    if (!shown)
        return false;
    window.removeEventFilter(&closed);
    window.setWindowModality(Qt::NonModal);
    return true;
}
