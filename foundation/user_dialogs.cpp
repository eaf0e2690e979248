/*
 * Asks the user through message boxes, input boxes and file dialogs, behind an interface whose
 * implementation can be swapped. dialogs() hands out a guard that looks up the installed service
 * at each call and passes the call on. While something is being drawn it reports the text or
 * caption instead and returns what a dismissed dialog would. The default service opens Qt dialogs
 * over the active window and translates button sets, icons, answers and filter lists between the
 * callers' terms and Qt's.
 */
#include "foundation/user_dialogs.h"

#include "foundation/drawing_scope.h"
#include "foundation/modal_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace {

QMessageBox::StandardButtons standard_buttons(dialog_buttons buttons)
{
    switch (buttons) {
    case dialog_buttons::ok: return QMessageBox::Ok;
    case dialog_buttons::ok_cancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case dialog_buttons::yes_no:
    // Running or only opening is asked as Yes or No; message_box then puts its own captions on the
    // two buttons.
    case dialog_buttons::run_open_without_running: return QMessageBox::Yes | QMessageBox::No;
    case dialog_buttons::yes_no_cancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case dialog_buttons::retry_cancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case dialog_buttons::abort_retry: return QMessageBox::Abort | QMessageBox::Retry;
    case dialog_buttons::abort_retry_ignore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standard_icon(dialog_icon icon)
{
    switch (icon) {
    case dialog_icon::none: return QMessageBox::NoIcon;
    case dialog_icon::information: return QMessageBox::Information;
    case dialog_icon::warning: return QMessageBox::Warning;
    case dialog_icon::error: return QMessageBox::Critical;
    case dialog_icon::question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

dialog_answer answer_of(int button)
{
    switch (button) {
    case QMessageBox::Ok: return dialog_answer::ok;
    case QMessageBox::Yes: return dialog_answer::yes;
    case QMessageBox::No: return dialog_answer::no;
    case QMessageBox::Abort: return dialog_answer::abort;
    case QMessageBox::Retry: return dialog_answer::retry;
    case QMessageBox::Ignore: return dialog_answer::ignore;
    // Takes in Cancel and whatever else exec returns, so an unknown result never counts as
    // consent.
    default: return dialog_answer::cancel;
    }
}

// A text whose lines hold tabs (a list of names, say) as a table: a row per line, a cell per field,
// so the fields stand apart in columns as the tabs mean; a line without a tab spans the row.
QString tabbed_text_as_table(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The widest line sets the number of columns; each line has one field more than it has tabs.
    qsizetype columns = 1;
    for (const QString& line : lines)
        columns = std::max(columns, line.count(QLatin1Char('\t')) + 1);
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        html += QStringLiteral("<tr>");
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The last field takes all the columns left over, so every row fills the table. With
            // three columns, the line "a", tab, "b" gives spans of 1 and 2, and a line without a
            // tab gets 3.
            const qsizetype span = i + 1 == fields.size() ? columns - i : 1;
            html += QStringLiteral("<td colspan=\"%1\" style=\"padding-right: 12px; white-space: pre\">").arg(span) +
                    fields.at(i).toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString selected_filter(const QStringList& filters, int filter_index)
{
    // Filter indexes count from 1, as the callers pass them: index 2 gives filters.at(1). An index
    // outside the list gives an empty string, which names no filter.
    return filter_index >= 1 && filter_index <= filters.size() ? filters.at(filter_index - 1) : QString();
}

int index_of_filter(const QStringList& filters, const QString& chosen, int fallback)
{
    // The way back to the index counted from 1. A filter not in the list leaves the caller's index
    // as it was; of equal entries the first is reported.
    const auto i = filters.indexOf(chosen);
    return i >= 0 ? int(i) + 1 : fallback;
}

// The service that opens real windows. Each call looks up the active window anew to serve as
// parent, and the dialogs are modal, so a call returns only when the user has answered.
class qt_user_dialogs final : public user_dialogs {
public:
    dialog_answer message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                              dialog_icon icon) override
    {
        // The system's texts break lines with "\n\r"; the box shows one line break for it.
        QString shown = text;
        // The pair has to be replaced first: taken one by one, its two characters would give two
        // line breaks. A '\r' standing alone then becomes a break too.
        shown.replace("\n\r", "\n").replace('\r', '\n');
        QMessageBox box(standard_icon(icon), caption.isEmpty() ? QApplication::applicationName() : caption, shown,
                        standard_buttons(buttons), QApplication::activeWindow());
        // Rich text is used only for texts with tabs; the table is built from the text with its
        // line breaks already made uniform, since it splits at '\n' alone.
        if (shown.contains(QLatin1Char('\t'))) {
            box.setTextFormat(Qt::RichText);
            box.setText(tabbed_text_as_table(shown));
        }
        if (buttons == dialog_buttons::run_open_without_running) {
            // Both buttons exist here because standard_buttons gives Yes and No for this set. No
            // is made the default, so pressing Enter does not run anything.
            box.button(QMessageBox::Yes)->setText(QStringLiteral("Run"));
            box.button(QMessageBox::No)->setText(QStringLiteral("Open without running"));
            box.setDefaultButton(QMessageBox::No);
        }
        return answer_of(box.exec());
    }

    bool input_box(const QString& caption, const QString& prompt, QString& value) override
    {
        bool ok = false;
        const QString text =
            QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
        // value is both the text offered at first and the result; it keeps its old content when
        // the user cancels.
        if (ok)
            value = text;
        return ok;
    }

    bool password_box(const QString& caption, const QString& prompt, QString& value) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextEchoMode(QLineEdit::Password);
        dialog.setTextValue(value);
        // The dialog is built by hand and shown through run_modal; the text is copied to value
        // only after acceptance.
        if (run_modal(dialog) != QDialog::Accepted)
            return false;
        value = dialog.textValue();
        return true;
    }

    QString open_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        const QStringList list = qt_filters(filters);
        // chosen goes in as the filter to preselect and comes back as the one the user picked,
        // which is then turned into an index again. The other file dialogs work the same way.
        QString chosen = selected_filter(list, filter_index);
        const QString name = QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start,
                                                          list.join(";;"), &chosen);
        filter_index = index_of_filter(list, chosen, filter_index);
        return name;
    }

    QStringList open_file_names(const QString& caption, const QString& start, const QString& filters,
                                int& filter_index) override
    {
        const QStringList list = qt_filters(filters);
        QString chosen = selected_filter(list, filter_index);
        const QStringList names = QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, start,
                                                                list.join(";;"), &chosen);
        filter_index = index_of_filter(list, chosen, filter_index);
        return names;
    }

    QString save_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        const QStringList list = qt_filters(filters);
        QString chosen = selected_filter(list, filter_index);
        const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start,
                                                          list.join(";;"), &chosen);
        filter_index = index_of_filter(list, chosen, filter_index);
        return name;
    }

    QString folder_name(const QString& caption, const QString& start) override
    {
        // Gives an empty string when the user cancels, as the file dialogs do.
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
    }
};

std::unique_ptr<user_dialogs>& installed()
{
    // The window service is made at the first use, so a program that installs nothing still gets
    // dialogs.
    static std::unique_ptr<user_dialogs> service = make_window_dialogs();
    return service;
}

// The answer of a question that was not asked: the button that changes nothing.
dialog_answer unasked_answer(dialog_buttons buttons)
{
    switch (buttons) {
    case dialog_buttons::ok: return dialog_answer::ok;
    case dialog_buttons::yes_no:
    case dialog_buttons::run_open_without_running: return dialog_answer::no;
    case dialog_buttons::abort_retry:
    case dialog_buttons::abort_retry_ignore: return dialog_answer::abort;
    // The remaining sets, ok_cancel, yes_no_cancel and retry_cancel, all have a Cancel button.
    default: return dialog_answer::cancel;
    }
}

// What every caller of dialogs() reaches: the installed service, except while something is drawn;
// then no window opens, the text goes to the message board and the dialog counts as cancelled.
class outside_drawing_dialogs final : public user_dialogs {
public:
    dialog_answer message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                              dialog_icon icon) override
    {
        // Counted before the decision, so boxes held back while drawing and boxes answered by an
        // installed replacement count as well.
        ++message_boxes_;
        if (!drawing_in_progress())
            return installed()->message_box(text, caption, buttons, icon);
        const dialog_answer answer = unasked_answer(buttons);
        // A box with only an OK button asks nothing, so its text is reported as it stands; for a
        // real question the note tells that the answer was not the user's.
        report_from_drawing(answer == dialog_answer::ok ? text : text + QStringLiteral(" (not asked while drawing)"));
        return answer;
    }

    bool input_box(const QString& caption, const QString& prompt, QString& value) override
    {
        if (!drawing_in_progress())
            return installed()->input_box(caption, prompt, value);
        // value stays untouched, and the caller sees the same false as after a cancel.
        return not_shown(caption);
    }

    bool password_box(const QString& caption, const QString& prompt, QString& value) override
    {
        if (!drawing_in_progress())
            return installed()->password_box(caption, prompt, value);
        return not_shown(caption);
    }

    QString open_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        if (!drawing_in_progress())
            return installed()->open_file_name(caption, start, filters, filter_index);
        // The empty result is what a cancelled dialog gives, and filter_index stays as it was.
        not_shown(caption);
        return {};
    }

    QStringList open_file_names(const QString& caption, const QString& start, const QString& filters,
                                int& filter_index) override
    {
        if (!drawing_in_progress())
            return installed()->open_file_names(caption, start, filters, filter_index);
        not_shown(caption);
        return {};
    }

    QString save_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        if (!drawing_in_progress())
            return installed()->save_file_name(caption, start, filters, filter_index);
        not_shown(caption);
        return {};
    }

    QString folder_name(const QString& caption, const QString& start) override
    {
        if (!drawing_in_progress())
            return installed()->folder_name(caption, start);
        not_shown(caption);
        return {};
    }

    uint64_t message_boxes() const { return message_boxes_; }

private:
    // Reports the caption and returns false, so the input boxes can return its result directly;
    // the functions that return names ignore it and give back an empty value.
    static bool not_shown(const QString& caption)
    {
        report_window_not_opened(caption);
        return false;
    }

    // Grows for the life of the program; installing another service does not reset it, because the
    // guard is not replaced.
    uint64_t message_boxes_ = 0;
};

outside_drawing_dialogs& guarded_dialogs()
{
    // A single guard serves all callers, so the count covers the whole program.
    static outside_drawing_dialogs guarded;
    return guarded;
}

}  // namespace

std::unique_ptr<user_dialogs> make_window_dialogs()
{
    return std::make_unique<qt_user_dialogs>();
}

user_dialogs& dialogs()
{
    // The guard fetches the installed service at each call, so a reference kept by a caller stays
    // valid and follows a later install_user_dialogs.
    return guarded_dialogs();
}

uint64_t message_boxes_shown()
{
    // Only differences between two readings tell how many boxes a piece of work caused.
    return guarded_dialogs().message_boxes();
}

std::unique_ptr<user_dialogs> install_user_dialogs(std::unique_ptr<user_dialogs> service)
{
    // After the swap the parameter holds the former service, which passes to the caller, who can
    // install it again later. The new one must not be null, since the guard calls it without a
    // check.
    std::swap(installed(), service);
    return service;
}

void show_message(const QString& text)
{
    dialogs().message_box(text, QString(), dialog_buttons::ok, dialog_icon::none);
}

bool ask_yes_no(const QString& text, const QString& caption)
{
    // Any answer but yes counts as no. While drawing, the guard answers no by itself, so the
    // action asked about is not taken.
    return dialogs().message_box(text, caption, dialog_buttons::yes_no, dialog_icon::question) == dialog_answer::yes;
}

// Turns a list of names and patterns separated by '|' into Qt's form: "Text|*.txt;*.csv|All|*.*"
// becomes "Text (*.txt *.csv)" and "All (*.*)". The order is kept, as the filter indexes refer to
// it.
QStringList qt_filters(const QString& filters)
{
    QStringList result;
    const QStringList parts = filters.split('|');
    // Steps from pair to pair; a last name without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // Qt separates the patterns inside the brackets by blanks; the filters themselves are
        // joined with ";;" by the callers.
        patterns.replace(';', ' ');
        result << parts.at(i) + " (" + patterns + ")";
    }
    return result;
}
