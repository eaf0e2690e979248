#pragma once

// The thread through which an automation client has the engine recompute: it hands do_it to the
// GUI thread, waits for it, and frees itself when done.

#include <QPointer>
#include <QThread>

class TKELDO_98_main;

class update_thread final : public QThread {
    Q_OBJECT

public:
    explicit update_thread(TKELDO_98_main& window);

    // On the GUI thread: update_data of the window, then ole_update_in_progress cleared.
    void do_it();

protected:
    void run() override;

private:
    QPointer<TKELDO_98_main> main_window;
};
