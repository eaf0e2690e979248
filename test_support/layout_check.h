#pragma once

// What a user cannot read in a shown window at the size it has: the buttons, labels, tabs, header
// sections, item-view cells and edit boxes whose text does not fit, the item-view cells that write
// a number with every digit of its double or a value rounded to zero with a minus sign ("-0.00"),
// the visible sibling controls
// that lie on each other, a grid scrolled sideways or narrower than its columns while the lists
// beside it could give it the room, a menu bar folded into its extension, the graphs drawn with
// every point outside their axes, and a window too large for a 1280 x 800 screen (one that cannot shrink to it,
// or a dialog that opens larger). Findings are matched against an allowance file of tab-separated lines
// "window <TAB> control path <TAB> kind <TAB> reason" ('*' matches any run of characters, '#'
// starts a comment line).

#include "foundation/plot/drawn_graph.h"
#include "test_support/recording_drawing_target.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct layout_finding {
    QString window;  // the window's class, with its title for Qt's own classes; "(any window)" for graphs
    QString path;    // the control's place below the window (object names, else classes)
    QString kind;    // "cut text", "cut tab", "cut header", "elided cell", "cut edit", "overlap",
                     // "folded menu bar", "plot outside", "larger than screen", "raw number", "negative
                     // zero", "scrolled grid", "squeezed grid"; in painted pictures "text outside",
                     // "texts together", "symbol on text", "line through text", "text without
                     // contrast", "text too small", "data squeezed", "negative zero"
    QString detail;  // the text and the room it has

    QString line() const;
};

// The findings in the shown widget and its visible descendants (charts included); a widget that is
// not a window is named by its window and its own place.
std::vector<layout_finding> check_layout(QWidget& shown);
// The findings in the shown widget as lines "path: kind (detail)", for a test's expectations.
QStringList layout_faults(QWidget& shown);
// The same after the window was shown, resized to size and its layouts settled; each line starts
// with the size the window took.
QStringList layout_faults_at(QWidget& window, QSize size);

// What a user cannot read in a picture the program painted, recorded while it painted: texts
// outside the picture ("text outside"), texts on or against each other, tick labels run together
// among them ("texts together"), arrows, pictures and narrow marks over a text ("symbol on text"),
// lines and curves through a text's letters that its ground does not hide ("line through text"),
// texts whose colour stands out too little from the colour under them ("text without contrast"),
// texts less than 7 px high ("text too small"), values rounded to zero with a minus sign
// ("negative zero") and plot areas (filled rectangles holding no other)
// whose marks of data, three or more, lie within a tenth of their width ("data squeezed"). Findings are named by
// the window and the picture's path, with the texts or the plot area concerned.
std::vector<layout_finding> check_painted(const recording_drawing_target& drawing, QSize picture, const QString& window,
                                          const QString& path);
// The same as lines "kind: detail", for a test's expectations.
QStringList painted_faults(const recording_drawing_target& drawing, QSize picture);

struct layout_allowance {
    QString window;
    QString path;
    QString kind;
    QString reason;
};

// The allowances of a file; a malformed line is reported among the problems.
std::vector<layout_allowance> read_layout_allowances(const QString& file_name, QStringList& problems);

// The allowance file of a program ("engine", "operator") kept beside the test support sources.
QString layout_allowances_file(const QString& program);

// Collects the findings of every window a crawl shows, each finding once. The graphs the program
// draws (into pictures, when their data change) are watched while the record lives: the last
// drawing of each title since the last look is looked at with the next, under "(any window)". The
// pictures the pages paint are recorded while the record lives too: the last painting of each
// picture shown in the window looked at is checked with it (check_painted).
class layout_record {
public:
    explicit layout_record(const QString& allowance_file);
    ~layout_record();
    layout_record(const layout_record&) = delete;
    layout_record& operator=(const layout_record&) = delete;

    void look_at(QWidget& shown);
    // Looks at the window with each page of its visible tab widgets shown in turn, as a user clicks
    // through them, then shows the pages shown before again.
    void look_at_every_page(QWidget& window);
    // look_at as a crawl's probe.
    std::function<void(QWidget&)> probe();

    // The findings no allowance covers, and the windows looked at.
    QStringList unallowed() const;
    QStringList windows() const { return windows_.keys(); }
    // Every finding with the reason that allows it (or "NOT ALLOWED"), for the test's output.
    QString table() const;
    // Problems of the allowance file itself.
    const QStringList& file_problems() const { return problems_; }
    // Prints the table and fails the running test for each finding not allowed and each problem of
    // the file.
    void expect_all_allowed() const;

private:
    const layout_allowance* allowance_for(const layout_finding& finding) const;

    QStringList problems_;
    std::vector<layout_allowance> allowances_;
    QMap<QString, layout_finding> findings_;  // by window, path and kind
    QMap<QString, int> windows_;  // times looked at
    QMap<QString, drawn_graph> graphs_since_look_;  // by title, the last drawing of each
    struct painted_picture {
        QPointer<QWidget> shown_in;
        QSize size;
        std::unique_ptr<recording_drawing_target> drawing;
    };
    std::map<const QWidget*, painted_picture> painted_;  // the last painting of each picture
};
