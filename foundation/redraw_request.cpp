#include "foundation/redraw_request.h"

redraw_request::redraw_request(QObject& owner, std::function<void()> routine)
{
    // The timer is no child of the owner: it goes with this object, which the owner holds.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, &owner, std::move(routine));
}

void redraw_request::ask()
{
    if (!timer_.isActive())
        timer_.start();
}
