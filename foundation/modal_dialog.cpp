/*
 * Runs dialogs through one replaceable function held in a static variable, refuses them while
 * drawing is in progress, and centres windows on their screen.
 */
#include "foundation/modal_dialog.h"

#include "foundation/drawing_scope.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace {

modal_runner& installed_runner()
{
    static modal_runner runner;
    return runner;
}

}  // namespace

int run_modal(QDialog& dialog)
{
    dialog.setResult(QDialog::Rejected);
    if (drawing_in_progress()) {
        report_window_not_opened(dialog.windowTitle());
        return QDialog::Rejected;
    }
    const modal_runner& runner = installed_runner();
    const int answer = runner ? runner(dialog) : dialog.exec();
    // A runner may return an answer without calling done(); this keeps result() equal to it.
    dialog.setResult(answer);
    return answer;
}

modal_runner install_modal_runner(modal_runner runner)
{
    // After the swap the parameter holds the former runner, which the caller can install again.
    std::swap(installed_runner(), runner);
    return runner;
}

void centre_on_screen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}
