/*
 * Builds a small dialog with read-only text above an OK button, and composes the text for the
 * About case. The constructor taking two generations turns them into lines through about_lines and
 * delegates to the general constructor, which shows whatever caption and lines it receives. The
 * size is measured from those lines, so changed text needs no change to the layout.
 */
#include "engine/about_box.h"

#include "foundation/number_text.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

QStringList about_lines(float program_generation, float file_generation)
{
    const QString dashes(61, u'-');
    return {QStringLiteral("KELDO"),
            QStringLiteral("Object generation ") + single_to_string(program_generation, 6, 4),
            dashes,
            QStringLiteral("File object generation ") + single_to_string(file_generation, 6, 4),
            dashes,
            QStringLiteral("Part of TOVRA, the optical analysis of coated glass"),
            QStringLiteral("and the operator window of its coating line.")};
}

TAboutBox::TAboutBox(float program_generation, float file_generation, QWidget* owner)
    : TAboutBox(QStringLiteral("About"), about_lines(program_generation, file_generation), owner)
{
}

TAboutBox::TAboutBox(const QString& caption, const QStringList& lines, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(caption);
    Memo1 = new QPlainTextEdit(lines.join(u'\n'), this);
    Memo1->setReadOnly(true);
    // One line of the box is one line on the screen: the memo is as wide as the longest line.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(Memo1->font());
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Space around the text: both borders, both document margins and one scroll bar. Borders of 1,
    // margins of 4 and a bar of 16 give 2 + 8 + 16 = 26 pixels, added to width and height alike.
    const int frame = 2 * Memo1->frameWidth() + 2 * int(Memo1->document()->documentMargin()) +
                      Memo1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // One spare line is added to the height: the seven lines of about_lines reserve room for
    // eight.
    Memo1->setMinimumSize(widest + frame, metrics.lineSpacing() * int(lines.size() + 1) + frame);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(OKButton);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
