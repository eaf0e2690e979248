// The windows a maker's library posts to, by id: a message reaches a live window from any thread,
// and one for a window that has gone is dropped.

#include "platform/spectrometer_simulator/library_windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class counting_window : public QObject {
public:
    int received = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++received;
        return true;
    }
};

TEST(library_windows, messages_from_a_library_thread_reach_only_a_window_that_lives)
{
    auto window = std::make_unique<counting_window>();
    const intptr_t id = library_window_id(window.get());
    ASSERT_NE(id, 0);
    EXPECT_EQ(library_window_id(window.get()), id) << "one id for as long as the window lives";
    EXPECT_EQ(library_window_id(nullptr), 0);

    std::thread library([id] {
        for (int i = 0; i < 3; ++i)
            post_to_library_window(id, new QEvent(QEvent::User));
    });
    library.join();
    QCoreApplication::sendPostedEvents(window.get());
    EXPECT_EQ(window->received, 3);

    // Posted but not handled when the window goes, and posted after it went.
    post_to_library_window(id, new QEvent(QEvent::User));
    window.reset();
    std::thread late([id] { post_to_library_window(id, new QEvent(QEvent::User)); });
    late.join();
    QCoreApplication::sendPostedEvents();

    auto next = std::make_unique<counting_window>();
    EXPECT_NE(library_window_id(next.get()), id) << "an id is never given again";
    post_to_library_window(id, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(next.get());
    EXPECT_EQ(next->received, 0);
}

}  // namespace
