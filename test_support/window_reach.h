#pragma once

#include <QAction>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

#include <array>

// The ways by which a window never shown is first reached, each of which has to build the parts a
// window builds when first needed: shown alone, shown inside another window, drawn into a picture,
// its menu bar asked for.
template <class Window>
struct window_reach {
    const char* name;
    void (*reach)(Window& window, QWidget& host);
};

template <class Window>
const std::array<window_reach<Window>, 4>& ways_to_a_window()
{
    static const std::array<window_reach<Window>, 4> ways{{
        {"shown", [](Window& window, QWidget&) { window.show(); }},
        {"shown inside another window",
         [](Window& window, QWidget& host) {
             window.setParent(&host);
             host.show();
         }},
        {"drawn into a picture", [](Window& window, QWidget&) { window.grab(); }},
        {"its menu bar asked for", [](Window& window, QWidget&) { window.MainMenu1->actions(); }},
    }};
    return ways;
}

// The visible captions of a menu bar, without accelerator marks.
inline QStringList bar_captions(const QMenuBar& bar)
{
    QStringList captions;
    for (const QAction* action : bar.actions())
        if (action->isVisible())
            captions << QString(action->text()).remove(u'&');
    return captions;
}
