#include "materials/background_formula_dialogs.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
namespace background_formula_dialogs_unit {

constexpr int32_t background_topic = 2211;
constexpr int32_t formula_topic = 2221;

}  // namespace background_formula_dialogs_unit
}  // namespace

Tdielectric_background_dialog::Tdielectric_background_dialog(QWidget* owner)
    : susceptibility_dialog(QStringLiteral("Dielectric background"), owner),
      real_part_editor(add_field(QStringLiteral("Real part:"))),
      imaginary_part_editor(add_field(QStringLiteral("Imaginary part:")))
{
    name_editor = add_field(QStringLiteral("Name:"));
    help_topic = background_formula_dialogs_unit::background_topic;
}

Tfree_dialog::Tfree_dialog(const QString& caption, const QString& formula_label, int lines, QWidget* owner)
    : susceptibility_dialog(caption, owner)
{
    for (size_t i = 0; i < c_editors.size(); ++i)
        c_editors[i] = add_field(QStringLiteral("C") + QString::number(i + 1));
    formula_editor = add_formula_field(formula_label, lines);
    help_topic = background_formula_dialogs_unit::formula_topic;
}

Tfree_dialog::Tfree_dialog(QWidget* owner) : Tfree_dialog(QStringLiteral("Free formula"), QStringLiteral("Formula"), 2, owner)
{
    add_name_field();
    add_hint();
}

QPlainTextEdit* Tfree_dialog::add_formula_field(const QString& label, int lines)
{
    const int row = rows->rowCount();
    auto* editor = new QPlainTextEdit(Bevel1);
    editor->setTabChangesFocus(true);
    editor->setMinimumWidth(QFontMetrics(editor->font()).horizontalAdvance(QLatin1Char('M')) * 28);
    editor->setFixedHeight(QFontMetrics(editor->font()).lineSpacing() * lines + 12);
    rows->addWidget(new QLabel(label, Bevel1), row, 0, Qt::AlignTop);
    rows->addWidget(editor, row, 1);
    return editor;
}

void Tfree_dialog::add_hint()
{
    rows->addWidget(new QLabel(QStringLiteral("Use 'X' to refer to the wavenumber in the formula"), Bevel1),
                    rows->rowCount(), 0, 1, 2);
}

QString Tfree_dialog::formula_text(const QPlainTextEdit* editor)
{
    QString text = editor->toPlainText().toUpper();
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

Tliberty_dialog::Tliberty_dialog(QWidget* owner)
    : Tfree_dialog(QStringLiteral("Formula"), QStringLiteral("Real part"), 4, owner),
      imag_editor(add_formula_field(QStringLiteral("Imag. part"), 4))
{
    add_name_field();
    add_hint();
}
