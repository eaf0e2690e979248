/*
 * Builds a dialog with a menu bar above a text field and saves the field's text on request. The
 * menu action is connected to SaveAs1Click, which reads the text from the widget at that moment,
 * so no second copy has to be kept in step.
 */
#include "foundation/editor.h"

#include "foundation/sprachen.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The menu bar and the field get this dialog as their parent, which deletes them with it.
Teditor::Teditor(QWidget* owner)
    : QDialog(owner), MainMenu1(new QMenuBar(this)), SaveAs1(nullptr), thelines(new QPlainTextEdit(this))
{
    setWindowTitle(translate(QStringLiteral("Text Editor")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    SaveAs1 = MainMenu1->addAction(translate(QStringLiteral("SaveAs")));
    connect(SaveAs1, &QAction::triggered, this, &Teditor::SaveAs1Click);
    thelines->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(thelines);
    resize(600, 420);
}

void Teditor::SaveAs1Click()
{
    int filter_index = 1;
    const QString file_name = dialogs().save_file_name(
        QString(), QString(), translate(QStringLiteral("Text files")) + QStringLiteral("|*.txt|") +
                                  translate(QStringLiteral("All files")) + QStringLiteral("|*.*"),
        filter_index);
    if (file_name.isEmpty())
        return;
    QStringList lines = thelines->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty text gives one empty string, so an empty field is turned into no lines
    // here instead of one blank line.
    if (lines.size() == 1 && lines.front().isEmpty())
        lines.clear();
    if (!save_string_list(lines, file_name))
        show_message(translate(QStringLiteral("Cannot create file ")) + QStringLiteral("\"") + file_name +
                     QStringLiteral("\"."));
}
