#pragma once

// Walks a window's menus and tool buttons as a user would and triggers each item in the real event
// loop, recording what it did: a dialog asked, a modal dialog shown, a board line, a window shown
// or hidden, another page or other menus shown, the item's check mark turned, the configuration
// changed, a file written, an address handed to the desktop, the clipboard filled, the window's
// picture changed. A watchdog ends the process when an item does not come back.

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

struct crawl_item {
    QString path;  // "File > Save as" or "[button] Start"; a second item of the same path gets " #2"
    QPointer<QAction> action;
    QPointer<QAbstractButton> button;
    QList<QPointer<QAction>> menus;  // the actions of the menus that lead to the item
};

// How the dialogs an item shows are answered: every question, input, file and modal dialog with
// its cancel answer, or input boxes and modal dialogs with the values they show.
enum class crawl_answers { cancel, defaults };

struct crawl_outcome {
    QString path;
    QStringList effects;
    QStringList failures;  // an exception, a hang, the window gone
    QString not_run;       // why the item was not triggered (disabled, hidden, in a hidden menu)
    bool asked_for_values = false;  // an input box or a modal dialog was shown

    bool silent() const { return not_run.isEmpty() && effects.isEmpty(); }
};

class menu_crawler {
public:
    struct probes {
        // The window's configuration stream; empty for a window without one.
        std::function<QByteArray()> configuration;
        // Folders whose files count as written when they appear or change.
        QStringList folders;
        // Compare the window's picture before and after (for windows that do not change on their own).
        bool picture = true;
        // Runs after each item, e.g. to end work the item started in the background.
        std::function<void()> after_item;
    };

    menu_crawler(QWidget& window, probes observed);

    // Every enabled or disabled item of the window's menu bars (submenus included, each menu
    // announced as about to show first) and every tool button the user can see.
    std::vector<crawl_item> items() const;

    // Triggers the item from the event loop, lets the loop run on and records the effects. Answers
    // queued in the scripted dialog service come first. Fails the process after hang_seconds
    // without return.
    crawl_outcome trigger(const crawl_item& item, crawl_answers answers, int hang_seconds = 60);

    // Pass one over every item with cancel answers (the items named in last at the end, in their
    // order), then pass two with default answers over the items that asked for values.
    std::vector<crawl_outcome> crawl(const QStringList& last = {});

    // One line per outcome: the path, then what it did or why it failed.
    static QString table(const std::vector<crawl_outcome>& outcomes);

    QWidget* window() const { return window_.data(); }

private:
    struct state;
    state snapshot() const;
    void close_new_windows(const QList<QWidget*>& before) const;

    QPointer<QWidget> window_;
    probes probes_;
};

// The outcomes that did nothing though not listed in silent_allowed (path and reason), and the
// listed paths the crawl did not find; empty when the crawl meets the list. A listed item may
// still do something: some depend on what the items before them left behind.
QStringList unexpected_silence(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed);
