#include "test_support/menu_crawl.h"

#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "test_support/scripted_user_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// How long the event loop runs on after an item came back, for the work it posted.
constexpr int settle_ms = 50;

QString short_text(const QString& text)
{
    QString line = text.simplified();
    return line.size() > 90 ? line.left(87) + QStringLiteral("...") : line;
}

QString window_name(const QWidget& widget)
{
    const QString title = widget.windowTitle();
    return QString::fromLatin1(widget.metaObject()->className()) +
           (title.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(short_text(title)));
}

void walk_menu(const QString& path, const QList<QPointer<QAction>>& menus, const QList<QAction*>& actions,
               std::vector<crawl_item>& found)
{
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QString item_path =
            path.isEmpty() ? without_mnemonic(action->text()) : path + QStringLiteral(" > ") + without_mnemonic(action->text());
        if (QMenu* menu = action->menu()) {
            emit menu->aboutToShow();
            walk_menu(item_path, menus + QList<QPointer<QAction>>{action}, menu->actions(), found);
        } else {
            found.push_back({item_path, action, nullptr, menus});
        }
    }
}

QByteArray clipboard_fingerprint()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QString& format : data->formats()) {
        hash.addData(format.toUtf8());
        hash.addData(data->data(format));
    }
    return hash.result();
}

QByteArray content_hash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray("unreadable");
}

// Ends the process when the GUI thread has not come back from an item in time: a busy loop
// cannot be ended from the event loop.
class hang_watchdog {
public:
    hang_watchdog(const QString& path, int seconds)
        : thread_([this, text = path.toStdString(), seconds] {
              std::unique_lock lock(mutex_);
              if (!done_changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "menu crawl: \"%s\" did not come back within %d s\n", text.c_str(), seconds);
                  std::fflush(stderr);
                  std::abort();
              }
          })
    {
    }
    ~hang_watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

QList<QWidget*> visible_windows()
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            shown << widget;
    }
    return shown;
}

QString without_mnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Takes the addresses the program hands to the desktop (web pages, help and other files) while a
// crawl runs, so that no browser starts and the hand-over counts as the item's effect.
class desktop_address_recorder : public QObject {
    Q_OBJECT

public:
    desktop_address_recorder()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~desktop_address_recorder() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public slots:
    void open(const QUrl& address) { opened << address.toString(); }

private:
    const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                              QStringLiteral("mailto")};
};

menu_crawler::file_map menu_crawler::files_below() const
{
    file_map files;
    for (const QString& folder : probes_.folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            hashed_file& known = hashed_files_[path];
            const hashed_file now{info.size(), info.lastModified(), info.metadataChangeTime(), {}};
            if (known.hash.isEmpty() || known.size != now.size || known.modified != now.modified ||
                known.changed != now.changed)
                known = {now.size, now.modified, now.changed, content_hash(path)};
            files.insert(path, known.hash);
        }
    }
    return files;
}

struct menu_crawler::state {
    QStringList board;               // before the probes below wrote their lines
    QStringList board_after_probes;  // with them
    QStringList pages;               // the page each tab widget of the window shows
    QStringList menu_bar;            // the menus the user can open
    size_t dialogs = 0;
    QList<QWidget*> windows;
    bool window_visible = false;
    QByteArray configuration;
    file_map files;
    QByteArray clipboard;
    QImage picture;
};

menu_crawler::menu_crawler(QWidget& window, probes observed) : window_(&window), probes_(std::move(observed)) {}

std::vector<crawl_item> menu_crawler::items() const
{
    std::vector<crawl_item> found;
    if (!window_)
        return found;
    for (QMenuBar* bar : window_->findChildren<QMenuBar*>())
        if (bar->window() == window_)
            walk_menu(QString(), {}, bar->actions(), found);
    for (QToolButton* button : window_->findChildren<QToolButton*>()) {
        // Scroll arrows of tab bars and menu bars belong to those widgets.
        if (button->window() != window_ || !button->isVisibleTo(window_) ||
            qobject_cast<QTabBar*>(button->parentWidget()) || qobject_cast<QMenuBar*>(button->parentWidget()))
            continue;
        QString caption = without_mnemonic(button->text());
        if (caption.isEmpty())
            caption = button->toolTip();
        if (caption.isEmpty())
            caption = button->objectName();
        found.push_back({QStringLiteral("[button] ") + caption, nullptr, button, {}});
        if (QMenu* menu = button->menu()) {
            emit menu->aboutToShow();
            walk_menu(QStringLiteral("[button] ") + caption, {}, menu->actions(), found);
        }
    }
    QMap<QString, int> seen;
    for (crawl_item& item : found)
        if (const int n = ++seen[item.path]; n > 1)
            item.path += QStringLiteral(" #%1").arg(n);
    return found;
}

menu_crawler::state menu_crawler::snapshot() const
{
    state s;
    // Writing the configuration may add board lines of its own: the board is read on both sides of it.
    if (message_board)
        s.board = message_board->lines();
    if (probes_.configuration && window_)
        s.configuration = probes_.configuration();
    s.board_after_probes = message_board ? message_board->lines() : QStringList();
    s.dialogs = scripted_dialogs().log.size();
    s.windows = visible_windows();
    s.window_visible = window_ && window_->isVisible();
    if (window_) {
        for (const QTabWidget* tabs : window_->findChildren<QTabWidget*>())
            if (tabs->window() == window_ && tabs->isVisibleTo(window_))
                s.pages << without_mnemonic(tabs->tabText(tabs->currentIndex()));
        for (const QMenuBar* bar : window_->findChildren<QMenuBar*>())
            if (bar->window() == window_ && bar->isVisibleTo(window_))
                for (const QAction* menu : bar->actions())
                    if (menu->isVisible() && menu->isEnabled())
                        s.menu_bar << without_mnemonic(menu->text());
    }
    s.files = files_below();
    s.clipboard = clipboard_fingerprint();
    if (probes_.picture && window_) {
        s.picture = window_->grab().toImage();
        // The painter works in the window's coordinates whatever the picture's pixel ratio.
        QPainter painter(&s.picture);
        for (const QPointer<QWidget>& left_out : probes_.picture_leaves_out)
            if (left_out && left_out->isVisibleTo(window_))
                painter.fillRect(QRect(left_out->mapTo(window_.data(), QPoint(0, 0)), left_out->size()), Qt::black);
    }
    return s;
}

void menu_crawler::close_new_windows(const QList<QWidget*>& before) const
{
    for (QWidget* shown : visible_windows())
        if (shown != window_ && !before.contains(shown))
            shown->close();
}

crawl_outcome menu_crawler::trigger(const crawl_item& item, crawl_answers answers, int hang_seconds)
{
    crawl_outcome outcome;
    outcome.path = item.path;
    if (!window_) {
        outcome.failures << QStringLiteral("the window is gone");
        return outcome;
    }
    if (!item.action && !item.button) {
        outcome.not_run = QStringLiteral("gone (an earlier item removed it)");
        return outcome;
    }
    if (item.action ? !item.action->isEnabled() : !item.button->isEnabled()) {
        outcome.not_run = QStringLiteral("disabled");
        return outcome;
    }
    if (item.action && !item.action->isVisible()) {
        outcome.not_run = QStringLiteral("hidden");
        return outcome;
    }
    for (const QPointer<QAction>& menu : item.menus)
        if (!menu || !menu->isVisible() || !menu->isEnabled()) {
            outcome.not_run = QStringLiteral("in a hidden or disabled menu");
            return outcome;
        }

    if (probes_.before_item)
        probes_.before_item();
    const state before = snapshot();
    const bool checked_before = item.action && item.action->isChecked();
    QStringList modal_shown;
    QStringList modal_windows;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        modal_shown << window_name(dialog);
        if (probes_.look_at) {
            dialog.show();
            probes_.look_at(dialog);
            dialog.hide();
        }
        return answers == crawl_answers::cancel ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    desktop_address_recorder desktop;
    scripted_user_dialogs& asked = scripted_dialogs();
    asked.inputs_keep_their_values = answers != crawl_answers::cancel;
    asked.questions_answered_yes = answers == crawl_answers::yes;
    const int questions_before = asked.questions;
    bool kept_waiting = false;

    {
        // The thread ends the process well after the nested-loop guard below had its chance.
        const hang_watchdog watchdog(item.path, hang_seconds + 30);
        QEventLoop loop;
        bool returned = false;
        QTimer nested_guard;
        nested_guard.setSingleShot(true);
        QObject::connect(&nested_guard, &QTimer::timeout, &loop, [&] {
            if (returned)
                return;
            QWidget* blocking = QApplication::activeModalWidget();
            if (!blocking)
                blocking = QApplication::activePopupWidget();
            outcome.failures << QStringLiteral("hang: still inside after %1 s%2")
                                    .arg(hang_seconds)
                                    .arg(blocking ? QStringLiteral(" in ") + window_name(*blocking) : QString());
            if (blocking)
                blocking->close();
        });
        QTimer impatience;
        impatience.setSingleShot(true);
        QObject::connect(&impatience, &QTimer::timeout, &loop, [&] {
            if (returned)
                return;
            kept_waiting = true;
            probes_.when_kept_waiting();
        });
        // A window shown modally in a loop of its own (not through the dialog service) is closed as
        // its user would close it.
        QTimer modal_closer;
        QObject::connect(&modal_closer, &QTimer::timeout, &loop, [&] {
            if (returned)
                return;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal_windows << window_name(*modal);
                if (probes_.look_at)
                    probes_.look_at(*modal);
                modal->close();
            }
        });
        QTimer::singleShot(0, &loop, [&] {
            nested_guard.start(hang_seconds * 1000);
            if (probes_.when_kept_waiting)
                impatience.start(probes_.patience_seconds * 1000);
            modal_closer.start(200);
            if (probes_.work) {
                outcome.work = probes_.work();
                if (outcome.work.isEmpty())
                    outcome.failures << QStringLiteral("triggered while the work did not run");
            }
            try {
                if (item.action)
                    item.action->trigger();
                else
                    item.button->click();
            } catch (const std::exception& error) {
                outcome.failures << QStringLiteral("exception: ") + QString::fromLocal8Bit(error.what());
            } catch (...) {
                outcome.failures << QStringLiteral("exception of unknown type");
            }
            returned = true;
            QTimer::singleShot(settle_ms, &loop, &QEventLoop::quit);
        });
        loop.exec();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    install_modal_runner(previous);
    if (kept_waiting)
        outcome.effects << QStringLiteral("stopped after %1 s of waiting").arg(probes_.patience_seconds);
    asked.inputs_keep_their_values = false;
    asked.questions_answered_yes = false;
    outcome.asked_a_question = asked.questions > questions_before;

    if (!window_) {
        outcome.failures << QStringLiteral("the window was deleted");
        return outcome;
    }
    const state after = snapshot();
    for (size_t i = before.dialogs; i < asked.log.size(); ++i) {
        const scripted_user_dialogs::shown& shown = asked.log[i];
        // A refusal is kept whole, so that is_refusal knows it whatever the action's name.
        const QString text = is_refusal(shown.text) ? shown.text.simplified() : short_text(shown.text);
        outcome.effects << QStringLiteral("%1 \"%2\": %3").arg(shown.kind, short_text(shown.caption), text);
        outcome.asked_for_values = outcome.asked_for_values || shown.kind == QStringLiteral("input") ||
                                  shown.kind == QStringLiteral("password");
    }
    for (const QString& dialog : modal_shown)
        outcome.effects << QStringLiteral("dialog ") + dialog;
    for (const QString& window : modal_windows)
        outcome.effects << QStringLiteral("modal window ") + window;
    outcome.asked_for_values = outcome.asked_for_values || !modal_shown.isEmpty();
    if (after.board != before.board_after_probes) {
        const QStringList& earlier = before.board_after_probes;
        qsizetype common = 0;
        while (common < earlier.size() && common < after.board.size() && earlier[common] == after.board[common])
            ++common;
        outcome.effects << (common < after.board.size()
                                ? QStringLiteral("board: ") + short_text(after.board.mid(common).join(u' '))
                                : QStringLiteral("board cleared"));
    }
    for (QWidget* shown : after.windows)
        if (shown != window_ && !before.windows.contains(shown))
            outcome.effects << QStringLiteral("window ") + window_name(*shown);
    for (QWidget* hidden : before.windows)
        if (hidden != window_ && !after.windows.contains(hidden))
            outcome.effects << QStringLiteral("hid a window");
    if (after.pages != before.pages)
        outcome.effects << QStringLiteral("page shown: ") + after.pages.join(QStringLiteral(", "));
    if (after.menu_bar != before.menu_bar)
        outcome.effects << QStringLiteral("menus now: ") + after.menu_bar.join(QStringLiteral(", "));
    if (before.window_visible && !after.window_visible)
        outcome.effects << QStringLiteral("closed the window");
    if (item.action && item.action->isCheckable() && item.action->isChecked() != checked_before)
        outcome.effects << (checked_before ? QStringLiteral("check mark off") : QStringLiteral("check mark on"));
    if (after.configuration != before.configuration)
        outcome.effects << QStringLiteral("configuration changed");
    for (auto it = after.files.cbegin(); it != after.files.cend(); ++it)
        if (before.files.value(it.key()) != it.value())
            outcome.effects << QStringLiteral("file written: ") + QFileInfo(it.key()).fileName();
    for (auto it = before.files.cbegin(); it != before.files.cend(); ++it)
        if (!after.files.contains(it.key()))
            outcome.effects << QStringLiteral("file removed: ") + QFileInfo(it.key()).fileName();
    for (const QString& address : desktop.opened)
        outcome.effects << QStringLiteral("opened ") + short_text(address);
    if (after.clipboard != before.clipboard)
        outcome.effects << QStringLiteral("clipboard filled");
    if (probes_.picture && after.picture != before.picture)
        outcome.effects << QStringLiteral("picture changed");

    if (probes_.look_at) {
        for (QWidget* shown : after.windows)
            if (shown != window_ && !before.windows.contains(shown))
                probes_.look_at(*shown);
        const bool window_changed = after.pages != before.pages || after.menu_bar != before.menu_bar ||
                                    after.picture != before.picture || after.configuration != before.configuration;
        if (window_->isVisible() && window_changed)
            probes_.look_at(*window_);
    }
    if (!probes_.keep_new_windows)
        close_new_windows(before.windows);
    if (probes_.after_item)
        probes_.after_item();
    // What the closing and the clean-up posted belongs to this item, not to the next.
    QEventLoop settle;
    QTimer::singleShot(settle_ms, &settle, &QEventLoop::quit);
    settle.exec();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

std::vector<crawl_outcome> menu_crawler::crawl(const QStringList& last, int part, int parts)
{
    std::vector<crawl_item> ordered;
    std::vector<crawl_item> at_end(size_t(last.size()));
    int position = 0;
    for (crawl_item& item : items()) {
        const qsizetype k = last.indexOf(item.path);
        if (k >= 0)
            at_end[size_t(k)] = std::move(item);
        else if (position++ % parts == part)
            ordered.push_back(std::move(item));
    }
    std::vector<crawl_outcome> outcomes;
    if (probes_.look_at && window_ && window_->isVisible())
        probes_.look_at(*window_);
    const auto run = [&](const crawl_item& item, crawl_answers answers, const QString& pass) {
        const QString path = item.path + pass;
        std::fprintf(stderr, "menu crawl: %s\n", qPrintable(path));
        crawl_outcome outcome;
        if (probes_.pending.contains(path))
            outcome.not_run = QStringLiteral("(pending: %1)").arg(probes_.pending.value(path));
        else
            outcome = trigger(item, answers);
        outcome.path = path;
        outcomes.push_back(std::move(outcome));
        return outcomes.back();
    };
    std::vector<const crawl_item*> asking;
    std::vector<const crawl_item*> questioning;
    for (const crawl_item& item : ordered) {
        const crawl_outcome& outcome = run(item, crawl_answers::cancel, {});
        if (outcome.asked_for_values)
            asking.push_back(&item);
        if (outcome.asked_a_question)
            questioning.push_back(&item);
    }
    for (const crawl_item* item : asking)
        run(*item, crawl_answers::defaults, QStringLiteral("  (default answers)"));
    for (const crawl_item* item : probes_.confirm ? questioning : std::vector<const crawl_item*>{})
        run(*item, crawl_answers::yes, QStringLiteral("  (yes answers)"));
    for (const crawl_item& item : at_end)
        if (!item.path.isEmpty())
            run(item, crawl_answers::cancel, {});
    return outcomes;
}

QString menu_crawler::table(const std::vector<crawl_outcome>& outcomes)
{
    QString text;
    for (const crawl_outcome& outcome : outcomes) {
        QString what;
        if (!outcome.failures.isEmpty())
            what = QStringLiteral("FAILED: ") + outcome.failures.join(QStringLiteral("; "));
        else if (!outcome.not_run.isEmpty())
            what = QStringLiteral("not run: ") + outcome.not_run;
        else if (outcome.effects.isEmpty())
            what = QStringLiteral("SILENT");
        else
            what = outcome.effects.join(QStringLiteral(" | "));
        text += outcome.path.leftJustified(60) + QStringLiteral("  ") + what + u'\n';
    }
    return text;
}

namespace {

QStringList silence_problems(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed,
                             const QStringList& found)
{
    QStringList problems;
    for (const crawl_outcome& outcome : outcomes)
        if (outcome.silent() && !silent_allowed.contains(outcome.path))
            problems << QStringLiteral("\"%1\" did nothing").arg(outcome.path);
    for (auto it = silent_allowed.cbegin(); it != silent_allowed.cend(); ++it)
        if (!found.contains(it.key()))
            problems << QStringLiteral("\"%1\" is listed as doing nothing but the crawl did not find it").arg(it.key());
    return problems;
}

}  // namespace

QStringList unexpected_silence(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed)
{
    QStringList seen;
    for (const crawl_outcome& outcome : outcomes)
        seen << outcome.path;
    return silence_problems(outcomes, silent_allowed, seen);
}

QStringList unexpected_silence(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed,
                               const std::vector<crawl_item>& every_item)
{
    QStringList found;
    for (const crawl_item& item : every_item)
        found << item.path;
    return silence_problems(outcomes, silent_allowed, found);
}

bool is_refusal(const QString& effect)
{
    static const QRegularExpression refusal(
        QStringLiteral("is not possible while|not possible while a fit runs|cannot be started while|during a fit!"));
    return effect.contains(refusal);
}

bool refused_while_working(const crawl_outcome& outcome)
{
    return std::any_of(outcome.effects.begin(), outcome.effects.end(), is_refusal);
}

bool run_inside_work(const std::function<void()>& start, const std::function<bool()>& ready,
                     const std::function<void()>& inside)
{
    bool starting = true;
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || !starting || !ready())
            return;
        ran = true;
        poll.stop();
        inside();
    });
    // A zero interval: the timer runs at every turn of the loop, the work's first included.
    poll.start(0);
    start();
    starting = false;
    return ran;
}

#include "menu_crawl.moc"
