#pragma once

#include "foundation/ok_bottom_dlg.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// A modal dialog with one multi-line text field above OK and Cancel; the caller sets the caption
// and the lines.
class Tmemo_dialog_form : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Tmemo_dialog_form(QWidget* owner = nullptr);

    QPlainTextEdit* memo;

    void set_lines(const QStringList& lines);
    QStringList lines() const;
};

// Shows the lines in the dialog with the caption; true with lines replaced by the edited ones on
// OK, false with them unchanged on Cancel.
bool edit_lines_in_memo_dialog(const QString& caption, QStringList& lines);
