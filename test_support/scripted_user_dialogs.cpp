/*
 * Answers dialogs at once from a queue the test fills beforehand. A call first logs itself and
 * then takes one answer through next, which returns a fallback once the queue is empty. Answers
 * carry no mark of the dialog they are meant for, so they must be queued in the order in which the
 * dialogs come up; an unexpected dialog uses up the answer of the one after it.
 */
#include "test_support/scripted_user_dialogs.h"

namespace {

dialog_answer fallback_for(dialog_buttons buttons)
{
    switch (buttons) {
    case dialog_buttons::ok: return dialog_answer::ok;
    case dialog_buttons::yes_no: return dialog_answer::no;
    // Neither of these sets has a Cancel, so Abort takes its place.
    case dialog_buttons::abort_retry:
    case dialog_buttons::abort_retry_ignore: return dialog_answer::abort;
    default: return dialog_answer::cancel;
    }
}

}  // namespace

scripted_user_dialogs::answer scripted_user_dialogs::next(dialog_answer fallback)
{
    // The fallback carries no text and filter index 0, so the caller's own values stay.
    if (answers.empty())
        return {fallback, {}, 0};
    answer a = answers.front();
    answers.pop_front();
    return a;
}

dialog_answer scripted_user_dialogs::message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                                                 dialog_icon)
{
    log.push_back({"message", caption, text});
    const bool question = buttons == dialog_buttons::yes_no || buttons == dialog_buttons::yes_no_cancel;
    // Counted whether the answer then comes from the queue or from the fallback.
    if (question)
        ++questions;
    // The fallback is worked out on each call but used only with an empty queue, so a queued
    // button wins over questions_answered_yes. It is returned as queued, without a check against
    // the buttons offered.
    return next(question && questions_answered_yes ? dialog_answer::yes : fallback_for(buttons)).button;
}

bool scripted_user_dialogs::input_box(const QString& caption, const QString& prompt, QString& value)
{
    return typed_text("input", caption, prompt, value);
}

bool scripted_user_dialogs::password_box(const QString& caption, const QString& prompt, QString& value)
{
    return typed_text("password", caption, prompt, value);
}

bool scripted_user_dialogs::typed_text(const QString& kind, const QString& caption, const QString& prompt,
                                       QString& value)
{
    log.push_back({kind, caption, prompt});
    const answer a = next(inputs_keep_their_values ? dialog_answer::ok : dialog_answer::cancel);
    if (a.button != dialog_answer::ok)
        return false;
    // An OK without a text, as from the fallback or queue_button, keeps the caller's value. A
    // queued empty text still counts as a text and clears it.
    if (!a.texts.isEmpty())
        value = a.texts.first();
    return true;
}

QStringList scripted_user_dialogs::chosen_files(const QString& kind, const QString& caption, const QString& start,
                                                int& filter_index)
{
    log.push_back({kind, caption, start});
    const answer a = next(dialog_answer::cancel);
    // On a cancel the caller's filter_index stays as it was too.
    if (a.button != dialog_answer::ok)
        return {};
    if (a.filter_index > 0)
        filter_index = a.filter_index;
    return a.texts;
}

QString scripted_user_dialogs::open_file_name(const QString& caption, const QString& start, const QString&,
                                              int& filter_index)
{
    const QStringList names = chosen_files("open", caption, start, filter_index);
    // A cancel and an OK without any name look the same to the caller: both give a null string.
    return names.isEmpty() ? QString() : names.first();
}

QStringList scripted_user_dialogs::open_file_names(const QString& caption, const QString& start, const QString&,
                                                   int& filter_index)
{
    return chosen_files("open_many", caption, start, filter_index);
}

QString scripted_user_dialogs::save_file_name(const QString& caption, const QString& start, const QString&,
                                              int& filter_index)
{
    const QStringList names = chosen_files("save", caption, start, filter_index);
    return names.isEmpty() ? QString() : names.first();
}

QString scripted_user_dialogs::folder_name(const QString& caption, const QString& start)
{
    // A folder dialog has no filters, so a queued filter index ends here.
    int unused = 0;
    const QStringList names = chosen_files("folder", caption, start, unused);
    return names.isEmpty() ? QString() : names.first();
}

QStringList scripted_user_dialogs::messages() const
{
    QStringList texts;
    for (const shown& s : log)
        if (s.kind == "message")
            texts << s.text;
    return texts;
}
