#pragma once

// Walks a window's menus and tool buttons as a user would and triggers each item in the real event
// loop, recording what it did: a dialog asked, a modal dialog shown, a board line, a window shown
// or hidden, another page or other menus shown, the item's check mark turned, the configuration
// changed, a file written, an address handed to the desktop, the clipboard filled, the window's
// picture changed. A crawl may run while work goes on (a fit, a measurement, a wait): each item is
// then triggered only while that work runs. A watchdog ends the process when an item does not come
// back.

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QDateTime>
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
// its cancel answer; input boxes and modal dialogs with the values they show; or those so and the
// questions with yes as well.
enum class crawl_answers { cancel, defaults, yes };

struct crawl_outcome {
    QString path;
    QStringList effects;
    QStringList failures;  // an exception, a hang, the window gone
    QString not_run;       // why the item was not triggered (disabled, hidden, in a hidden menu)
    QString work;          // the work that ran when the item was triggered
    bool asked_for_values = false;  // an input box or a modal dialog was shown
    bool asked_a_question = false;  // a message box offered yes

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
        // The work that must run while each item is triggered, by name; empty while it does not
        // run. An item triggered while it does not run fails.
        std::function<QString()> work;
        // Runs before each item, e.g. to start the work again that an earlier item ended.
        std::function<void()> before_item;
        // Runs once when an item has not come back after patience_seconds, as its user would end
        // work that goes on until stopped (the fits of a walk run so).
        std::function<void()> when_kept_waiting;
        int patience_seconds = 20;
        // Widgets that change on their own, left out of the picture compare.
        QList<QPointer<QWidget>> picture_leaves_out;
        // A third pass answers yes to the questions of the items that asked one (but those named last).
        bool confirm = false;
        // Outcome paths ("File > Open  (yes answers)") not triggered, with the fault that keeps them out.
        QMap<QString, QString> pending;
        // Looks at every window and modal dialog an item shows, while shown, and at the crawled window
        // before the first item and after each that changed its page, menus, picture or configuration
        // (e.g. to check their layout).
        std::function<void(QWidget&)> look_at;
        // Leaves the windows an item shows open (a walk goes on in them); closed after each item otherwise.
        bool keep_new_windows = false;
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
    // order), then pass two with default answers over the items that asked for values, and, when
    // the probes ask to confirm, pass three with yes answers over those that asked a question. With parts
    // above 1 only every parts-th item from the part-th on (counted from 0) is crawled; the items
    // named in last are crawled in every part.
    std::vector<crawl_outcome> crawl(const QStringList& last = {}, int part = 0, int parts = 1);

    // One line per outcome: the path, then what it did or why it failed.
    static QString table(const std::vector<crawl_outcome>& outcomes);

    QWidget* window() const { return window_.data(); }

private:
    struct state;
    using file_map = QMap<QString, QByteArray>;
    // A file's content hash with the size and times it had when read: a file whose size and times
    // stay is not read again (the folders may hold programs of hundreds of megabytes).
    struct hashed_file {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        QByteArray hash;
    };

    state snapshot() const;
    // The content hash of every file below the probed folders.
    file_map files_below() const;
    void close_new_windows(const QList<QWidget*>& before) const;

    QPointer<QWidget> window_;
    probes probes_;
    mutable QMap<QString, hashed_file> hashed_files_;
};

// The outcomes that did nothing though not listed in silent_allowed (path and reason), and the
// listed paths the crawl did not find; empty when the crawl meets the list. A listed item may
// still do something: some depend on what the items before them left behind.
QStringList unexpected_silence(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed);
// The same for a part of a crawl: the listed paths are looked for among every item of the window.
QStringList unexpected_silence(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed,
                               const std::vector<crawl_item>& every_item);

// Calls start, which runs work that turns the event loop itself (a script's wait, the grid fits, a
// study, a database wait), and runs inside from the first turn of that loop at which ready holds;
// false when inside never ran.
bool run_inside_work(const std::function<void()>& start, const std::function<bool()>& ready,
                     const std::function<void()>& inside);

// The windows a user sees besides popups and tooltips.
QList<QWidget*> visible_windows();

// The caption as a user sees it: "&&" as "&", the other mnemonic marks left out.
QString without_mnemonic(QString text);

// Whether the effect tells that the item was refused because work ran.
bool is_refusal(const QString& effect);
// Whether the item was refused with a message because work ran.
bool refused_while_working(const crawl_outcome& outcome);
