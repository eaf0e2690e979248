#pragma once

#include "foundation/modal_dialog.h"
#include "foundation/sprachen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

// Drives the dialogs shown through run_modal, without a modal event loop: every dialog is shown
// (on the offscreen screen), the next queued step works its controls, and the dialog's result
// when the step is done is the answer. A dialog without a step is answered with Rejected.
class scripted_modal_runner {
public:
    using step = std::function<void(QDialog&)>;

    scripted_modal_runner()
        : previous_(install_modal_runner([this](QDialog& dialog) { return run(dialog); }))
    {
    }
    ~scripted_modal_runner() { install_modal_runner(std::move(previous_)); }
    scripted_modal_runner(const scripted_modal_runner&) = delete;
    scripted_modal_runner& operator=(const scripted_modal_runner&) = delete;

    void queue(step s) { steps_.push_back(std::move(s)); }
    bool all_steps_taken() const { return steps_.empty(); }

    // Window captions of the dialogs shown, in order.
    QStringList shown;

private:
    int run(QDialog& dialog)
    {
        shown << dialog.windowTitle();
        dialog.show();
        if (!steps_.empty()) {
            step next = std::move(steps_.front());
            steps_.pop_front();
            next(dialog);
        }
        const int answer = dialog.result();
        dialog.hide();
        return answer;
    }

    modal_runner previous_;
    std::deque<step> steps_;
};

inline void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The window's push button of that caption; null when it has none.
inline QPushButton* button_captioned(QWidget& window, const QString& caption)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Replaces the edit's text by typing.
inline void type_into(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The word table holds German words for the given English ones and translation is on while it
// lives.
class german_words {
public:
    explicit german_words(const std::vector<std::pair<QString, QString>>& words)
        : language_(language), use_(use_translations)
    {
        create_translations();
        for (const auto& [english, german] : words) {
            translations->new_word(english);
            translations->meine_liste.back()[2] = german;
        }
        language = 2;
        use_translations = true;
    }
    ~german_words()
    {
        language = language_;
        use_translations = use_;
        release_translations();
    }

private:
    uint8_t language_;
    bool use_;
};

// Whether a label, check box or push button shows its whole text.
inline bool text_fits(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->wordWrap() || (label->sizeHint().width() <= w->width() && label->sizeHint().height() <= w->height());
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        const QFontMetrics metrics(push->font());
        return metrics.horizontalAdvance(push->text()) + 8 <= w->width() && metrics.height() + 4 <= w->height();
    }
    if (qobject_cast<QCheckBox*>(w))
        return w->sizeHint().width() <= w->width() && w->sizeHint().height() <= w->height();
    return true;
}

// Problems of the dialog's appearance once shown: visible controls (widgets without visible
// child widgets) that overlap one another or stick out of the window, and labels, buttons and
// check boxes too narrow or too low for their text. Empty when the dialog looks tidy.
inline QStringList layout_problems(QWidget& window)
{
    QStringList problems;
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        bool has_visible_children = false;
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            has_visible_children = has_visible_children || child->isVisibleTo(&window);
        if (!has_visible_children)
            controls << w;
    }
    const QRect inside = window.rect();
    auto name = [](QWidget* w) {
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        return QString::fromLatin1(w->metaObject()->className()) + " \"" +
               (label ? label->text() : button ? button->text() : w->objectName()) + "\"";
    };
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* a = controls[i];
        const QRect ra(a->mapTo(&window, QPoint(0, 0)), a->size());
        if (!inside.contains(ra))
            problems << name(a) + " lies outside the window";
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* b = controls[j];
            const QRect rb(b->mapTo(&window, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                problems << name(a) + " overlaps " + name(b);
        }
        if (!text_fits(a))
            problems << name(a) + " is too small for its text";
    }
    return problems;
}
