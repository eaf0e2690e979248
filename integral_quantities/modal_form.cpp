#include "integral_quantities/modal_form.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {
namespace modal_form_unit {

// Ends a modal loop when the form it watches is hidden or closed.
class hidden_watch : public QObject {
public:
    explicit hidden_watch(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace modal_form_unit
}  // namespace

void show_form_modally(QWidget& form)
{
    QEventLoop loop;
    modal_form_unit::hidden_watch watch(loop);
    const QPointer<QWidget> shown = &form;
    form.installEventFilter(&watch);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    loop.exec();
    if (shown) {
        form.removeEventFilter(&watch);
        form.setWindowModality(Qt::NonModal);
    }
}
