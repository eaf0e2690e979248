// The value texts of the fit-parameter list: name line, value line, for every fit parameter.

#include "fitting/fit_parameter_list.h"

#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {
namespace fit_parameter_values_unit {

const QString fpv_filters = QStringLiteral("Fit parameter value file|*.fpv|Text file|*.txt|All files|*.*");

// 15 significant digits of the single, '.' as decimal separator.
QString value_text(float value)
{
    return float_to_text_general(value, 15);
}

// The lines of a value text, without the empty line after a closing line break.
QStringList text_lines(const QString& text)
{
    // "\r\n" must come first in the pattern. Otherwise such a break would count as two and put an
    // empty line between a name and its value.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace fit_parameter_values_unit
}  // namespace

void Tfit_parameter_list::fpv_export_to_stringlist(QStringList& lines) const
{
    // Each parameter gives exactly two lines, and the number is the best value times the factor:
    // 0.25 with factor 100 is written as 25.
    for (const auto& fp : items) {
        lines << fp->name();
        lines << fit_parameter_values_unit::value_text(fp->factor * fp->best_value);
    }
}

QString Tfit_parameter_list::fpv_as_text() const
{
    QStringList lines;
    fpv_export_to_stringlist(lines);
    QString text;
    // The last line is closed by a break as well; text_lines drops the empty line that this
    // produces on splitting.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool Tfit_parameter_list::fpv_export(const QString& file_name) const
{
    QStringList lines;
    fpv_export_to_stringlist(lines);
    if (save_string_list(lines, file_name))
        return true;
    show_message(QStringLiteral("Error: file ") + file_name + QStringLiteral(" could not be written!"));
    return false;
}

void Tfit_parameter_list::fpv_import_from_stringlist(const QStringList& lines)
{
    fpv_import_pairs(lines, false);
}

void Tfit_parameter_list::fpv_import_from_text(const QString& text)
{
    fpv_import_from_stringlist(fit_parameter_values_unit::text_lines(text));
}

void Tfit_parameter_list::fpv_import_displayed_values_from_text(const QString& text)
{
    fpv_import_pairs(fit_parameter_values_unit::text_lines(text), true);
}

// Walks the lines and sets the best value of each parameter whose name is followed by a readable
// number. Unknown names and unreadable values are passed over without a message. With displayed
// set, the number is divided by the factor first.
void Tfit_parameter_list::fpv_import_pairs(const QStringList& lines, bool displayed)
{
    // Every line may name a parameter: the names are made once, the first parameter of a name
    // taking its lines.
    QHash<QString, fit_parameter*> named;
    // The walk runs backwards because insert replaces an earlier entry of the same name. The
    // parameter nearest the start of the list is inserted last and remains.
    for (auto fp = items.rbegin(); fp != items.rend(); ++fp)
        named.insert((*fp)->name(), fp->get());
    // The step is one line, not two, so a stray line does not put the following pairs out of step.
    // The bound leaves out the last line, which has no value after it, and also covers an empty
    // list.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        fit_parameter* const found = named.value(lines[i]);
        float value = 0.0f;
        if (!found || !number_from_string(lines[i + 1], value))
            continue;
        fit_parameter& fp = *found;
        // With factor 100 a displayed 25 is stored as 0.25. A factor of 0 cannot be divided by, so
        // the number is then taken as it stands.
        fp.best_value = displayed && fp.factor != 0.0f ? value / fp.factor : value;
        // Sending comes after the assignment, as it has to pass on the new value.
        fp.send_best_value();
        ++values_imported;
    }
}

bool Tfit_parameter_list::fpv_import(const QString& file_name)
{
    QStringList lines;
    if (!load_string_list(file_name, lines)) {
        show_message(QStringLiteral("Error: file ") + file_name + QStringLiteral(" could not be read!"));
        return false;
    }
    fpv_import_from_stringlist(lines);
    // One update after all values are in. The imports from text do not call it themselves.
    update();
    return true;
}

void Tfit_parameter_list::export_values_to_fpv_file()
{
    int filter = 1;
    QString chosen = dialogs().save_file_name(QStringLiteral("Save configuration to"), QString(),
                                              fit_parameter_values_unit::fpv_filters, filter);
    if (chosen.isEmpty())
        return;
    // A name typed without an extension gets one: "run1" becomes "run1.fpv", while "run1.txt"
    // stays as it is.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".fpv");
    fpv_export(chosen);
}

void Tfit_parameter_list::import_values_from_fpv_file()
{
    int filter = 1;
    const QString chosen = dialogs().open_file_name(QStringLiteral("Load configuration from"), QString(),
                                                    fit_parameter_values_unit::fpv_filters, filter);
    if (!chosen.isEmpty())
        fpv_import(chosen);
}
